# Run by CTest (after the test discovery of a folder) in the sanitizer build:
# every test of the folder named in the skip list is disabled and labelled
# `sanitizer-skip`. A line of the list is
#   <test name> <reason...>
# blank lines and lines starting with '#' are skipped. The tests of a folder
# are those its discovery files (<target>[N]_tests.cmake beside this script)
# define.
function(kalv_apply_sanitizer_skips list dir)
  file(GLOB discovered "${dir}/*_tests.cmake")
  set(defined "")
  foreach(f IN LISTS discovered)
    file(READ "${f}" content)
    string(APPEND defined "${content}")
  endforeach()
  file(STRINGS ${list} lines)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(NOT line OR line MATCHES "^#")
      continue()
    endif()
    string(REGEX MATCH "^[^ \t]+" name "${line}")
    string(FIND "${defined}" "add_test([=[${name}]=]" at)
    if(NOT at EQUAL -1)
      set_tests_properties("${name}" PROPERTIES DISABLED TRUE LABELS sanitizer-skip)
    endif()
  endforeach()
endfunction()
