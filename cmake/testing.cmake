include(GoogleTest)

# The font files that tests and benchmarks read by path: Debian's fonts-liberation2 and
# fonts-dejavu-core. A cross-built test runs under Wine, which maps the Unix root to drive Z:.
set(TARVIK_TEST_FONT_DIR /usr/share/fonts/truetype)
if(CMAKE_CROSSCOMPILING)
  set(TARVIK_TEST_FONT_DIR "Z:${TARVIK_TEST_FONT_DIR}")
endif()

# tarvik_test(name SOURCES ... LIBS ... [LINUX_ONLY])
#
# Natively each test case becomes its own ctest entry. Under Wine a process start costs
# about a second, so a cross-built test executable is one ctest entry that runs all its cases.
function(tarvik_test name)
  cmake_parse_arguments(ARG "LINUX_ONLY" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_LINUX_ONLY AND WIN32)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  tarvik_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS wine)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS native)
  endif()
endfunction()

# Debian's interpreter for the tests that run the engine script and the local workspace: a
# python3 earlier on PATH (a version manager's, say) may be another one.
find_program(TARVIK_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TARVIK_PYTHON3)
  find_program(TARVIK_PYTHON3 python3)
endif()
