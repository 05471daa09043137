/*
 * Reads a shortcut through COM: it creates the shell's link object, loads the file through that
 * object's IPersistFile interface and copies out the paths. Two small owner classes tie the
 * interfaces and the apartment to scope, so an early return releases them too.
 */
#include "shell_link.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

namespace installer_tests {
namespace {

template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;
  ~ComPointer() {
    if (pointer_) pointer_->Release();
  }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  // For a pointer that is still empty: a held interface would be overwritten without its Release.
  void** out() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

class ComApartment {
 public:
  ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    // CoUninitialize must balance successful calls only, including S_FALSE on a thread that was
    // already initialised.
    if (initialised_) CoUninitialize();
  }

 private:
  bool initialised_;
};

}  // namespace

ShellLink readShellLink(const std::filesystem::path& file) {
  // Declared first and so destroyed last: the interfaces must be released before COM is closed.
  const ComApartment apartment;
  ComPointer<IShellLinkW> link;
  ComPointer<IPersistFile> persisted;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, persisted.out())) ||
      FAILED(persisted->Load(file.c_str(), STGM_READ))) {
    ADD_FAILURE() << "no shortcut at " << file;
    return {};
  }
  wchar_t text[MAX_PATH] = L"";
  ShellLink result;
  // S_FALSE also passes SUCCEEDED but means no path, hence the exact comparison; the field then
  // stays empty.
  if (link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH) == S_OK) result.target = text;
  if (link->GetWorkingDirectory(text, MAX_PATH) == S_OK) result.workingDirectory = text;
  int index = 0;
  if (link->GetIconLocation(text, MAX_PATH, &index) == S_OK) result.icon = text;
  return result;
}

}  // namespace installer_tests
