# The one way the packaging scripts print a piece's size: the name in a column wide enough for the
# longest path in the package, then the size in kilobytes and any note.
function(print_size_line name bytes note)
  math(EXPR kilobytes "(${bytes} + 512) / 1024")
  string(LENGTH "${name}" length)
  math(EXPR padding "48 - ${length}")
  if(padding LESS 1)
    set(padding 1)
  endif()
  string(REPEAT " " ${padding} spaces)
  message(STATUS "  ${name}${spaces}${kilobytes} KB${note}")
endfunction()
