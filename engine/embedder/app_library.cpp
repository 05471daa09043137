#include <embedder/app_library.h>

#include <base/utf16.h>
#include <base/win32/error_text.h>
#include <embedder/embedder_error.h>

#include <windows.h>

namespace engine::embedder {

namespace {

template <typename Function>
Function findExport(HMODULE module, const std::string& name) {
  // GetProcAddress returns a generic FARPROC; the ABI header fixes each export's real type.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name.c_str())));
}

}  // namespace

std::string describeLastError() { return win32::errorText(GetLastError()); }

AppLibrary AppLibrary::load(const std::wstring& absolutePath, const std::string& entryName) {
  const std::string shownPath = base::wideToUtf8(absolutePath).text;
  DWORD attributes = GetFileAttributesW(absolutePath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw EmbedderError("application library not found: " + shownPath);
  }

  AppLibrary library;
  // The library's own imports come from its folder and the system folders only: neither the
  // current directory nor PATH can slip a module of the same name in.
  library.module_ = LoadLibraryExW(absolutePath.c_str(), nullptr,
                                   LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!library.module_) {
    throw EmbedderError("cannot load application library " + shownPath + " (" + describeLastError() + ")");
  }

  library.bind_ = findExport<EngineAppBindFunction>(library.module(), ENGINE_APP_BIND_SYMBOL);
  if (!library.bind_) {
    throw EmbedderError("application library " + shownPath + " does not export " ENGINE_APP_BIND_SYMBOL);
  }
  library.entryName_ = entryName.empty() ? "main" : entryName;
  library.entry_ = findExport<EngineAppEntryFunction>(library.module(), ENGINE_APP_ENTRY_PREFIX + library.entryName_);
  if (!library.entry_) {
    throw EmbedderError("application library " + shownPath + " has no entry \"" + library.entryName_ + "\"");
  }
  return library;
}

}  // namespace engine::embedder
