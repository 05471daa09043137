# Header-only dependencies live directly under /usr/include on Debian. Pointing the MinGW
# compiler at /usr/include would pull in glibc's headers, so each package gets its own
# include folder of symlinks in the build tree and only that folder is added.
set(TARVIK_THIRD_PARTY_INCLUDE "${CMAKE_BINARY_DIR}/third_party/include")
file(MAKE_DIRECTORY "${TARVIK_THIRD_PARTY_INCLUDE}")
foreach(entry stb nlohmann httplib.h)
  if(EXISTS "/usr/include/${entry}" AND NOT EXISTS "${TARVIK_THIRD_PARTY_INCLUDE}/${entry}")
    file(CREATE_LINK "/usr/include/${entry}" "${TARVIK_THIRD_PARTY_INCLUDE}/${entry}" SYMBOLIC)
  endif()
endforeach()

add_library(third_party_headers INTERFACE)
target_include_directories(third_party_headers SYSTEM INTERFACE "${TARVIK_THIRD_PARTY_INCLUDE}")

if(CMAKE_CROSSCOMPILING)
  # Debian ships GoogleTest as sources; the MinGW build compiles them itself.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  # The sources define GTest::gtest and GTest::gtest_main themselves.
else()
  find_package(GTest REQUIRED)
  find_package(Threads REQUIRED)
endif()
