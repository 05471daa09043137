/*
 * Runs a Python script as a child process for as long as the object lives. The constructor spawns
 * it and waits for its state file to appear in a fresh temporary directory; from then on that file
 * is the only channel back, and state() reads it. The destructor stops the child and then deletes
 * the directory.
 */
#include "local_workspace_process.h"

#include <io/testing/loopback_server.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace tarvik::testing {

namespace {

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn is
// done. The closing null marks the end of the list for posix_spawn.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

LocalWorkspaceProcess::LocalWorkspaceProcess(const std::string& token, const std::string& secret,
                                             const std::vector<std::string>& options)
    : directory_(engine::io::testing::makeTemporaryDirectory()) {
  std::vector<std::string> arguments{TARVIK_PYTHON3, TARVIK_LOCAL_WORKSPACE, "--port", "0", "--token", token};
  arguments.insert(arguments.end(), {"--state-file", stateFile(), "--parent", std::to_string(getpid())});
  arguments.insert(arguments.end(), options.begin(), options.end());
  // The secret reaches it through its environment, as its README says, never its command line.
  std::vector<std::string> variables{"TARVIK_SCOPE_SECRET=" + secret, "PYTHONDONTWRITEBYTECODE=1"};
  // An inherited value is left out, so the child sees only the one set above.
  for (char** variable = environ; *variable; ++variable) {
    if (!std::string_view(*variable).starts_with("TARVIK_SCOPE_SECRET=")) variables.emplace_back(*variable);
  }
  std::vector<char*> argv = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(variables);
  // What it prints would mix with the caller's output.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const int status = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly and does not report through errno.
  if (status != 0) throw std::runtime_error("cannot start the local workspace");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Checks every 10 ms for up to 20 seconds.
  while (!std::filesystem::exists(stateFile())) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the local workspace did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

LocalWorkspaceProcess::~LocalWorkspaceProcess() {
  kill(pid_, SIGTERM);
  // Reaps the child, so it has ended before its directory is removed.
  waitpid(pid_, nullptr, 0);
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

// Reads the file anew on each call; parse throws if the content is not complete JSON.
nlohmann::json LocalWorkspaceProcess::state() const {
  std::ifstream in(stateFile(), std::ios::binary);
  return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

}  // namespace tarvik::testing
