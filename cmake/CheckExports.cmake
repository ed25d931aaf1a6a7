# Compares the defined dynamic symbols of LIBRARY (demangled) with the list in
# EXPECTED (one a line; blank lines and lines starting with '#' are skipped).
# Symbols the linker defines in every shared object are ignored.

execute_process(
  COMMAND ${NM} -D --defined-only -C ${LIBRARY}
  OUTPUT_VARIABLE nm_out
  RESULT_VARIABLE nm_rc)
if(NOT nm_rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${nm_rc}")
endif()

set(actual)
string(REPLACE "\n" ";" nm_lines "${nm_out}")
foreach(line IN LISTS nm_lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    set(name "${CMAKE_MATCH_1}")
    # The address sanitizer adds an indicator symbol beside every global
    # (__odr_asan.<name>); it is no export of the library's own.
    if(NOT name MATCHES "^(__bss_start|_edata|_end|_init|_fini)$" AND NOT name MATCHES "^__odr_asan")
      list(APPEND actual "${name}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES actual)
list(SORT actual)

file(STRINGS ${EXPECTED} expected_lines)
set(expected)
foreach(line IN LISTS expected_lines)
  string(STRIP "${line}" line)
  if(line AND NOT line MATCHES "^#")
    list(APPEND expected "${line}")
  endif()
endforeach()
list(REMOVE_DUPLICATES expected)
list(SORT expected)

set(missing ${expected})
list(REMOVE_ITEM missing ${actual})
set(extra ${actual})
list(REMOVE_ITEM extra ${expected})
if(missing OR extra)
  string(REPLACE ";" "\n  " missing "${missing}")
  string(REPLACE ";" "\n  " extra "${extra}")
  message(FATAL_ERROR "exports of ${LIBRARY} differ\nmissing:\n  ${missing}\nunexpected:\n  ${extra}")
endif()
list(LENGTH actual n)
message(STATUS "${n} exports as listed")
