# tarvik_build_machine_program(NAME <name> SOURCES <file>... INCLUDES <dir>...)
#
# A program that the build itself runs, in a cross build: the Windows program cannot run on the
# build machine, so the build machine's own compiler builds it from the same sources, with the
# same warnings. Sets <name>_PROGRAM to the program's path, which a custom command both runs and
# depends on. Native builds make such programs as ordinary targets instead.
function(tarvik_build_machine_program)
  cmake_parse_arguments(arg "" "NAME" "SOURCES;INCLUDES" ${ARGN})
  set(program "${CMAKE_CURRENT_BINARY_DIR}/build-machine/${arg_NAME}")
  set(include_flags ${arg_INCLUDES})
  list(TRANSFORM include_flags PREPEND "-I")
  add_custom_command(OUTPUT "${program}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/build-machine"
    COMMAND c++ -std=c++20 -O2 -Wall -Wextra -Werror ${include_flags} -isystem ${TARVIK_THIRD_PARTY_INCLUDE}
            ${arg_SOURCES} -o "${program}"
    DEPENDS ${arg_SOURCES}
    COMMENT "Building ${arg_NAME} with the build machine's compiler"
    VERBATIM)
  set(${arg_NAME}_PROGRAM "${program}" PARENT_SCOPE)
endfunction()
