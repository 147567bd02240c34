# The layers as the includes show them, checked by ctest (cmake -DROOT=<repo> -P this file):
# - a folder of lib/ includes only its own layer and the layers below it
#   (platform < foundation < screen < menus, records, print, help);
# - nothing above lib/platform includes a POSIX or terminal header;
# - no include climbs out of its folder by a relative path ("../x.h") or names an absolute one,
#   which would get round the include directories each target is given.
set(rank_platform 0)
set(rank_foundation 1)
set(rank_screen 2)
foreach(upper menus records print help)
  set(rank_${upper} 3)
endforeach()
set(posix "^(unistd|termios|fcntl|dirent|poll|pty|pwd|grp|signal|spawn|dlfcn)\\.h$|^sys/")

file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/lib/*.cpp ${ROOT}/lib/*.h
  ${ROOT}/fieldsmith/*.cpp ${ROOT}/fieldsmith/*.h
  ${ROOT}/recordsmith/*.cpp ${ROOT}/recordsmith/*.h
  ${ROOT}/choicesmith/*.cpp ${ROOT}/choicesmith/*.h
  ${ROOT}/stand-ins/*.cpp ${ROOT}/stand-ins/*.h)
set(faults "")
foreach(f IN LISTS files)
  file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include")
  set(layer "")
  if(f MATCHES "^lib/([^/]+)/")
    set(layer ${CMAKE_MATCH_1})
  endif()
  foreach(line IN LISTS lines)
    if(line MATCHES "include[ \t]*[\"<]([^\">]+)[\">]")
      set(inc ${CMAKE_MATCH_1})
    else()
      continue()
    endif()
    if(inc MATCHES "^\\.\\.|/\\.\\./|^/")
      string(APPEND faults "${f}: ${inc} reaches out of the include directories\n")
    endif()
    if(NOT layer STREQUAL "platform" AND line MATCHES "<" AND inc MATCHES "${posix}")
      string(APPEND faults "${f}: <${inc}> is for lib/platform only\n")
    endif()
    if(layer AND DEFINED rank_${layer} AND line MATCHES "\"" AND inc MATCHES "^([^/]+)/")
      set(to ${CMAKE_MATCH_1})
      if(NOT DEFINED rank_${to})
        string(APPEND faults "${f}: ${inc} is not a header of lib/\n")
      elseif(rank_${to} GREATER rank_${layer})
        string(APPEND faults "${f}: ${inc} is a layer above lib/${layer}\n")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that break the layers:\n${faults}")
endif()
message(STATUS "the includes of the sources keep to their layers")
