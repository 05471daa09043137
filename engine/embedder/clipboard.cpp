#include <embedder/clipboard.h>

#include <base/utf16.h>

#include <cstring>

namespace engine::embedder {

namespace {

// The clipboard is one lock for the whole desktop; another program (a clipboard manager, a
// remote-desktop client) may hold it for a moment, so opening it is retried briefly.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) {
    for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
      open_ = OpenClipboard(owner) != 0;
      if (!open_) Sleep(5);
    }
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  bool open() const { return open_; }

 private:
  bool open_ = false;
};

class GlobalLockScope {
 public:
  explicit GlobalLockScope(HGLOBAL memory) : memory_(memory), data_(GlobalLock(memory)) {}
  GlobalLockScope(const GlobalLockScope&) = delete;
  GlobalLockScope& operator=(const GlobalLockScope&) = delete;
  ~GlobalLockScope() {
    if (data_) GlobalUnlock(memory_);
  }
  void* data() const { return data_; }

 private:
  HGLOBAL memory_;
  void* data_;
};

}  // namespace

std::optional<std::string> readClipboardText(HWND owner) {
  OpenClipboardScope clipboard(owner);
  if (!clipboard.open()) return std::nullopt;
  HANDLE memory = GetClipboardData(CF_UNICODETEXT);
  if (!memory) return std::nullopt;
  GlobalLockScope lock(memory);
  if (!lock.data()) return std::nullopt;
  // The text ends at its terminator, which may come before the end of the block.
  const auto* text = static_cast<const wchar_t*>(lock.data());
  const std::size_t capacity = GlobalSize(memory) / sizeof(wchar_t);
  std::size_t length = 0;
  while (length < capacity && text[length] != L'\0') ++length;
  return base::wideToUtf8(std::wstring_view(text, length)).text;
}

bool writeClipboardText(HWND owner, std::string_view utf8) {
  const std::wstring wide = base::utf8ToWide(utf8).text;
  if (wide.empty() && !utf8.empty()) return false;
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  // Moveable memory, as SetClipboardData requires; the clipboard owns it once the call succeeds.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  {
    GlobalLockScope lock(memory);
    if (!lock.data()) {
      GlobalFree(memory);
      return false;
    }
    std::memcpy(lock.data(), wide.c_str(), bytes);
  }
  OpenClipboardScope clipboard(owner);
  if (!clipboard.open() || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory)) {
    GlobalFree(memory);
    return false;
  }
  return true;
}

}  // namespace engine::embedder
