// Platform services benchmarks, each beside the baseline it is judged against in the same run:
//
// - a loopback POST through the HTTP client (coroutine API on a headless loop, so the exchange
//   thread and the hand-back to the loop are included) against the same request made by curl's
//   command-line tool; the blocking exchange alone is shown too;
// - starting a child that exits at once and collecting its output and exit code through
//   ChildProcess against posix_spawn and waitpid alone;
// - a child that prints 100 MB: throughput, and how much the peak resident memory grows
//   (it should not grow by anything like the output's size, since only the tail is kept).
//
// All are timed in real time: the work happens in other threads and processes.
#include <headless/headless_loop.h>
#include <io/child_process.h>
#include <io/http_client.h>
#include <io/testing/loopback_server.h>
#include <io/testing/run_to_end.h>
#include "allocation_counter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <memory>

extern char** environ;

namespace {

using engine::io::ChildProcess;
using engine::io::HttpRequest;
using engine::io::HttpResponse;
using engine::io::testing::LoopbackServer;
using engine::io::testing::runToEnd;

LoopbackServer& server() {
  // One server for the whole benchmark program: starting it is not what is measured.
  static LoopbackServer instance;
  return instance;
}

const std::string kBody = [] {
  std::string body =
      R"({"deviceId":"windows-desk-42","platform":"Windows","region":"default","authorized":true,"checks":[)";
  for (int i = 0; i < 5; ++i) {
    if (i) body += ",";
    body += R"({"name":"Contrôle )" + std::to_string(i) + R"(","value":"Préparé","ok":true,"detail":"Lecture seule"})";
  }
  return body + "]}";
}();

HttpRequest registration() {
  return HttpRequest{"POST",
                     server().url("/api/agent/register"),
                     {{"content-type", "application/json"}, {"authorization", "Bearer benchmark-token"}},
                     kBody};
}

void reportAllocations(benchmark::State& state, std::size_t before) {
  state.counters["allocs/iter"] =
      benchmark::Counter(double(bench::allocationCount() - before) / double(state.iterations()));
}

int spawnAndWait(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (status != 0) return -1;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_HttpPost_Client(benchmark::State& state) {
  server();  // started before the clock runs
  engine::headless::HeadlessLoop h;
  std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    auto outcome = runToEnd(h, engine::io::sendHttpRequest(registration()));
    if (!outcome.value || outcome.value->status != 200) state.SkipWithError(outcome.message().c_str());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_HttpPost_Client)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_HttpPost_BlockingExchange(benchmark::State& state) {
  const HttpRequest request = registration();
  for (auto _ : state) {
    HttpResponse response = engine::io::sendHttpRequestBlocking(request);
    if (response.status != 200) state.SkipWithError("unexpected status");
  }
}
BENCHMARK(BM_HttpPost_BlockingExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_HttpPost_CurlCommandLine(benchmark::State& state) {
  const HttpRequest request = registration();
  const std::vector<std::string> command = {"curl",
                                            "-s",
                                            "-o",
                                            "/dev/null",
                                            "-X",
                                            "POST",
                                            "-H",
                                            "content-type: application/json",
                                            "-H",
                                            "authorization: Bearer benchmark-token",
                                            "--data-binary",
                                            kBody,
                                            request.url};
  for (auto _ : state) {
    if (spawnAndWait(command) != 0) state.SkipWithError("curl failed");
  }
}
BENCHMARK(BM_HttpPost_CurlCommandLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

engine::Task<int> startAndReap(std::string program, engine::io::Environment environment) {
  ChildProcess child = co_await ChildProcess::start(std::move(program), {}, std::move(environment));
  (void)co_await child.standardOutput();
  (void)co_await child.standardError();
  co_return co_await child.exitCode();
}

void BM_ChildProcess_StartAndReap(benchmark::State& state) {
  engine::headless::HeadlessLoop h;
  std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    auto outcome = runToEnd(h, startAndReap("true", {}));
    if (!outcome.value || *outcome.value != 0) state.SkipWithError("the child failed");
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_ChildProcess_StartAndReap)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PosixSpawnAlone(benchmark::State& state) {
  for (auto _ : state) {
    if (spawnAndWait({"true"}) != 0) state.SkipWithError("the child failed");
  }
}
BENCHMARK(BM_PosixSpawnAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ChildProcess_Prints100MB(benchmark::State& state) {
  engine::headless::HeadlessLoop h;
  const long before = peakResidentKiB();
  const std::uint64_t flood = 100ull * 1024 * 1024;
  for (auto _ : state) {
    auto outcome = runToEnd(h, startAndReap(engine::io::testing::fakeInterpreterPath(),
                                            {{"FAKE_INTERPRETER_FLOOD", std::to_string(flood)}}));
    if (!outcome.value || *outcome.value != 0) state.SkipWithError("the child failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * flood));
  state.counters["peakRSSGrowthKiB"] = benchmark::Counter(double(peakResidentKiB() - before));
}
BENCHMARK(BM_ChildProcess_Prints100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
