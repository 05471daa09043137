# tarvik_mapped_sections(TARGET)
#
# Lays TARGET's sections out in its file at page boundaries, as they lie in memory. A module
# whose sections sit at the linker's default 512-byte file alignment cannot be mapped page by
# page, so the loader reads every section into private memory; page-aligned, the loader maps
# them from the file, and a page the program never touches is never read.
function(tarvik_mapped_sections target)
  if(WIN32)
    target_link_options(${target} PRIVATE -Wl,--file-alignment,4096 -Wl,--section-alignment,4096)
  endif()
endfunction()
