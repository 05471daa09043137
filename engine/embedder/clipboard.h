// The system clipboard as UTF-8 text (CF_UNICODETEXT underneath).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace engine::embedder {

// Nothing when the clipboard holds no text or stays locked by another program.
std::optional<std::string> readClipboardText(HWND owner);
bool writeClipboardText(HWND owner, std::string_view utf8);

}  // namespace engine::embedder
