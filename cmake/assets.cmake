# The assets folder that the toolkit reads at run time: the Material icon fonts, converted to
# TrueType by ./x setup into a cache outside the tree (TARVIK_ICON_FONTS). Copied into the build
# tree so that tests and tools find them at ${TARVIK_ASSETS_DIR}, and so that packaging takes
# them from one place.
set(TARVIK_ICON_FONTS "$ENV{HOME}/.cache/tarvik/material-icons-1.13.14" CACHE PATH
    "Folder with material-icons-{regular,outlined,round}.ttf and codepoints.txt (made by ./x setup)")
set(TARVIK_ASSETS_DIR "${CMAKE_BINARY_DIR}/assets")
set(TARVIK_ICON_FILES material-icons-regular.ttf material-icons-outlined.ttf material-icons-round.ttf codepoints.txt)
foreach(file ${TARVIK_ICON_FILES})
  if(NOT EXISTS "${TARVIK_ICON_FONTS}/${file}")
    message(FATAL_ERROR "${TARVIK_ICON_FONTS}/${file} is missing: run ./x setup")
  endif()
  configure_file("${TARVIK_ICON_FONTS}/${file}" "${TARVIK_ASSETS_DIR}/fonts/${file}" COPYONLY)
endforeach()

# The same folder as a Windows program under Wine sees it: Wine maps the Unix root to drive Z:.
if(CMAKE_CROSSCOMPILING)
  set(TARVIK_ASSETS_DIR_FOR_TESTS "Z:${TARVIK_ASSETS_DIR}")
else()
  set(TARVIK_ASSETS_DIR_FOR_TESTS "${TARVIK_ASSETS_DIR}")
endif()
