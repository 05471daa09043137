// sync_control.exe: the control for the sync soak (sync_soak.sh). It registers with the local
// workspace again and again through the same WinHTTP calls, in the same order and with the same
// options, as the agent's Windows transport makes for one synchronisation, on the same threads:
// each exchange on a thread of its own that is left to end by itself (as runOnThread does), a
// watchdog thread per request, and a session, a connection and a request per exchange. No
// engine, no agent: whatever memory this grows by per exchange is the system's.
//   sync_control.exe URL TOKEN WARM_UP EXCHANGES [--no-watchdog] [--same-thread] [--no-http]
// --no-watchdog and --same-thread leave out those threads; --no-http keeps the threads and
// makes no WinHTTP call, which tells the threads' share from WinHTTP's. URL is the workspace's
// (http://127.0.0.1:PORT). Prints the process's anonymous resident memory (read from /proc
// through Wine's Z: drive) after the warm-up and after the exchanges, and the bytes held in the
// busy blocks of each heap of the process.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct Handle {
  HINTERNET value;
  explicit Handle(HINTERNET h) : value(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (value) WinHttpCloseHandle(value);
  }
};

// As the transport's: a thread per request that waits for the end of the exchange or its deadline.
class Watchdog {
 public:
  explicit Watchdog(bool enabled) {
    if (enabled) thread_ = std::thread([this] { watch(); });
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::seconds(12), [this] { return stopping_; });
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

void setOption(HINTERNET handle, DWORD option, DWORD value) { WinHttpSetOption(handle, option, &value, sizeof value); }

void CALLBACK onSecureFailure(HINTERNET, DWORD_PTR, DWORD, LPVOID, DWORD) {}

// One registration, call for call as the transport makes it for a plain-http loopback URL.
struct Options {
  bool watchdog = true;
  bool ownThread = true;
  bool http = true;
};

bool exchange(const std::wstring& host, INTERNET_PORT port, const std::wstring& token, bool watchdog) {
  Handle session(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session.value) return false;
  Handle connection(WinHttpConnect(session.value, host.c_str(), port, 0));
  if (!connection.value) return false;
  Handle request(WinHttpOpenRequest(connection.value, L"POST", L"/api/agent/register", nullptr, WINHTTP_NO_REFERER,
                                    WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY));
  if (!request.value) return false;
  setOption(request.value, WINHTTP_OPTION_REDIRECT_POLICY, WINHTTP_OPTION_REDIRECT_POLICY_NEVER);
  setOption(request.value, WINHTTP_OPTION_DISABLE_FEATURE,
            WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_KEEP_ALIVE);
  DWORD secureFailure = 0;
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&secureFailure);
  WinHttpSetOption(request.value, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
  WinHttpSetStatusCallback(request.value, onSecureFailure, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);
  WinHttpSetTimeouts(request.value, 10000, 10000, 10000, 10000);
  setOption(request.value, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, 12000);
  const std::wstring headers = L"content-type: application/json\r\nauthorization: Bearer " + token + L"\r\n";
  WinHttpAddRequestHeaders(request.value, headers.c_str(), static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD);
  std::string body = R"({"deviceId":"control","platform":"Windows","region":"default","authorized":true,"checks":[]})";
  const DWORD length = static_cast<DWORD>(body.size());
  Watchdog watching(watchdog);
  if (!WinHttpSendRequest(request.value, WINHTTP_NO_ADDITIONAL_HEADERS, 0, body.data(), length, length, 0)) {
    return false;
  }
  if (!WinHttpReceiveResponse(request.value, nullptr)) return false;
  DWORD status = 0, size = sizeof status;
  WinHttpQueryHeaders(request.value, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  DWORD locationSize = 0;
  WinHttpQueryHeaders(request.value, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &locationSize, WINHTTP_NO_HEADER_INDEX);
  DWORD announced = 0;
  size = sizeof announced;
  WinHttpQueryHeaders(request.value, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &announced, &size, WINHTTP_NO_HEADER_INDEX);
  char buffer[16 * 1024];
  while (true) {
    DWORD available = 0, read = 0;
    if (!WinHttpQueryDataAvailable(request.value, &available)) return false;
    if (available > 0 && !WinHttpReadData(request.value, buffer, std::min<DWORD>(available, sizeof buffer), &read)) {
      return false;
    }
    if (read == 0) break;
  }
  return status == 200;
}

// One exchange as the agent runs it: on a detached thread that hands its result back.
bool exchangeAsTheAgent(const std::wstring& host, INTERNET_PORT port, const std::wstring& token,
                        const Options& options) {
  const auto work = [&] {
    if (!options.http) {
      Watchdog watching(options.watchdog);
      return true;
    }
    return exchange(host, port, token, options.watchdog);
  };
  if (!options.ownThread) return work();
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false, succeeded = false;
  std::thread([&] {
    const bool result = work();
    std::lock_guard lock(mutex);
    succeeded = result;
    finished = true;
    done.notify_one();
  }).detach();
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return finished; });
  return succeeded;
}

long long anonymousBytes() {
  std::ifstream status("Z:\\proc\\self\\status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssAnon:", 0) == 0) return std::atoll(line.c_str() + 8) * 1024;
  }
  return -1;
}

// Which heap is whose: the process's, or that of one C runtime (ours is msvcrt; Wine's own DLLs
// use ucrtbase).
std::string heapOwner(HANDLE heap) {
  if (heap == GetProcessHeap()) return "process";
  for (const wchar_t* runtime : {L"msvcrt.dll", L"ucrtbase.dll"}) {
    HMODULE module = GetModuleHandleW(runtime);
    FARPROC handleOf = module ? GetProcAddress(module, "_get_heap_handle") : nullptr;
    if (handleOf &&
        reinterpret_cast<HANDLE>(reinterpret_cast<intptr_t (*)()>(reinterpret_cast<void*>(handleOf))()) == heap) {
      return runtime == std::wstring(L"msvcrt.dll") ? "msvcrt" : "ucrtbase";
    }
  }
  return "other";
}

// The bytes in the busy blocks of every heap of the process, in the order the process holds them.
std::string heapBusyBytes() {
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  std::string text;
  for (DWORD h = 0; h < count && h < 64; ++h) {
    unsigned long long busy = 0;
    PROCESS_HEAP_ENTRY entry{};
    HeapLock(heaps[h]);
    while (HeapWalk(heaps[h], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
    }
    HeapUnlock(heaps[h]);
    text += " " + heapOwner(heaps[h]) + " " + std::to_string(busy);
  }
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: sync_control.exe URL TOKEN WARM_UP EXCHANGES [--no-watchdog] [--same-thread] [--no-http]\n");
    return 2;
  }
  const std::wstring url = argv[1];
  const std::wstring token = argv[2];
  const int warmup = std::wcstol(argv[3], nullptr, 10);
  const int exchanges = std::wcstol(argv[4], nullptr, 10);
  Options options;
  std::string variant;
  for (int i = 5; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--no-watchdog") == 0) options.watchdog = false;
    if (std::wcscmp(argv[i], L"--same-thread") == 0) options.ownThread = false;
    if (std::wcscmp(argv[i], L"--no-http") == 0) options.http = false;
  }
  if (!options.watchdog) variant += " without the watchdog thread";
  if (!options.ownThread) variant += " on the main thread";
  if (!options.http) variant += " without WinHTTP";
  const std::wstring prefix = L"http://";
  const std::wstring rest = url.rfind(prefix, 0) == 0 ? url.substr(prefix.size()) : url;
  const std::size_t colon = rest.find(L':');
  const std::wstring host = rest.substr(0, colon);
  const auto port =
      static_cast<INTERNET_PORT>(colon == std::wstring::npos ? 80 : std::wcstol(rest.c_str() + colon + 1, nullptr, 10));
  int failed = 0;
  for (int i = 0; i < warmup; ++i) {
    failed += !exchangeAsTheAgent(host, port, token, options);
    Sleep(100);
  }
  Sleep(2000);
  const long long before = anonymousBytes();
  const std::string heapsBefore = heapBusyBytes();
  for (int i = 0; i < exchanges; ++i) {
    failed += !exchangeAsTheAgent(host, port, token, options);
    Sleep(100);  // the agent takes about a second per sync: the threads have ended before the next
  }
  Sleep(2000);
  const long long after = anonymousBytes();
  const std::string heapsAfter = heapBusyBytes();
  std::printf(
      "control%s: anonymous memory: %lld B after the warm-up of %d exchanges, %lld B after %d more: %lld B, "
      "%.1f B per exchange (%d failed)\n",
      variant.c_str(), before, warmup, after, exchanges, after - before,
      static_cast<double>(after - before) / exchanges, failed);
  std::printf("busy bytes per heap, before:%s\n                     after: %s\n", heapsBefore.c_str(),
              heapsAfter.c_str());
  return failed == 0 ? 0 : 1;
}
