# KALV_SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (no recovery from undefined behaviour). Use a
# build folder of its own (build-asan): nothing is shared with the normal
# build.
#
# Every executable gets the runtime options of cmake/sanitizer/Options.cpp
# (suppression files, exit codes), so a plain `ctest` in the sanitizer build
# folder needs no environment. Tests that cannot run under a sanitizer are
# listed with their reason in cmake/sanitizer/skips.txt; they are labelled
# `sanitizer-skip` and not run there (see kalv_sanitizer_skips).

option(KALV_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
# KALV_FUZZ=ON (clang only, tools/fuzz.sh) adds coverage instrumentation for
# libFuzzer and builds the fuzz programs fuzz_<target> (fuzz/CMakeLists.txt).
option(KALV_FUZZ "Build the libFuzzer programs of the readers (clang)" OFF)
if(KALV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KALV_FUZZ needs clang (CC=clang-14 CXX=clang++-14)")
  endif()
  set(KALV_SANITIZE ON CACHE BOOL "" FORCE)
  add_compile_options(-fsanitize=fuzzer-no-link)
  # GCC's libbacktrace (call-stack tracer) has its header among GCC's own
  # headers, which clang must not see as a whole: only that header is copied.
  execute_process(COMMAND gcc -print-file-name=include/backtrace.h
    OUTPUT_VARIABLE kalv_backtrace_h OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(EXISTS "${kalv_backtrace_h}")
    file(COPY ${kalv_backtrace_h} DESTINATION ${CMAKE_BINARY_DIR}/gcc-include)
    include_directories(SYSTEM ${CMAKE_BINARY_DIR}/gcc-include)
  endif()
endif()

set(KALV_SANITIZER_DIR ${CMAKE_CURRENT_LIST_DIR}/sanitizer)

if(KALV_SANITIZE)
  set(KALV_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${KALV_SANITIZE_FLAGS})
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(KALV_SANITIZE=1)

  # Linked into every executable (kalv_tests, kalvantor, benchmarks).
  add_library(kalv_sanitizer_options OBJECT ${KALV_SANITIZER_DIR}/Options.cpp)
  target_compile_definitions(kalv_sanitizer_options PRIVATE
    KALV_SANITIZER_DIR="${KALV_SANITIZER_DIR}")
endif()

# Links the sanitizer runtime options into an executable (no-op otherwise).
function(kalv_sanitizer_executable target)
  if(KALV_SANITIZE)
    target_link_libraries(${target} PRIVATE kalv_sanitizer_options)
  endif()
endfunction()

# Marks the listed tests of the current folder as not run under the
# sanitizers: appended after the test discovery of gtest_discover_tests, it
# disables and labels every test named in skips.txt.
function(kalv_sanitizer_skips)
  if(NOT KALV_SANITIZE)
    return()
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/kalv_sanitizer_skips.cmake)
  file(WRITE ${script}
    "include(${PROJECT_SOURCE_DIR}/cmake/SanitizerSkips.cmake)\n"
    "kalv_apply_sanitizer_skips(${KALV_SANITIZER_DIR}/skips.txt \${CMAKE_CURRENT_LIST_DIR})\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
