# The layers as the includes show them, checked by ctest (cmake -DROOT=<repo> -P this file) over
# every folder that holds code:
# - a folder of lib/ includes only its own layer, the layers below it
#   (platform < foundation < screen < menus, records, print, help) and a sibling of its own rank
#   named in sibling_pairs;
# - a program folder includes lib/ and the folders it is built to see (folder_sees); tools/ sees
#   lib/ alone, bench/ lib/, the test helpers and choicesmith's menu files;
# - nothing above lib/platform includes a POSIX or terminal header (the tests, which drive
#   terminals and processes, excepted);
# - no include climbs out of its folder by a relative path ("../x.h") or names an absolute one,
#   which would get round the include directories each target is given.
cmake_minimum_required(VERSION 3.20)
set(rank_platform 0)
set(rank_foundation 1)
set(rank_screen 2)
foreach(upper menus records print help)
  set(rank_${upper} 3)
endforeach()
# The siblings of one rank know nothing of each other unless a pair "from>to" stands here, with
# the reason beside it; menus and records never do.
# print>menus: the print dialog picks its printer and device with the name chooser.
set(sibling_pairs "print>menus")
# A program folder's headers besides lib/: its own folder (and what lies under it), and the
# folders whose library it links.
set(folder_sees_fieldsmith/elements "fieldsmith/elements")
set(folder_sees_fieldsmith "fieldsmith")
set(folder_sees_recordsmith "recordsmith;fieldsmith/elements")
set(folder_sees_choicesmith/painter "choicesmith/painter")
set(folder_sees_choicesmith "choicesmith")
set(folder_sees_stand-ins/korva "stand-ins/korva")
set(folder_sees_stand-ins/choicewright "stand-ins/choicewright")
set(folder_sees_tools/helpbuild "")
# bench/ measures the menu reader of choicesmith beside the libraries.
set(folder_sees_bench "support;choicesmith")
set(posix "^(unistd|termios|fcntl|dirent|poll|pty|pwd|grp|signal|spawn|dlfcn)\\.h$|^sys/")

set(code_folders lib fieldsmith recordsmith choicesmith stand-ins tools bench tests)
set(globs "")
foreach(folder IN LISTS code_folders)
  list(APPEND globs ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.c
       ${ROOT}/${folder}/*.cc ${ROOT}/${folder}/*.hpp)
endforeach()
file(GLOB_RECURSE files RELATIVE ${ROOT} ${globs})
# The check's own test tree breaks the rules on purpose (tests/cmake).
list(FILTER files EXCLUDE REGEX "^tests/cmake/layers/")

# The program folder a file belongs to: the longest folder_sees_ entry its path starts with.
function(program_folder file out)
  set(found "")
  foreach(folder fieldsmith/elements fieldsmith recordsmith choicesmith/painter choicesmith
                 stand-ins/korva stand-ins/choicewright tools/helpbuild bench)
    string(LENGTH "${found}" have)
    string(LENGTH "${folder}" len)
    if(file MATCHES "^${folder}/" AND len GREATER have)
      set(found ${folder})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(f IN LISTS files)
  file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include")
  set(layer "")
  if(f MATCHES "^lib/([^/]+)/")
    set(layer ${CMAKE_MATCH_1})
  endif()
  program_folder(${f} program)
  foreach(line IN LISTS lines)
    if(line MATCHES "include[ \t]*[\"<]([^\">]+)[\">]")
      set(inc ${CMAKE_MATCH_1})
    else()
      continue()
    endif()
    if(inc MATCHES "^\\.\\.|/\\.\\./|^/")
      string(APPEND faults "${f}: ${inc} reaches out of the include directories\n")
    endif()
    if(NOT layer STREQUAL "platform" AND NOT f MATCHES "^tests/" AND line MATCHES "<"
       AND inc MATCHES "${posix}")
      string(APPEND faults "${f}: <${inc}> is for lib/platform only\n")
    endif()
    if(NOT line MATCHES "\"")
      continue()
    endif()
    if(NOT inc MATCHES "^([^/]+)/")
      # A header beside the file: only the tests keep theirs so (fixtures, the fuzz main).
      if(NOT f MATCHES "^tests/")
        string(APPEND faults "${f}: ${inc} names no folder\n")
      endif()
      continue()
    endif()
    set(to ${CMAKE_MATCH_1})
    if(layer)
      if(NOT DEFINED rank_${to})
        string(APPEND faults "${f}: ${inc} is not a header of lib/\n")
      elseif(rank_${to} GREATER rank_${layer})
        string(APPEND faults "${f}: ${inc} is a layer above lib/${layer}\n")
      elseif(rank_${to} EQUAL rank_${layer} AND NOT to STREQUAL layer
             AND NOT "${layer}>${to}" IN_LIST sibling_pairs)
        string(APPEND faults "${f}: ${inc} is a sibling that lib/${layer} may not know\n")
      endif()
    elseif(program AND NOT DEFINED rank_${to})
      set(seen FALSE)
      foreach(folder IN LISTS folder_sees_${program})
        if(inc MATCHES "^${folder}/")
          set(seen TRUE)
        endif()
      endforeach()
      if(NOT seen)
        string(APPEND faults "${f}: ${inc} is not a header that ${program} sees\n")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  # One line a fault, as written (an error message would be wrapped).
  message(NOTICE "Includes that break the layers:\n${faults}")
  message(FATAL_ERROR "the includes above break the layers")
endif()
message(STATUS "the includes of the sources keep to their layers")
