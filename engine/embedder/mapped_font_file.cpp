#include <embedder/mapped_font_file.h>

#include <base/win32/handles.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine::embedder {

namespace {

// The layouts gdi32 fills in, as both Windows and Wine define them.
struct RealizationInfo {
  DWORD size;
  DWORD flags;
  DWORD cacheNumber;
  DWORD instanceId;
  DWORD reserved;
  WORD faceIndex;
  WORD simulations;
};

struct FileInfo {
  FILETIME writeTime;
  LARGE_INTEGER size;
  WCHAR path[MAX_PATH];
};

using GetFontRealizationInfoFunction = BOOL(WINAPI*)(HDC, RealizationInfo*);
using GetFontFileInfoFunction = BOOL(WINAPI*)(DWORD, DWORD, FileInfo*, SIZE_T, SIZE_T*);

// Keeps a view of a file mapped for as long as a face is parsed in it.
struct MappedView {
  explicit MappedView(const void* start, std::size_t size) : view(static_cast<const std::uint8_t*>(start), size) {}
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;
  ~MappedView() { UnmapViewOfFile(view.data()); }
  std::span<const std::uint8_t> view;
};

template <typename Function>
Function gdiFunction(const char* name) {
  HMODULE gdi = GetModuleHandleW(L"gdi32.dll");
  return gdi ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(gdi, name))) : nullptr;
}

// GDI gives an NT path ("\??\C:\Windows\Fonts\arial.ttf"); CreateFileW wants the Win32 form of
// the same path, which the "\\?\" prefix gives without further parsing.
std::wstring win32Path(std::wstring_view ntPath) {
  constexpr std::wstring_view kNtPrefix = L"\\??\\";
  if (ntPath.starts_with(kNtPrefix)) return L"\\\\?\\" + std::wstring(ntPath.substr(kNtPrefix.size()));
  return std::wstring(ntPath);
}

std::optional<std::wstring> selectedFacePath(HDC dc) {
  static const auto realizationInfo = gdiFunction<GetFontRealizationInfoFunction>("GetFontRealizationInfo");
  static const auto fileInfo = gdiFunction<GetFontFileInfoFunction>("GetFontFileInfo");
  if (!realizationInfo || !fileInfo) return std::nullopt;
  RealizationInfo realization{};
  realization.size = sizeof(realization);
  if (!realizationInfo(dc, &realization) || realization.faceIndex != 0) return std::nullopt;
  FileInfo file{};
  SIZE_T needed = 0;
  // Only outline faces are selected, each from one file; the first is the face's own.
  if (!fileInfo(realization.instanceId, 0, &file, sizeof(file), &needed)) return std::nullopt;
  file.path[MAX_PATH - 1] = L'\0';
  return win32Path(file.path);
}

bool isCollection(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "ttcf", 4) == 0;
}

}  // namespace

FontFileBytes mapSelectedFontFile(HDC dc) {
  const auto path = selectedFacePath(dc);
  if (!path) return nullptr;
  const win32::UniqueHandle file(CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  LARGE_INTEGER size{};
  // The file must be the one GDI serves the face from, to the byte count.
  const DWORD served = GetFontData(dc, 0, 0, nullptr, 0);
  if (!GetFileSizeEx(file.get(), &size) || served == GDI_ERROR || size.QuadPart != served) return nullptr;
  const win32::UniqueHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping) return nullptr;
  const void* start = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
  if (!start) return nullptr;
  auto mapped = std::make_shared<const MappedView>(start, static_cast<std::size_t>(size.QuadPart));
  // A collection needs its face cut out into a file of its own, which only a copy can give.
  if (isCollection(mapped->view)) return nullptr;
  return FontFileBytes(mapped, &mapped->view);
}

}  // namespace engine::embedder
