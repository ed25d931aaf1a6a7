# One library per folder. The target name is the folder path below cpp/
# with '/' turned into '_' (cpp/kernel/syskernel/system -> kernel_syskernel_system).
# Sources are the .cpp files of the folder; tests are the .cpp files of its
# test/ folder, built into one GoogleTest binary per folder.

set(KALV_SOURCE_ROOT ${PROJECT_SOURCE_DIR}/cpp)

function(kalv_target_name out dir)
  file(RELATIVE_PATH rel ${KALV_SOURCE_ROOT} ${dir})
  string(REPLACE "/" "_" name ${rel})
  string(TOLOWER ${name} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# kalv_library([NAME name] [STATIC] LINKS targets... [PRIVATE_LINKS targets...])
function(kalv_library)
  cmake_parse_arguments(K "STATIC;OBJECT" "NAME" "LINKS;PRIVATE_LINKS" ${ARGN})
  if(K_NAME)
    set(target ${K_NAME})
  else()
    kalv_target_name(target ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(K_STATIC)
    add_library(${target} STATIC ${sources})
  elseif(K_OBJECT)
    add_library(${target} OBJECT ${sources})
  else()
    add_library(${target} SHARED ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${KALV_SOURCE_ROOT})
  target_link_libraries(${target} PUBLIC ${K_LINKS} PRIVATE ${K_PRIVATE_LINKS})
  set(KALV_LAST_TARGET ${target} PARENT_SCOPE)
endfunction()

# kalv_tests(TARGET lib [LINKS extra...] [LABELS labels...] [ENVIRONMENT k=v...])
# Builds test/*.cpp of the current folder into <lib>_test and registers
# every test case with CTest.
function(kalv_tests)
  cmake_parse_arguments(K "" "TARGET;TIMEOUT" "LINKS;LABELS;ENVIRONMENT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(test_target ${K_TARGET}_test)
  add_executable(${test_target} ${sources})
  target_link_libraries(${test_target} PRIVATE ${K_TARGET} ${K_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  kalv_sanitizer_executable(${test_target})
  if(NOT K_TIMEOUT)
    set(K_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${K_TIMEOUT})
  if(K_LABELS)
    list(APPEND props LABELS "${K_LABELS}")
  endif()
  if(K_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${K_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${test_target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${props})
  kalv_sanitizer_skips()
endfunction()

# kalv_export_check(target expected-file): a test that the shared library
# exports exactly the symbols listed in the file.
function(kalv_export_check target expected)
  add_test(NAME ${target}_exports
    COMMAND ${CMAKE_COMMAND}
      -DNM=${CMAKE_NM}
      -DLIBRARY=$<TARGET_FILE:${target}>
      -DEXPECTED=${expected}
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)
  set_tests_properties(${target}_exports PROPERTIES LABELS ${target})
endfunction()
