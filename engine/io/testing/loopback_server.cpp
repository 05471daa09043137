#include <io/testing/loopback_server.h>

#include <base/read_file.h>
#include <base/utf16.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace engine::io::testing {

namespace {

// Empty when the file is not there (yet).
std::string readFile(const std::string& path) {
  const base::FileBytes read = base::readFileBytes(path);
  return std::string(read.bytes.begin(), read.bytes.end());
}

#ifdef _WIN32
std::wstring widen(const std::string& text) { return base::utf8ToWide(text).text; }
std::string narrow(const std::wstring& text) { return base::wideToUtf8(text).text; }

// Wine's own exports for mapping between its drive paths and Unix paths; the server is a
// Unix program and takes Unix paths.
std::string unixPathOf(const std::string& windowsPath) {
  using ToUnix = char*(__cdecl*)(const wchar_t*);
  auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) throw std::runtime_error("the loopback server needs Wine to run");
  char* path = toUnix(widen(windowsPath).c_str());
  std::string out = path ? path : "";
  HeapFree(GetProcessHeap(), 0, path);
  return out;
}
std::wstring dosPathOf(const std::string& unixPath) {
  using ToDos = wchar_t*(__cdecl*)(const char*);
  auto toDos = reinterpret_cast<ToDos>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (!toDos) throw std::runtime_error("the loopback server needs Wine to run");
  wchar_t* path = toDos(unixPath.c_str());
  std::wstring out = path ? path : L"";
  HeapFree(GetProcessHeap(), 0, path);
  return out;
}
#endif

}  // namespace

#ifdef _WIN32
struct LoopbackServer::Process {
  HANDLE process = nullptr;
  ~Process() {
    if (process) CloseHandle(process);
  }
};

std::string fakeInterpreterPath() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring self(path, length);
  return narrow(self.substr(0, self.find_last_of(L'\\') + 1) + L"fake_interpreter.exe");
}

std::string makeTemporaryDirectory() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  for (unsigned attempt = GetTickCount() ^ GetCurrentProcessId();; ++attempt) {
    std::wstring path = std::wstring(base) + L"io-test-" + std::to_wstring(attempt);
    if (CreateDirectoryW(path.c_str(), nullptr)) return narrow(path);
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create a temporary directory");
  }
}

LoopbackServer::LoopbackServer() : directory_(makeTemporaryDirectory()), process_(std::make_unique<Process>()) {
  std::wstring command = L"\"" + dosPathOf(LOOPBACK_HTTP_SERVER) + L"\" \"" + widen(unixPathOf(directory_)) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
  if (!started) throw std::runtime_error("cannot start the loopback server");
  CloseHandle(info.hThread);
  process_->process = info.hProcess;
#else
struct LoopbackServer::Process {
  pid_t pid = -1;
  ~Process() {
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
};

std::string fakeInterpreterPath() { return FAKE_INTERPRETER; }

std::string makeTemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "io-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
  return pattern;
}

LoopbackServer::LoopbackServer() : directory_(makeTemporaryDirectory()), process_(std::make_unique<Process>()) {
  std::string program = LOOPBACK_HTTP_SERVER;
  char* argv[] = {program.data(), directory_.data(), nullptr};
  int status = posix_spawn(&process_->pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (status != 0) throw std::runtime_error("cannot start the loopback server");
#endif
  const std::string portsFile = directory_ + "/ports.json";
  for (int waited = 0; !std::filesystem::exists(std::filesystem::u8path(portsFile)); waited += 20) {
    if (waited > 20000) throw std::runtime_error("the loopback server did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  nlohmann::json ports = nlohmann::json::parse(readFile(portsFile));
  http_ = ports["http"];
  other_ = ports["other"];
  https_ = ports["https"];
  garbage_ = ports["garbage"];
  silent_ = ports["silent"];
  trickle_ = ports["trickle"];
  trusted_ = ports["trusted"];
  expired_ = ports["expired"];
  wrongName_ = ports["wrongName"];
}

LoopbackServer::~LoopbackServer() {
  std::ofstream(std::filesystem::u8path(directory_ + "/stop")).put('\n');
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::u8path(directory_), ignored);
}

std::vector<nlohmann::json> LoopbackServer::log() const {
  std::vector<nlohmann::json> entries;
  std::string text = readFile(directory_ + "/requests.jsonl");
  text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);  // a line still being written
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) entries.push_back(nlohmann::json::parse(line));
  }
  return entries;
}

std::vector<nlohmann::json> LoopbackServer::requests() const {
  std::vector<nlohmann::json> out;
  for (auto& entry : log()) {
    if (entry["event"] == "request") out.push_back(std::move(entry));
  }
  return out;
}

bool LoopbackServer::waitForLog(const std::function<bool(const std::vector<nlohmann::json>&)>& done,
                                std::chrono::milliseconds limit) const {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done(log())) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace engine::io::testing

namespace engine::io::testing {

namespace {

// Starts a program of the host (a Unix program under Wine) with its arguments; no waiting.
void startHostProgram(const std::vector<std::string>& arguments) {
#ifdef _WIN32
  std::wstring command;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    command += (i ? L" \"" : L"\"") + (i ? widen(arguments[i]) : dosPathOf(arguments[i])) + L"\"";
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    throw std::runtime_error("cannot start " + arguments[0]);
  }
  // Wine gives no handle to a Unix program; there is nothing to close then.
  if (info.hThread) CloseHandle(info.hThread);
  if (info.hProcess) CloseHandle(info.hProcess);
#else
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + arguments[0]);
  }
  // Reaped by a thread of its own, so that no zombie stays behind it.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
#endif
}

}  // namespace

std::string hostPathOf(const std::string& path) {
#ifdef _WIN32
  return unixPathOf(path);
#else
  return path;
#endif
}

LoopbackProxy::LoopbackProxy(const std::vector<std::string>& options) : directory_(makeTemporaryDirectory()) {
  std::vector<std::string> arguments{TARVIK_PYTHON3, LOOPBACK_PROXY_SCRIPT, hostPathOf(directory_)};
  for (const std::string& option : options) arguments.push_back(option);
  startHostProgram(arguments);
  const std::string portFile = directory_ + "/proxy.json";
  for (int waited = 0; !std::filesystem::exists(std::filesystem::u8path(portFile)); waited += 20) {
    if (waited > 20000) throw std::runtime_error("the loopback proxy did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  port_ = nlohmann::json::parse(readFile(portFile))["port"];
}

LoopbackProxy::~LoopbackProxy() {
  std::ofstream(std::filesystem::u8path(directory_ + "/stop")).put('\n');
  // The proxy sees its stop file within a tenth of a second; its files go after it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::u8path(directory_), ignored);
}

std::vector<nlohmann::json> LoopbackProxy::log() const {
  std::vector<nlohmann::json> entries;
  std::istringstream lines(readFile(directory_ + "/proxy.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) entries.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return entries;
}

}  // namespace engine::io::testing
