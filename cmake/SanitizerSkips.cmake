# Run by CTest (after the test discovery of a folder) in the sanitizer build:
# every test named in the skip list is disabled and labelled
# `sanitizer-skip`. A line of the list is
#   <test name> <reason...>
# blank lines and lines starting with '#' are skipped.
function(kalv_apply_sanitizer_skips list)
  file(STRINGS ${list} lines)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(NOT line OR line MATCHES "^#")
      continue()
    endif()
    string(REGEX MATCH "^[^ \t]+" name "${line}")
    if(TEST "${name}")
      set_tests_properties("${name}" PROPERTIES DISABLED TRUE LABELS sanitizer-skip)
    endif()
  endforeach()
endfunction()
