#include "engine_project.h"

namespace host {

namespace {

// The engine's assets folder inside the data directory, as the package lays it out.
constexpr wchar_t kAssetsDirectoryName[] = L"assets";

}  // namespace

EngineProject::EngineProject(const std::wstring& dataDirectory)
    : assetsPath(dataDirectory + L"\\" + kAssetsDirectoryName),
      icuDataPath(dataDirectory + L"\\icudtl.dat"),
      applicationLibraryPath(dataDirectory + L"\\app.so") {}

}  // namespace host
