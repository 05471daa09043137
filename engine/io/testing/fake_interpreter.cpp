// fake_interpreter: a stand-in for a script interpreter in tests of child processes.
//
// It records what it was given and behaves as the test's environment variables say, so a test
// sees exactly what arrived in a real child (its C runtime's argument parsing included):
//
//   FAKE_INTERPRETER_RECORD=<path>   write {"arguments": [...], "environment": {...}} as JSON
//   FAKE_INTERPRETER_STDOUT=<text>   printed on standard output (after any flood, below)
//   FAKE_INTERPRETER_STDERR=<text>   printed on standard error
//   FAKE_INTERPRETER_STDOUT_HEX=<hex> bytes printed on standard output, for malformed text
//   FAKE_INTERPRETER_STDERR_HEX=<hex> bytes printed on standard error
//   FAKE_INTERPRETER_FLOOD=<bytes>   that many bytes of numbered lines on standard output first
//   FAKE_INTERPRETER_WRITE_FILE=<path> write "written by the fake" into that file (a report)
//   FAKE_INTERPRETER_SLEEP_MS=<ms>   sleep before exiting
//   FAKE_INTERPRETER_EXIT=<code>     the exit code (default 0)
//   FAKE_INTERPRETER_EMPTY_WRITE=1   first of all, one write of zero bytes on standard output
//   FAKE_INTERPRETER_GRANDCHILD_SLEEP_MS=<ms>  start a copy of itself that inherits both output
//                                    streams and sleeps that long, and leave it running
//
// Each variable may be given for one program name alone, NAME_FOR_<program> (the file name without
// its directory and ".exe"), which wins over NAME: copies of the fake under several names, in one
// environment, then behave differently ("py" the Store's stub, "python" a working interpreter).
//
// The arguments are recorded without the program name (argv[0]); text is UTF-8.
#include <base/utf16.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <spawn.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

#ifdef _WIN32
std::string toUtf8(const wchar_t* text) { return engine::base::wideToUtf8(text).text; }
#endif

std::map<std::string, std::string> readEnvironment() {
  std::map<std::string, std::string> environment;
  auto add = [&](const std::string& entry) {
    // Windows keeps per-drive directories as "=C:=C:\..." entries, recorded under "=C:".
    std::size_t equals = entry.find('=', 1);
    if (equals != std::string::npos) environment[entry.substr(0, equals)] = entry.substr(equals + 1);
  };
#ifdef _WIN32
  wchar_t* block = GetEnvironmentStringsW();
  for (wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) add(toUtf8(entry));
  FreeEnvironmentStringsW(block);
#else
  for (char** entry = environ; *entry; ++entry) add(*entry);
#endif
  return environment;
}

// The name this copy was started under, as argv[0] gives it (a symbolic link keeps its own name).
std::string programName;

std::string nameOfProgram(std::string path) {
  path = path.substr(path.find_last_of("\\/") + 1);
  if (path.size() > 4) {
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".exe") path.resize(path.size() - 4);
  }
  return path;
}

std::optional<std::string> variable(const std::map<std::string, std::string>& environment, const std::string& name) {
  auto found = environment.find(name + "_FOR_" + programName);
  if (found != environment.end()) return found->second;
  found = environment.find(name);
  if (found == environment.end()) return std::nullopt;
  return found->second;
}

void writeAll(std::FILE* stream, const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

void writeNothing() {
#ifdef _WIN32
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "", 0, &written, nullptr);
#else
  (void)::write(1, "", 0);
#endif
}

// The grandchild inherits this process's standard handles, as a subprocess usually does.
void startSleepingCopy(const std::string& milliseconds) {
#ifdef _WIN32
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\"";
  std::wstring block = L"FAKE_INTERPRETER_SLEEP_MS=" + std::wstring(milliseconds.begin(), milliseconds.end());
  block.push_back(L'\0');
  block.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  if (CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                     block.data(), nullptr, &startup, &info)) {
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
#else
  std::string self = "/proc/self/exe";
  std::string variable = "FAKE_INTERPRETER_SLEEP_MS=" + milliseconds;
  char* argv[] = {self.data(), nullptr};
  char* envp[] = {variable.data(), nullptr};
  pid_t pid = 0;
  posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp);
#endif
}

int run(const std::vector<std::string>& arguments) {
#ifdef _WIN32
  // Binary mode: the bytes a test asks for are the bytes that come out, without CR added.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  const auto environment = readEnvironment();
  if (variable(environment, "FAKE_INTERPRETER_EMPTY_WRITE")) writeNothing();
  if (auto sleep = variable(environment, "FAKE_INTERPRETER_GRANDCHILD_SLEEP_MS")) startSleepingCopy(*sleep);
  if (auto path = variable(environment, "FAKE_INTERPRETER_RECORD")) {
    nlohmann::ordered_json record;
    record["arguments"] = arguments;
    record["environment"] = environment;
    std::ofstream(*path, std::ios::binary) << record.dump();
  }
  if (auto path = variable(environment, "FAKE_INTERPRETER_WRITE_FILE")) {
    std::ofstream(*path, std::ios::binary) << "written by the fake";
  }
  if (auto flood = variable(environment, "FAKE_INTERPRETER_FLOOD")) {
    unsigned long long remaining = std::stoull(*flood);
    std::string block;
    for (int line = 0; block.size() < 64 * 1024; ++line) block += "line " + std::to_string(line) + " of the flood\n";
    while (remaining > 0) {
      std::size_t count = remaining < block.size() ? static_cast<std::size_t>(remaining) : block.size();
      std::fwrite(block.data(), 1, count, stdout);
      remaining -= count;
    }
    std::fflush(stdout);
  }
  if (auto text = variable(environment, "FAKE_INTERPRETER_STDOUT")) writeAll(stdout, *text);
  if (auto hex = variable(environment, "FAKE_INTERPRETER_STDOUT_HEX")) writeAll(stdout, fromHex(*hex));
  if (auto text = variable(environment, "FAKE_INTERPRETER_STDERR")) writeAll(stderr, *text);
  if (auto hex = variable(environment, "FAKE_INTERPRETER_STDERR_HEX")) writeAll(stderr, fromHex(*hex));
  if (auto sleep = variable(environment, "FAKE_INTERPRETER_SLEEP_MS")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoll(*sleep)));
  }
  auto code = variable(environment, "FAKE_INTERPRETER_EXIT");
  return code ? std::stoi(*code) : 0;
}

}  // namespace

#ifdef _WIN32
// wmain: the C runtime splits the command line into UTF-16 arguments, which is exactly the
// parsing that argument quoting has to satisfy.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(toUtf8(argv[i]));
  if (argc > 0) programName = nameOfProgram(toUtf8(argv[0]));
  return run(arguments);
}
#else
int main(int argc, char** argv) {
  if (argc > 0) programName = nameOfProgram(argv[0]);
  return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
