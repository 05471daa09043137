# The product's version as the program's resources and the installer read it. It is set once, in
# project() at the top; the version block (host/resources) includes tarvik_version.h through the
# tarvik_version target, and packaging/ passes PROJECT_VERSION to the MSI.
configure_file("${CMAKE_CURRENT_LIST_DIR}/tarvik_version.h.in" "${CMAKE_BINARY_DIR}/generated/tarvik_version.h" @ONLY)
add_library(tarvik_version INTERFACE)
target_include_directories(tarvik_version INTERFACE "${CMAKE_BINARY_DIR}/generated")
