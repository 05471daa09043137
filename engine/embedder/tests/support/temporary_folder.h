// A fresh folder under the temporary directory, removed with its contents at the end; for the
// window tests of the embedder and of the host program.
#pragma once

#include <string>

namespace window_testing {

// A path under the temporary directory that no other test process uses, starting with prefix.
std::wstring uniqueTemporaryPath(const std::wstring& prefix);

class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::wstring& prefix = L"window-test-");
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

}  // namespace window_testing
