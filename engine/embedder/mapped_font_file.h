// The file of the face selected into a DC, mapped read-only rather than copied out with
// GetFontData. GDI has that file mapped already, so the pages are shared with it through the
// system's file cache, and a page the text engine never reads is never brought in; a copy would
// cost the whole file in private memory for each face.
//
// GDI names a face's file only through gdi32's realization functions, which the headers do not
// declare; they are looked up at run time, and where they are missing, or the face lies in a
// collection, or the file on disk is not what GDI serves, there is no mapping and the caller
// reads the face as before.
#pragma once

#include <embedder/font_file_bytes.h>

#include <windows.h>

namespace engine::embedder {

FontFileBytes mapSelectedFontFile(HDC dc);

}  // namespace engine::embedder
