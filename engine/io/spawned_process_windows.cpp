// The Windows launcher: our own lookup of the program (windows_program_lookup.h), then
// CreateProcessW with that full path as the application name, so that the system searches
// nothing itself, and a command line quoted for the child's C runtime (windows_command_line.h).
// The child starts suspended and runs only once it is in a job object of its own, so that
// nothing it starts can escape the job.
#include <base/win32/handles.h>
#include <io/process_start_failure.h>
#include <io/process_wait_failure.h>
#include <io/spawned_process.h>
#include <io/utf8.h>
#include <io/windows_command_line.h>
#include <io/windows_program_lookup.h>
#include <io/windows_support.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace engine::io {

namespace {

struct Pipe {
  win32::UniqueHandle read;
  win32::UniqueHandle write;
};

// The write end is inheritable (the child's), the read end is not (ours).
Pipe makeOutputPipe() {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inheritable, 0)) {
    throw ProcessStartFailure("CreatePipe: " + windowsErrorText(GetLastError()));
  }
  Pipe pipe{win32::UniqueHandle(read), win32::UniqueHandle(write)};
  SetHandleInformation(pipe.read.get(), HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

// The block CreateProcessW expects: "name=value\0" entries sorted by name without regard to
// case (the order the system keeps and some programs rely on), then one more "\0". Names that
// differ only in case are all kept, in ordinal order among themselves, as a parent environment
// from MSYS2 or Git Bash has them ("TMP" and "tmp"); the map's keys are distinct, so a caller
// that sets a variable replaces exactly that name.
std::wstring environmentBlock(const Environment& environment) {
  std::vector<std::pair<std::wstring, std::wstring>> variables;
  for (const auto& [name, value] : environment) variables.emplace_back(toWide(name), toWide(value));
  std::sort(variables.begin(), variables.end(), [](const auto& a, const auto& b) {
    int order = CompareStringOrdinal(a.first.c_str(), -1, b.first.c_str(), -1, TRUE);
    return order == CSTR_LESS_THAN || (order == CSTR_EQUAL && a.first < b.first);
  });
  std::wstring block;
  for (const auto& [name, value] : variables) {
    block += name + L"=" + value;
    block.push_back(L'\0');
  }
  // An empty block still needs its terminating pair of nulls.
  if (variables.empty()) block.push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// A job that ends every process in it when its last handle closes: when this process goes,
// whatever it started goes too.
win32::UniqueHandle makeKillOnCloseJob() {
  win32::UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
  if (!job) throw ProcessStartFailure("CreateJobObjectW: " + windowsErrorText(GetLastError()));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    throw ProcessStartFailure("SetInformationJobObject: " + windowsErrorText(GetLastError()));
  }
  return job;
}

class AttributeList {
 public:
  explicit AttributeList(DWORD count) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, count, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list_, count, 0, &size)) {
      throw ProcessStartFailure("InitializeProcThreadAttributeList: " + windowsErrorText(GetLastError()));
    }
  }
  ~AttributeList() { DeleteProcThreadAttributeList(list_); }
  AttributeList(const AttributeList&) = delete;
  AttributeList& operator=(const AttributeList&) = delete;
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<unsigned char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

void readToEnd(HANDLE pipe, OutputTail& sink) {
  char buffer[64 * 1024];
  DWORD count = 0;
  // ReadFile fails (ERROR_BROKEN_PIPE) once every writer has closed its end: that is the end.
  // A success with no bytes is a writer's empty write, and more may follow.
  while (ReadFile(pipe, buffer, sizeof buffer, &count, nullptr)) {
    sink.append(std::string_view(buffer, count));
  }
}

}  // namespace

struct SpawnedProcess::Impl {
  // Process and job handles stay valid until closed, so terminating through them can never
  // reach another process: no lock is needed as on POSIX.
  win32::UniqueHandle job;
  win32::UniqueHandle process;
  win32::UniqueHandle output;
  win32::UniqueHandle error;
};

SpawnedProcess::SpawnedProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SpawnedProcess::~SpawnedProcess() = default;

std::shared_ptr<SpawnedProcess> SpawnedProcess::start(const std::string& program,
                                                      const std::vector<std::string>& arguments,
                                                      const Environment& environment) {
  std::wstring applicationName = findWindowsProgram(program);
  std::wstring commandLine;
  std::wstring block;
  try {
    // The child's first argument names what actually runs, not what was asked for.
    commandLine = toWide(windowsCommandLine(fromWide(applicationName), arguments));
    block = environmentBlock(environment);
  } catch (const Utf8Failure& failure) {
    throw ProcessArgumentFailure(std::string("not valid UTF-8: ") + failure.what());
  }
  win32::UniqueHandle job = makeKillOnCloseJob();

  Pipe output = makeOutputPipe();
  Pipe error = makeOutputPipe();
  // Standard input is the null device: empty, and nothing is ever written to it.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  win32::UniqueHandle input(
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!input) throw ProcessStartFailure("cannot open NUL: " + windowsErrorText(GetLastError()));

  // Inheritance is on for the call, but limited to exactly these three handles: without the
  // list, the child would also inherit every other inheritable handle that any thread of this
  // process has open at that moment (another child's pipe, for one).
  HANDLE inherited[] = {input.get(), output.write.get(), error.write.get()};
  AttributeList attributes(1);
  if (!UpdateProcThreadAttribute(attributes.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                 nullptr, nullptr)) {
    throw ProcessStartFailure("UpdateProcThreadAttribute: " + windowsErrorText(GetLastError()));
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = output.write.get();
  startup.StartupInfo.hStdError = error.write.get();
  startup.lpAttributeList = attributes.get();

  PROCESS_INFORMATION info{};
  DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED;
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  if (!CreateProcessW(applicationName.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, block.data(), nullptr,
                      &startup.StartupInfo, &info)) {
    throw ProcessStartFailure("cannot start " + program + ": " + windowsErrorText(GetLastError()));
  }
  win32::UniqueHandle thread(info.hThread);
  auto impl = std::make_unique<Impl>();
  impl->process.reset(info.hProcess);
  if (!AssignProcessToJobObject(job.get(), impl->process.get())) {
    DWORD code = GetLastError();
    TerminateProcess(impl->process.get(), 1);
    throw ProcessStartFailure("AssignProcessToJobObject: " + windowsErrorText(code));
  }
  ResumeThread(thread.get());
  impl->job = std::move(job);
  impl->output = std::move(output.read);
  impl->error = std::move(error.read);
  // Our copies of the child's ends close here (with `output.write`, `error.write`, `input`),
  // so that the reads end when the child's copies close.
  return std::shared_ptr<SpawnedProcess>(new SpawnedProcess(std::move(impl)));
}

void SpawnedProcess::drain(OutputTail& output, OutputTail& error) {
  // Anonymous pipes cannot be waited on together, so the error stream gets a thread of its own.
  std::thread errorReader([this, &error] { readToEnd(impl_->error.get(), error); });
  readToEnd(impl_->output.get(), output);
  errorReader.join();
  impl_->output.reset();
  impl_->error.reset();
}

int SpawnedProcess::wait() {
  DWORD code = 0;
  if (WaitForSingleObject(impl_->process.get(), INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(impl_->process.get(), &code)) {
    throw ProcessWaitFailure("the child's exit code is lost: " + windowsErrorText(GetLastError()));
  }
  return static_cast<int>(code);
}

void SpawnedProcess::terminate() { TerminateJobObject(impl_->job.get(), 1); }

}  // namespace engine::io
