# Warnings are errors in our own code; third-party headers come in as SYSTEM includes. The fuzz
# build is the only one made with clang, whose warnings differ from GCC's: the GCC builds hold
# the code to its warnings, and a warning only clang gives does not stop the fuzz targets.
function(tarvik_warnings target)
  if(TARVIK_FUZZ)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  endif()
  # GCC 12 at -O3 reports overlapping copies inside std::string assignments that cannot overlap
  # (its bug 105329); the optimised native build of the benchmarks and tests, and the MinGW build
  # (also -O3), fail on it wherever inlining happens to line such an assignment up.
  if((TARVIK_BENCHMARKS OR CMAKE_CROSSCOMPILING) AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
