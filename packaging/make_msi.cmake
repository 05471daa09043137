# Builds the per-user MSI from the package folder (cmake -P, see CMakeLists.txt):
#
#   cmake -DPACKAGE=<folder> -DVERSION=1.0.0.1 -DACTIONS=<installer_actions.dll> -DSOURCE=<tarvik_agent.wxs>
#         -DWORK=<scratch folder> -DOUTPUT=<file.msi> -P make_msi.cmake
#
# tarvik_agent.wxs holds what the installer does; what it installs is read from the package folder
# here and written into package_files.wxi and package_components.wxi, which the source includes:
# every file under its folder, the program (the one executable at the top of the folder) behind the
# Start-menu shortcut, and the program's own icon for the shortcut and the installed-programs
# entry. A file added to the package is installed, upgraded and removed without a change here.
#
# The same package folder gives the same MSI (before signing): its product and package codes are
# derived from what it holds, its times are the commit's (SOURCE_DIR, see source_date_epoch), and
# REBUILD, when given, stands for another build of the same version (the installer tests' "same
# version built again"). When a certificate is set (tools/package/authenticode_sign), the custom
# actions' DLL is signed before it goes in and the MSI once it is made.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../tools/package/size_line.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../tools/package/source_date_epoch.cmake)

foreach(required PACKAGE VERSION ACTIONS SOURCE WORK OUTPUT SOURCE_DIR PYTHON)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "make_msi.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${PACKAGE}")
  message(FATAL_ERROR "no package folder at ${PACKAGE}: build the package_folder target first")
endif()
find_program(WIXL wixl REQUIRED)
find_program(WRESTOOL wrestool REQUIRED)

# Component GUIDs are derived from the folder's path in the package, so that every version gives a
# folder the same component and Windows Installer can tell an upgrade from a new product.
set(component_namespace "5B0E2D56-0F4C-4C8E-9A57-62E4A1C2B7D3")

function(xml_escaped text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# MSI identifiers allow letters, digits, '_' and '.', at most 72 characters: a path's hash fits.
function(identifier kind path out)
  string(SHA1 hash "${kind}:${path}")
  string(SUBSTRING "${hash}" 0 24 hash)
  set(${out} "${kind}_${hash}" PARENT_SCOPE)
endfunction()

function(relative_to_work path out)
  cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${WORK}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The folder that holds a path of the package, "." for the top.
function(folder_of path out)
  cmake_path(GET path PARENT_PATH parent)
  if(NOT parent)
    set(parent ".")
  endif()
  set(${out} "${parent}" PARENT_SCOPE)
endfunction()

function(windows_path path out)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The program: the one executable at the top of the package.
file(GLOB programs RELATIVE "${PACKAGE}" "${PACKAGE}/*.exe")
list(LENGTH programs program_count)
if(NOT program_count EQUAL 1)
  message(FATAL_ERROR "the package must hold one executable at its top, it holds: ${programs}")
endif()
set(program "${programs}")

# Its icon group, as an .ico file; a program without one gets the system's default icon. wrestool
# complains about a program with no resources at all, which is no error here: what it extracted
# is what counts.
set(icon_folder "${WORK}/icon")
file(REMOVE_RECURSE "${icon_folder}")
file(MAKE_DIRECTORY "${icon_folder}")
execute_process(COMMAND "${WRESTOOL}" --extract --type=14 --output=${icon_folder} "${PACKAGE}/${program}"
                OUTPUT_QUIET ERROR_QUIET)
file(GLOB icons "${icon_folder}/*.ico")
list(SORT icons)
set(icon "")
if(icons)
  list(GET icons 0 icon)
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${PACKAGE}" "${PACKAGE}/*")
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "the package folder ${PACKAGE} is empty")
endif()

# Every folder that holds a file, with all of its parents: each is created, and removed again, by
# a component of its own.
set(folders ".")
foreach(file ${files})
  cmake_path(GET file PARENT_PATH parent)
  while(parent)
    list(APPEND folders "${parent}")
    cmake_path(GET parent PARENT_PATH parent)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders)

set(component_refs "")

# Writes a folder's component, then its subfolders, depth first, into the variable `xml`.
function(write_folder folder indent)
  identifier(c "${folder}" component)
  identifier(r "${folder}" removal)
  string(UUID guid NAMESPACE "${component_namespace}" NAME "${folder}" TYPE SHA1 UPPER)
  windows_path("${folder}" value_name)
  xml_escaped("${value_name}" value_name)
  set(text "")
  string(APPEND text "${indent}<Component Id=\"${component}\" Guid=\"${guid}\">\n")
  # Files in the user's profile are found through a value of the user's own hive, and each folder
  # that the installer made is removed with it (it stays when it is not empty: see `reports`).
  string(APPEND text "${indent}  <RegistryValue Root=\"HKCU\" Key=\"Software\\Tarvik\\Tarvik Agent\\Folders\" "
                     "Name=\"${value_name}\" Type=\"integer\" Value=\"1\" KeyPath=\"yes\"/>\n")
  string(APPEND text "${indent}  <RemoveFolder Id=\"${removal}\" On=\"uninstall\"/>\n")
  foreach(file ${files})
    folder_of("${file}" parent)
    if(parent STREQUAL folder)
      identifier(f "${file}" id)
      cmake_path(GET file FILENAME name)
      xml_escaped("${name}" name)
      relative_to_work("${PACKAGE}/${file}" source)
      xml_escaped("${source}" source)
      string(APPEND text "${indent}  <File Id=\"${id}\" Name=\"${name}\" Source=\"${source}\"/>\n")
    endif()
  endforeach()
  string(APPEND text "${indent}</Component>\n")
  set(refs "${component_refs}")
  list(APPEND refs "${component}")

  foreach(child ${folders})
    folder_of("${child}" parent)
    if(parent STREQUAL folder AND NOT child STREQUAL ".")
      identifier(d "${child}" directory)
      cmake_path(GET child FILENAME name)
      xml_escaped("${name}" name)
      string(APPEND text "${indent}<Directory Id=\"${directory}\" Name=\"${name}\">\n")
      set(xml "")
      set(component_refs "${refs}")
      write_folder("${child}" "${indent}  ")
      set(refs "${component_refs}")
      string(APPEND text "${xml}")
      string(APPEND text "${indent}</Directory>\n")
    endif()
  endforeach()
  set(xml "${text}" PARENT_SCOPE)
  set(component_refs "${refs}" PARENT_SCOPE)
endfunction()

set(xml "")
write_folder("." "      ")
set(folders_xml "${xml}")

set(icon_xml "")
set(shortcut_icon "")
if(icon)
  relative_to_work("${icon}" icon_source)
  xml_escaped("${icon_source}" icon_source)
  set(icon_xml "    <Icon Id=\"tarvik_agent.ico\" SourceFile=\"${icon_source}\"/>
    <Property Id=\"ARPPRODUCTICON\" Value=\"tarvik_agent.ico\"/>\n")
  set(shortcut_icon " Icon=\"tarvik_agent.ico\"")
endif()

xml_escaped("${program}" program_name)
set(refs_xml "")
foreach(component ${component_refs})
  string(APPEND refs_xml "      <ComponentRef Id=\"${component}\"/>\n")
endforeach()

file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/package_files.wxi" "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<!-- Written by make_msi.cmake from ${PACKAGE}: do not edit. -->
<Include>
${icon_xml}    <DirectoryRef Id=\"INSTALLDIR\">
${folders_xml}    </DirectoryRef>
    <DirectoryRef Id=\"ProgramMenuFolder\">
      <Component Id=\"StartMenuShortcut\" Guid=\"AAF8D305-9728-429E-BB1B-BF5C5B946663\">
        <Shortcut Id=\"StartMenuShortcut\" Name=\"Tarvik Agent\" Description=\"Tarvik Agent\"
                  Target=\"[INSTALLDIR]${program_name}\" WorkingDirectory=\"INSTALLDIR\"${shortcut_icon}/>
        <RegistryValue Root=\"HKCU\" Key=\"Software\\Tarvik\\Tarvik Agent\" Name=\"StartMenuShortcut\" Type=\"integer\"
                       Value=\"1\" KeyPath=\"yes\"/>
      </Component>
    </DirectoryRef>
</Include>
")
file(WRITE "${WORK}/package_components.wxi" "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<!-- Written by make_msi.cmake from ${PACKAGE}: do not edit. -->
<Include>
${refs_xml}      <ComponentRef Id=\"StartMenuShortcut\"/>
</Include>
")

# wixl finds files by paths relative to its source's folder only, so the source and the files it
# includes sit together in WORK and every path handed to it is made relative to WORK. The actions'
# DLL is copied there, so that signing it leaves the build's own copy as the linker made it.
file(COPY_FILE "${SOURCE}" "${WORK}/tarvik_agent.wxs")
file(COPY_FILE "${ACTIONS}" "${WORK}/installer_actions.dll")
set(sign "${CMAKE_CURRENT_LIST_DIR}/../tools/package/authenticode_sign")
execute_process(COMMAND "${sign}" "${WORK}/installer_actions.dll" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot sign the custom actions")
endif()
relative_to_work("${WORK}/installer_actions.dll" actions)

# The product and package codes, from everything that goes into the MSI: a change of any byte
# gives another package, and the same bytes give the same one.
set(identity "version ${VERSION}\nrebuild ${REBUILD}\n")
foreach(input "${SOURCE}" "${WORK}/installer_actions.dll" "${icon}")
  if(input)
    file(SHA256 "${input}" hash)
    cmake_path(GET input FILENAME name)
    string(APPEND identity "${name} ${hash}\n")
  endif()
endforeach()
foreach(file ${files})
  file(SHA256 "${PACKAGE}/${file}" hash)
  string(APPEND identity "${file} ${hash}\n")
endforeach()
string(SHA256 identity "${identity}")
string(UUID product_code NAMESPACE "${component_namespace}" NAME "product ${identity}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE "${component_namespace}" NAME "package ${identity}" TYPE SHA1 UPPER)

# The cabinet records each file's modification time.
source_date_epoch("${SOURCE_DIR}" epoch)
foreach(file ${files})
  execute_process(COMMAND touch -h -d "@${epoch}" "${PACKAGE}/${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# The first version that Windows Installer counts as later than this one: it compares the first
# three fields only, so the third one up.
string(REPLACE "." ";" fields "${VERSION}")
list(GET fields 0 major)
list(GET fields 1 minor)
list(GET fields 2 build)
math(EXPR build "${build} + 1")
set(later_version "${major}.${minor}.${build}")

file(REMOVE "${OUTPUT}")
execute_process(
  COMMAND "${WIXL}" --arch x64 -D "Version=${VERSION}" -D "LaterVersion=${later_version}" -D "Actions=${actions}"
          -D "ProductCode=${product_code}"
          -o "${OUTPUT}" tarvik_agent.wxs
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE failed)
if(failed OR NOT EXISTS "${OUTPUT}")
  message(FATAL_ERROR "wixl could not build ${OUTPUT}")
endif()
# wixl makes up the package code and takes the clock's time for the summary.
execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/set_msi_summary.py" "${OUTPUT}" "${epoch}"
                        "{${package_code}}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot set the summary of ${OUTPUT}")
endif()
execute_process(COMMAND "${sign}" "${OUTPUT}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot sign ${OUTPUT}")
endif()

file(SIZE "${OUTPUT}" size)
cmake_path(GET OUTPUT FILENAME shown)
print_size_line("${shown}" ${size} " (limit 2048 KB)")
if(size GREATER 2097152)
  message(WARNING "the installer is over 2 MB")
endif()
