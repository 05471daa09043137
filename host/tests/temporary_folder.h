// A fresh folder under the temporary directory, removed with its contents at the end.
#pragma once

#include <string>

namespace host_test {

class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

// A path under the temporary directory that no other test process uses.
std::wstring uniqueTemporaryPath(const std::wstring& prefix);

}  // namespace host_test
