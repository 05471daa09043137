// LocalWorkspaceProcess: the local workspace (tools/local_workspace) as a child of a test or a
// benchmark, on a loopback port of its own, with a token and scope secret given here. What it
// holds is read from its state file, so the caller needs no HTTP of its own. Linux only: it runs
// Debian's python3.
//
// It is stopped by its process id when this object goes, and stops by itself when the process
// that started it dies.
#pragma once

#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <string>
#include <vector>

namespace tarvik::testing {

class LocalWorkspaceProcess {
 public:
  // `options` are the workspace's own (--jobs, --fault, --refuse-uploads…).
  LocalWorkspaceProcess(const std::string& token, const std::string& secret, const std::vector<std::string>& options);
  LocalWorkspaceProcess(const LocalWorkspaceProcess&) = delete;
  LocalWorkspaceProcess& operator=(const LocalWorkspaceProcess&) = delete;
  ~LocalWorkspaceProcess();

  // Everything it holds (devices, queued, claimed, reports, url), as of its last answer.
  nlohmann::json state() const;
  std::string url() const { return state()["url"]; }

 private:
  std::string stateFile() const { return directory_ + "/state.json"; }

  std::string directory_;
  pid_t pid_ = -1;
};

}  // namespace tarvik::testing
