// The POSIX launcher: posix_spawnp, never a shell. posix_spawnp looks the program up in the
// PATH of this process (not in the environment given to the child), as execvp does. The child
// leads a process group of its own, so that terminating it reaches whatever it started.
#include <io/process_start_failure.h>
#include <io/process_wait_failure.h>
#include <io/spawned_process.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

namespace engine::io {

namespace {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~FileDescriptor() { reset(); }
  int get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  void reset(int fd = -1) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  FileDescriptor read;
  FileDescriptor write;
};

Pipe makePipe() {
  int fds[2];
  // Close-on-exec for both ends: the child gets its copies through dup2 only.
  if (pipe2(fds, O_CLOEXEC) != 0) throw ProcessStartFailure(std::string("pipe2: ") + std::strerror(errno));
  return Pipe{FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { posix_spawnattr_init(&attributes_); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace

struct SpawnedProcess::Impl {
  pid_t pid = -1;  // also the id of the child's process group
  FileDescriptor output;
  FileDescriptor error;
  // Guards `reaped` and `drained`: a group id is free for reuse once no process is in the group,
  // and a signal to a reused id would reach unrelated processes. Until the child is reaped its
  // id is held; after that, while our streams are still open, whatever holds them (normally a
  // descendant in the group) keeps the group alive.
  std::mutex mutex;
  bool reaped = false;
  bool drained = false;
};

SpawnedProcess::SpawnedProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SpawnedProcess::~SpawnedProcess() = default;

std::shared_ptr<SpawnedProcess> SpawnedProcess::start(const std::string& program,
                                                      const std::vector<std::string>& arguments,
                                                      const Environment& environment) {
  Pipe output = makePipe();
  Pipe error = makePipe();

  SpawnActions actions;
  // Standard input is empty rather than closed, so the child's first open() cannot become it.
  posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), output.write.get(), 1);
  posix_spawn_file_actions_adddup2(actions.get(), error.write.get(), 2);
  // Descriptors that someone opened without close-on-exec do not leak into the child.
  posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);

  SpawnAttributes attributes;
  // The child starts with default signal dispositions and nothing blocked, whatever this
  // process has set up (an ignored SIGPIPE, a blocked SIGTERM on this thread).
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(attributes.get(), &all);
  posix_spawnattr_setsigmask(attributes.get(), &none);
  posix_spawnattr_setpgroup(attributes.get(), 0);
  posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  variables.reserve(environment.size());
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  auto impl = std::make_unique<Impl>();
  int status = posix_spawnp(&impl->pid, program.c_str(), actions.get(), attributes.get(), argv.data(), envp.data());
  if (status != 0) throw ProcessStartFailure("cannot start " + program + ": " + std::strerror(status));
  impl->output = std::move(output.read);
  impl->error = std::move(error.read);
  return std::shared_ptr<SpawnedProcess>(new SpawnedProcess(std::move(impl)));
}

void SpawnedProcess::drain(OutputTail& output, OutputTail& error) {
  char buffer[64 * 1024];
  pollfd fds[2] = {{impl_->output.get(), POLLIN, 0}, {impl_->error.get(), POLLIN, 0}};
  OutputTail* sinks[2] = {&output, &error};
  FileDescriptor* owners[2] = {&impl_->output, &impl_->error};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        sinks[i]->append(std::string_view(buffer, static_cast<std::size_t>(count)));
      } else if (count == 0 || errno != EINTR) {
        owners[i]->reset();
        fds[i].fd = -1;  // poll skips negative descriptors
      }
    }
  }
  std::lock_guard lock(impl_->mutex);
  impl_->drained = true;
}

int SpawnedProcess::wait() {
  // Wait without reaping first, so that terminate() can still signal the id safely until the
  // reap below, which happens under the lock.
  siginfo_t info{};
  int waited = 0;
  while ((waited = waitid(P_PID, impl_->pid, &info, WEXITED | WNOWAIT)) != 0 && errno == EINTR) {
  }
  const int waitError = errno;
  std::lock_guard lock(impl_->mutex);
  int status = 0;
  int reaped = waited;
  if (waited == 0) {
    while ((reaped = waitpid(impl_->pid, &status, 0)) < 0 && errno == EINTR) {
    }
  }
  // Even when the wait failed the child is gone (the system reaps it itself when SIGCHLD is
  // ignored), so its id must not be signalled any more.
  impl_->reaped = true;
  if (reaped < 0) {
    throw ProcessWaitFailure(std::string("the child's exit status is lost: ") +
                             std::strerror(waited != 0 ? waitError : errno));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  throw ProcessWaitFailure("the child neither exited nor was ended by a signal");
}

void SpawnedProcess::terminate() {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->reaped || !impl_->drained) ::kill(-impl_->pid, SIGTERM);
}

}  // namespace engine::io
