# Coverage-guided fuzzing with libFuzzer, under AddressSanitizer and UndefinedBehaviorSanitizer.
# Only the fuzz preset (clang) sets TARVIK_FUZZ; every other build ignores the targets.
#
# tarvik_fuzz_target(name SOURCES ... LIBS ... [MAX_LEN n])
#
# A target lives in a tests/fuzz/ folder beside the code it fuzzes, with its committed corpus in
# tests/fuzz/corpus/<name>/. Under ctest it runs every corpus input and then a fixed number of
# new ones from a fixed seed, so that the run is deterministic and bounded; what it finds new
# goes to the build tree, never into the committed corpus. `./x fuzz` reads the list of targets
# that this writes to fuzz_targets.txt.
set(TARVIK_FUZZ_NEW_INPUTS 2000 CACHE STRING "New inputs each fuzz target tries under ctest, after its corpus")
set(TARVIK_FUZZ_LIST "${CMAKE_BINARY_DIR}/fuzz_targets.txt")
if(TARVIK_FUZZ)
  file(WRITE "${TARVIK_FUZZ_LIST}" "")
  add_custom_target(fuzz_targets)
endif()

function(tarvik_fuzz_target name)
  if(NOT TARVIK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "MAX_LEN" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus/${name}")
  add_executable(${name} ${ARG_SOURCES})
  tarvik_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})
  file(APPEND "${TARVIK_FUZZ_LIST}" "${name} ${CMAKE_CURRENT_BINARY_DIR}/${name} ${corpus} ${ARG_MAX_LEN}\n")
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/run-fuzz-target $<TARGET_FILE:${name}> ${corpus} ${ARG_MAX_LEN}
            ${TARVIK_FUZZ_NEW_INPUTS} ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
