#include <embedder/gdi_font_loader.h>

#include <base/win32/handles.h>
#include <embedder/font_collection_face.h>
#include <embedder/mapped_font_file.h>

#include <windows.h>

#include <array>

namespace engine::embedder {

namespace {

// GetFontData wants a table tag as the four characters in file order read as a little-endian
// DWORD, the reverse of the big-endian tag value used in the file itself.
constexpr DWORD gdiTag(std::uint32_t tag) {
  return ((tag & 0xFF) << 24) | ((tag & 0xFF00) << 8) | ((tag >> 8) & 0xFF00) | (tag >> 24);
}

std::optional<std::vector<std::uint8_t>> fontData(HDC dc, DWORD table) {
  DWORD size = GetFontData(dc, table, 0, nullptr, 0);
  if (size == GDI_ERROR || size == 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(size);
  if (GetFontData(dc, table, 0, bytes.data(), size) != size) return std::nullopt;
  return bytes;
}

// The whole file of the face selected into dc, reduced to that face when it is a collection.
std::optional<std::vector<std::uint8_t>> selectedFaceFile(HDC dc) {
  // Asked with the 'ttcf' tag, GetFontData returns a collection from its start; with table 0 it
  // would return data whose table offsets point into the collection, unusable on its own.
  if (auto collection = fontData(dc, gdiTag(fontTag('t', 't', 'c', 'f')))) {
    if (isFontCollection(*collection)) {
      auto name = fontData(dc, gdiTag(fontTag('n', 'a', 'm', 'e')));
      if (!name) return std::nullopt;
      auto face = findCollectionFace(*collection, fontTag('n', 'a', 'm', 'e'), *name);
      if (!face) return std::nullopt;
      return extractCollectionFace(*collection, *face);
    }
  }
  // Not a collection (or a system that refuses the tag for single files): the file as it is.
  return fontData(dc, 0);
}

// What tells the selected face's file from every other: see SystemFontCache::FaceKey.
std::optional<SystemFontCache::FaceKey> selectedFaceKey(HDC dc, const std::wstring& face) {
  const DWORD fileSize = GetFontData(dc, 0, 0, nullptr, 0);
  auto head = fontData(dc, gdiTag(fontTag('h', 'e', 'a', 'd')));
  if (fileSize == GDI_ERROR || !head) return std::nullopt;
  return SystemFontCache::FaceKey{face, fileSize, std::move(*head)};
}

FontFileBytes readSelectedFace(HDC dc, const std::wstring& face, SystemFontCache* cache) {
  std::optional<SystemFontCache::FaceKey> key;
  if (cache && (key = selectedFaceKey(dc, face))) {
    if (FontFileBytes held = cache->find(*key)) return held;
  }
  FontFileBytes shared = mapSelectedFontFile(dc);
  if (!shared) {
    auto bytes = selectedFaceFile(dc);
    if (!bytes) return nullptr;
    shared = holdBytes(std::move(*bytes));
  }
  if (key) cache->remember(std::move(*key), shared);
  return shared;
}

std::optional<SystemFontData> tryFamily(HDC dc, const std::wstring& family, int weight, bool italic, bool acceptAnyFace,
                                        SystemFontCache* cache) {
  // Found lacking at another weight (or as the family asked for before its fallbacks).
  if (!acceptAnyFace && cache && cache->lacks(family)) return std::nullopt;
  LOGFONTW description{};
  description.lfHeight = -64;  // any size: the file is the same at every size
  description.lfWeight = weight;
  description.lfItalic = italic ? TRUE : FALSE;
  description.lfCharSet = DEFAULT_CHARSET;
  // Bitmap and vector faces have no font data to give; only outline faces are of use.
  description.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  description.lfQuality = DEFAULT_QUALITY;
  family.copy(description.lfFaceName, LF_FACESIZE - 1);

  win32::UniqueFont font(CreateFontIndirectW(&description));
  if (!font) return std::nullopt;
  win32::ScopedSelection selection(dc, font.get());

  std::array<wchar_t, LF_FACESIZE> selected{};
  if (GetTextFaceW(dc, static_cast<int>(selected.size()) - 1, selected.data()) <= 0) return std::nullopt;
  std::wstring face(selected.data());
  if (!acceptAnyFace && CompareStringOrdinal(face.c_str(), -1, family.c_str(), -1, TRUE) != CSTR_EQUAL) {
    if (cache) cache->rememberLacking(family);
    return std::nullopt;
  }
  FontFileBytes bytes = readSelectedFace(dc, face, cache);
  if (!bytes) return std::nullopt;
  return SystemFontData{std::move(face), std::move(bytes)};
}

}  // namespace

std::optional<SystemFontData> loadSystemFontData(const std::wstring& family, int weight, bool italic,
                                                 SystemFontCache* cache) {
  win32::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) return std::nullopt;
  // The usual Windows UI faces, in the order a Windows installation is likely to have them;
  // Wine ships its own Tahoma.
  const std::array<const wchar_t*, 3> fallbacks{L"Segoe UI", L"Tahoma", L"Arial"};
  if (!family.empty()) {
    if (auto found = tryFamily(dc.get(), family, weight, italic, false, cache)) return found;
  }
  for (const wchar_t* fallback : fallbacks) {
    if (auto found = tryFamily(dc.get(), fallback, weight, italic, false, cache)) return found;
  }
  return tryFamily(dc.get(), L"", weight, italic, true, cache);
}

}  // namespace engine::embedder
