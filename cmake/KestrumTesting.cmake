# kestrum_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
#   One GoogleTest program; every test in it becomes a CTest test.
function(kestrum_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kestrum_testsupport ${ARG_LIBS} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # Listing a sanitized program's tests can take more than the default 5 s on a loaded machine.
    DISCOVERY_TIMEOUT 120
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    # One variable only: the discovery step splits a list-valued property, losing all but its first entry.
    # The test main chooses the offscreen platform itself.
    PROPERTIES ENVIRONMENT "KESTRUM_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()

# kestrum_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> CORPUS <folder>)
#   A target that defines LLVMFuzzerTestOneInput. With KESTRUM_FUZZ (clang) it is a libFuzzer program;
#   otherwise it is built with a small driver that replays every file of the corpus, and that replay is a test.
#   Each target's resolved seed corpus is written to <build>/fuzz-targets/<name>, where scripts/fuzz finds it.
function(kestrum_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets/${name} "${ARG_CORPUS}")
  if(KESTRUM_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayDriver.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(NOT KESTRUM_FUZZ)
    add_test(NAME ${name}.corpus COMMAND ${name} ${ARG_CORPUS})
  endif()
endfunction()

# kestrum_add_desktop_tests(<target> FILTER <gtest filter> SHARDS <n> [WMS <window manager>...])
#   Runs the chosen tests of a test program once more as on a user's desktop: tests/support/on-desktop gives each
#   of the n shards its own virtual X server with a window manager and Qt's X11 platform, where the offscreen run
#   has neither. Each shard pays for starting a server, so a shard holds many tests. The shards run once under
#   each window manager named (openbox and xfwm4 when none is: their rules for focus and stacking differ).
function(kestrum_add_desktop_tests target)
  cmake_parse_arguments(ARG "" "FILTER;SHARDS" "WMS" ${ARGN})
  if(NOT ARG_WMS)
    set(ARG_WMS openbox xfwm4)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(wm IN LISTS ARG_WMS)
    foreach(shard RANGE ${last})
      set(name desktop.${wm}.${target}.${shard})
      add_test(NAME ${name}
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/on-desktop --wm ${wm} $<TARGET_FILE:${target}>
                --gtest_filter=${ARG_FILTER})
      set_tests_properties(${name} PROPERTIES
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        # A shard that fails runs once more on a fresh desktop (see on-desktop), so it may take twice its time.
        TIMEOUT 600
        # Leaks are checked where each test runs in a process of its own; a shard runs many tests in one
        # process, and windows a test leaves to the next one's fixture would be reported against the shard.
        ENVIRONMENT "KESTRUM_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};ASAN_OPTIONS=abort_on_error=1:detect_leaks=0")
    endforeach()
  endforeach()
endfunction()
