# tarvik_delay_loaded_system_library(NAME)
#
# Defines delay_loaded_NAME, linked in place of the system library NAME (winhttp, oleaut32,
# shell32): a module that links it loads NAME.dll on its first call into it rather than at
# start, and from System32 alone (engine/delay_load says how, and what a call gets when the
# library cannot be loaded). Whatever links it must link it before anything that brings in the
# ordinary import library of NAME, or the ordinary one binds the calls first.
function(tarvik_delay_loaded_system_library name)
  set(target delay_loaded_${name})
  if(TARGET ${target})
    return()
  endif()
  find_library(import_library_${name} NAMES lib${name}.a REQUIRED)
  # The delay-import library lists every export of the ordinary one, so that no call site has to
  # be named here.
  execute_process(
    COMMAND ${CMAKE_NM} --defined-only -g "${import_library_${name}}"
    OUTPUT_VARIABLE symbols
    COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "__imp_[A-Za-z0-9_@]+" imports "${symbols}")
  list(TRANSFORM imports REPLACE "^__imp_" "")
  list(REMOVE_DUPLICATES imports)
  list(JOIN imports "\n" exports)
  set(definition "${CMAKE_BINARY_DIR}/delay_load/${name}.def")
  file(CONFIGURE OUTPUT "${definition}" CONTENT "LIBRARY ${name}.dll\nEXPORTS\n${exports}\n")
  set(library "${CMAKE_BINARY_DIR}/delay_load/lib${name}_delay.a")
  # dlltool names a symbol of the library after the path it is given, and that name goes into
  # the module: the path is given relative to its folder, so that where the build lies is not.
  add_custom_command(OUTPUT "${library}"
    COMMAND ${CMAKE_DLLTOOL} --input-def "${definition}" --dllname ${name}.dll --output-delaylib lib${name}_delay.a
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/delay_load"
    DEPENDS "${definition}"
    COMMENT "delay-import library for ${name}.dll"
    VERBATIM)
  add_custom_target(${target}_library DEPENDS "${library}")
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${library}")
  add_dependencies(${target} ${target}_library)
  # The hooks that load from System32 are pulled in whenever the helper is.
  target_link_libraries(${target} INTERFACE system32_delay_load)
endfunction()
