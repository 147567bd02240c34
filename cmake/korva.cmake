# The build functions of every folder. Include paths follow the layers:
# - a library of lib/ sees lib/ only, so "screen/x.h" resolves and no program header can;
# - a program folder (fieldsmith, fieldsmith/elements, recordsmith ...) sees lib/ and a view of
#   its own folder: a directory of the build tree holding a link to the folder under its
#   repository path, so that "fieldsmith/actions.h" resolves from fieldsmith and nothing of
#   another program does. A program library hands its view on to whoever links it (recordsmith
#   sees fieldsmith/elements because it links korva_elements). tools/ is built the same way.
# - tests see lib/, the repository root and tests/ (tests/support).

# The view of the calling folder: <build>/views/<name>/<folder relative to the root> linked to
# the folder itself. Sets <out> to the view's top directory.
function(korva_folder_view name out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(top ${CMAKE_BINARY_DIR}/views/${name})
  get_filename_component(parent ${top}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${top}/${rel} SYMBOLIC)
  set(${out} ${top} PARENT_SCOPE)
endfunction()

# The include directories a target of the calling folder sees (see above).
function(korva_sees name scope)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(rel MATCHES "^lib/")
    target_include_directories(${name} ${scope} ${CMAKE_SOURCE_DIR}/lib)
  else()
    korva_folder_view(${name} view)
    target_include_directories(${name} ${scope} ${CMAKE_SOURCE_DIR}/lib ${view})
  endif()
endfunction()

# korva_library(<name> [DEPS <lib>...]): one static library from every .cpp of the calling folder.
function(korva_library name)
  cmake_parse_arguments(K "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A folder with headers only so far.
    add_library(${name} INTERFACE)
    korva_sees(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${K_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  korva_sees(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC ${K_DEPS})
endfunction()

# korva_program(<name> [DEPS <lib>...]): one program from the calling folder. Its modules (every
# .cpp but main.cpp) are the library korva_<name>, which the program and its tests link, so
# they are compiled once; main.cpp alone makes the program.
function(korva_program name)
  cmake_parse_arguments(K "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(main ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  if(NOT EXISTS ${main})
    # No entry point of its own name: every source makes the program, and there is no library.
    set(main ${srcs})
    set(srcs "")
  endif()
  list(REMOVE_ITEM srcs ${main})
  if(srcs)
    add_library(korva_${name} STATIC ${srcs})
    korva_sees(korva_${name} PUBLIC)
    target_link_libraries(korva_${name} PUBLIC ${K_DEPS})
    set(deps korva_${name})
  else()
    set(deps ${K_DEPS})
  endif()
  add_executable(${name} ${main})
  korva_sees(${name} PRIVATE)
  target_link_libraries(${name} PRIVATE ${deps})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# korva_test(<name> [DEPS <lib>...]): one GoogleTest executable from every .cpp of the calling folder.
function(korva_test name)
  cmake_parse_arguments(K "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/lib ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${K_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE KORVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KORVA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
