# Lays out the shipped program from the staged build folder (cmake -P, see CMakeLists.txt):
#
#   tarvik_agent/
#     tarvik_agent.exe              the host program: the window and the message loop
#     ui_engine.dll                 the engine's embedding library
#     data/app.so                   the application library: the agent
#     data/assets/fonts/            the Material icon fonts, their code points and licence
#     tools/tarvik_engine.py        the engine script that the worker button runs
#     sbom.cdx.json                 the bill of materials: every third-party part that ships
#     licenses/                     the licence texts of those parts
#
# Binaries are stripped of their symbols (they carry their C++ runtime statically, so the
# symbols are most of their size), checked to import nothing but system DLLs and each other,
# signed when a certificate is set (authenticode_sign), zipped, and every piece's size is printed.
# The same commit gives the same bytes before signing: every time in the zip is the commit's.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/size_line.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
source_date_epoch("${SOURCE_DIR}" epoch)

set(root "${OUTPUT}/tarvik_agent")
set(zip "${OUTPUT}/tarvik_agent.zip")
file(REMOVE_RECURSE "${root}")
file(REMOVE "${zip}")
file(MAKE_DIRECTORY "${root}/data/assets/fonts")

file(COPY "${STAGE}/tarvik_agent.exe" "${STAGE}/ui_engine.dll" DESTINATION "${root}")
file(COPY "${ENGINE_SCRIPT}" DESTINATION "${root}/tools")
file(COPY "${STAGE}/data/app.so" DESTINATION "${root}/data")
file(GLOB fonts "${STAGE}/data/assets/fonts/*")
file(COPY ${fonts} DESTINATION "${root}/data/assets/fonts")
if(EXISTS "${ICON_LICENSE}")
  # The icon fonts are Apache-2.0 licensed: their licence travels with them.
  file(COPY_FILE "${ICON_LICENSE}" "${root}/data/assets/fonts/LICENSE-material-icons.txt")
endif()

set(binaries "${root}/tarvik_agent.exe" "${root}/ui_engine.dll" "${root}/data/app.so")
foreach(binary ${binaries})
  # strip writes a time stamp into the module's header: the commit's, not the clock's.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${epoch}" "${STRIP}" --strip-unneeded "${binary}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${binary}")
  endif()
endforeach()

# What a clean Windows 10 has in System32 (and our own library): anything else would have to
# ship beside the program, which is what linking the C++ runtime statically avoids.
set(allowed_imports
  advapi32.dll bcrypt.dll comctl32.dll crypt32.dll dwmapi.dll gdi32.dll kernel32.dll msvcrt.dll ntdll.dll
  ole32.dll oleaut32.dll shcore.dll shell32.dll shlwapi.dll user32.dll winhttp.dll ws2_32.dll
  ui_engine.dll)
foreach(binary ${binaries})
  execute_process(COMMAND "${OBJDUMP}" -p "${binary}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot read the imports of ${binary}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${dump}")
  set(imports "")
  foreach(line ${lines})
    string(REPLACE "DLL Name: " "" name "${line}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" lower)
    list(APPEND imports "${name}")
    if(NOT lower IN_LIST allowed_imports AND NOT lower MATCHES "^api-ms-win-")
      message(FATAL_ERROR "${binary} imports ${name}, which is not a system DLL")
    endif()
  endforeach()
  list(JOIN imports ", " imports)
  cmake_path(RELATIVE_PATH binary BASE_DIRECTORY "${root}" OUTPUT_VARIABLE shown)
  message(STATUS "${shown} imports ${imports}")
endforeach()

# From what the build used, so it runs on the build tree's record of the modules' inputs.
string(REPLACE "," ";" modules "${MODULES}")
execute_process(
  COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/write_sbom.py" --build "${BUILD_DIR}" --source "${SOURCE_DIR}"
          --compiler "${CXX}" --icons "${ICONS}" --package "${root}" --version "${VERSION}" --epoch "${epoch}"
          ${modules}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot write the bill of materials")
endif()

execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/authenticode_sign" ${binaries} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot sign the package's modules")
endif()

execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/write_zip.py" "${zip}" "${OUTPUT}" tarvik_agent "${epoch}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot write ${zip}")
endif()

function(kilobytes bytes out)
  math(EXPR whole "(${bytes} + 512) / 1024")
  set(${out} "${whole} KB" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE pieces LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
list(SORT pieces)
set(total 0)
message(STATUS "")
message(STATUS "build/package/tarvik_agent:")
foreach(piece ${pieces})
  file(SIZE "${root}/${piece}" size)
  math(EXPR total "${total} + ${size}")
  print_size_line("${piece}" ${size} "")
endforeach()
file(SIZE "${zip}" zipped)
kilobytes(${total} total_shown)
kilobytes(${zipped} zipped_shown)
math(EXPR limit "4 * 1024 * 1024")
message(STATUS "  unzipped total                                  ${total_shown} (limit 4096 KB)")
message(STATUS "  tarvik_agent.zip                                ${zipped_shown}")
if(total GREATER limit)
  message(WARNING "the package is over 4 MB unzipped")
endif()
