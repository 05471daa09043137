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

# The application's own assets folder: the same fonts cut to the icons that app/ names
# (tools/icon_fonts/cut_icon_fonts.py), which is what ships, what the screenshots show and what
# the agent's tests and benchmarks read. The build stops when app/ names an icon that the fonts
# do not draw. The engine's own tests and the gallery keep the full fonts above.
find_program(TARVIK_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TARVIK_PYTHON3)
  find_program(TARVIK_PYTHON3 python3 REQUIRED)
endif()
set(TARVIK_APP_ASSETS_DIR "${CMAKE_BINARY_DIR}/app_assets")
file(GLOB TARVIK_APP_ICON_SOURCES CONFIGURE_DEPENDS
     "${CMAKE_SOURCE_DIR}/app/*.cpp" "${CMAKE_SOURCE_DIR}/app/*.h")
set(app_icon_outputs "")
foreach(file ${TARVIK_ICON_FILES})
  list(APPEND app_icon_outputs "${TARVIK_APP_ASSETS_DIR}/fonts/${file}")
endforeach()
list(TRANSFORM TARVIK_ICON_FILES PREPEND "${TARVIK_ICON_FONTS}/" OUTPUT_VARIABLE full_icon_files)
add_custom_command(
  OUTPUT ${app_icon_outputs}
  COMMAND ${TARVIK_PYTHON3} "${CMAKE_SOURCE_DIR}/tools/icon_fonts/cut_icon_fonts.py"
          "${TARVIK_ICON_FONTS}" "${TARVIK_APP_ASSETS_DIR}/fonts" ${TARVIK_APP_ICON_SOURCES}
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/icon_fonts/cut_icon_fonts.py" ${full_icon_files} ${TARVIK_APP_ICON_SOURCES}
  COMMENT "Cutting the icon fonts to the icons that app/ uses"
  VERBATIM)
add_custom_target(app_icon_fonts ALL DEPENDS ${app_icon_outputs})
if(CMAKE_CROSSCOMPILING)
  set(TARVIK_APP_ASSETS_DIR_FOR_TESTS "Z:${TARVIK_APP_ASSETS_DIR}")
else()
  set(TARVIK_APP_ASSETS_DIR_FOR_TESTS "${TARVIK_APP_ASSETS_DIR}")
endif()
