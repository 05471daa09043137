# source_date_epoch(SOURCE_DIR out): the moment that every time stamp in the package stands at,
# so that two builds of one commit give the same bytes: SOURCE_DATE_EPOCH when the caller sets
# it, otherwise the time of the commit being built. Sources outside git (an unpacked archive)
# get 1980-01-01, the earliest time a zip can hold.
function(source_date_epoch source_dir out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    set(epoch 315532800)
  endif()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()
