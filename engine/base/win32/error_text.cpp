/*
 * Asks FormatMessageW for the words of a code, trims them and appends them to "error N"; without
 * usable words the code stands alone.
 */
#include <base/win32/error_text.h>

#include <base/utf16.h>
#include <base/win32/handles.h>

namespace engine::win32 {

std::string errorText(DWORD code, HMODULE messages) {
  wchar_t* text = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM |
                      (messages ? FORMAT_MESSAGE_FROM_HMODULE : 0);
  // With ALLOCATE_BUFFER the system writes a pointer to its own buffer here, hence the cast of the
  // pointer's address.
  const DWORD length = FormatMessageW(flags, messages, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // Owned before the early return, and until after words, a view into it, is last read.
  const UniqueLocalMemory<wchar_t> owned(text);
  std::string line = "error " + std::to_string(code);
  if (length == 0 || !text) return line;
  std::wstring_view words(text, length);
  // System texts end in ".\r\n", which would break the line.
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ')) {
    words.remove_suffix(1);
  }
  if (base::Converted<std::string> utf8 = base::wideToUtf8(words); utf8 && !utf8.text.empty()) line += ": " + utf8.text;
  return line;
}

}  // namespace engine::win32
