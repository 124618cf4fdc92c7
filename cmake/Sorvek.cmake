# Helpers shared by every folder's CMakeLists.txt.

# sorvek_library(NAME SOURCES ... [LIBS ...] [QT]) makes the static library NAME of one folder.
function(sorvek_library name)
  cmake_parse_arguments(arg "QT" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_LIBS})
  if(arg_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# The environment every test runs in: no real power-off, no program started from a command
# line, no sound card, no display.
set(SORVEK_TEST_ENV
  "SORVEK_POWEROFF_COMMAND=${CMAKE_SOURCE_DIR}/tests/support/poweroff-recorder"
  "SORVEK_OPEN_COMMAND=${CMAKE_SOURCE_DIR}/tests/support/open-recorder"
  "SORVEK_RUN_COMMAND=${CMAKE_SOURCE_DIR}/tests/support/run-recorder"
  "SORVEK_AUDIO_OUTPUT=null"
  "QT_QPA_PLATFORM=offscreen"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "ASAN_OPTIONS=detect_stack_use_after_return=0"
  "SORVEK_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "SORVEK_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")

# sorvek_test(NAME SOURCES ... LIBS ... [ENV ...] [LABELS ...] [OWN_MAIN]) makes a GoogleTest
# program whose cases CTest runs one by one; OWN_MAIN when a source brings its own main().
include(GoogleTest)
find_package(GTest REQUIRED)
function(sorvek_test name)
  cmake_parse_arguments(arg "OWN_MAIN" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} sorvek_test_support sorvek_test_bus_folder GTest::gtest
    GTest::gmock)
  if(NOT arg_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  # The discovered tests get their properties as one flat list, which splits an ENVIRONMENT of
  # several variables: each test runs through env instead.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${SORVEK_TEST_ENV};${arg_ENV}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS "${arg_LABELS}")
endfunction()

# sorvek_fuzz(NAME SOURCE LIBS ...): a libFuzzer target. The test build links it with a replay
# main that feeds it its committed corpus fuzz/corpus/NAME; the fuzz build links libFuzzer.
function(sorvek_fuzz name source)
  cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
  set(target fuzz_${name})
  if(SORVEK_FUZZ)
    add_executable(${target} ${source})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${source} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME fuzz_replay.${name}
      COMMAND ${target} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT "${SORVEK_TEST_ENV}" LABELS fuzz)
  endif()
  target_link_libraries(${target} PRIVATE ${arg_LIBS})
  set_property(GLOBAL APPEND PROPERTY SORVEK_FUZZ_TARGETS ${target})
endfunction()

# sorvek_benchmark(NAME SOURCES ... LIBS ...): a Google Benchmark program, run only by scripts/bench.
find_package(benchmark QUIET)
function(sorvek_benchmark name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND OR SORVEK_FUZZ)
    return()
  endif()
  add_executable(bench_${name} ${arg_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${arg_LIBS} benchmark::benchmark)
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# sorvek_plugin_exports(TARGET): a shared object that exports only its entry points.
function(sorvek_export_only target version_script)
  set_target_properties(${target} PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${version_script} -Wl,--exclude-libs,ALL)
endfunction()
