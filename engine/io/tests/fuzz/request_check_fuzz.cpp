// What is handed to the network or to a child process never carries a line break or a NUL that
// the caller did not mean: the HTTP request check (http_request_check.h) and the process
// arguments check (process_arguments_check.h) accept exactly what a model written from their
// rules accepts, refuse only with their own failure type, and what they accept goes on the wire
// or to the system as it was written.
#include <base/testing/fuzz_check.h>
#include <base/utf8.h>
#include <io/http_failure.h>
#include <io/http_request_check.h>
#include <io/process_arguments_check.h>
#include <io/process_start_failure.h>
#include <io/url.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>

namespace {

using namespace engine::io;

bool holdsAny(std::string_view text, std::string_view bytes) {
  return text.find_first_of(bytes) != std::string_view::npos;
}

const std::string_view kBreaks("\r\n\0", 3);

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool isTokenModel(std::string_view s) {
  const std::string_view punctuation = "!#$%&'*+-.^_`|~";
  return !s.empty() && std::all_of(s.begin(), s.end(), [&](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           punctuation.find(c) != std::string_view::npos;
  });
}

std::string text(FuzzedDataProvider& input, std::initializer_list<const char*> usual, std::size_t maxLength) {
  if (input.ConsumeBool()) return *(usual.begin() + input.ConsumeIntegralInRange<std::size_t>(0, usual.size() - 1));
  return input.ConsumeRandomLengthString(maxLength);
}

void checkHttpRequest(FuzzedDataProvider& input) {
  HttpRequest request;
  request.method = text(input, {"GET", "POST", "HEAD", "G\rET", "GET /x HTTP/1.1\r\n"}, 20);
  request.url =
      text(input, {"http://127.0.0.1:8080/api", "https://[::1]/x?y=1"}, 1) + input.ConsumeRandomLengthString(60);
  for (int n = input.ConsumeIntegralInRange(0, 5); n > 0; --n) {
    std::string name = text(input, {"Authorization", "X-Id", "HOST", "Content-Length", "transfer-encoding"}, 20);
    std::string value = input.ConsumeRandomLengthString(60);
    request.headers.emplace_back(std::move(name), std::move(value));
  }
  request.body = input.ConsumeRandomLengthString(30);

  bool acceptable = isTokenModel(request.method);
  for (const auto& [name, value] : request.headers) {
    const std::string owned = lower(name);
    acceptable = acceptable && isTokenModel(name) && !holdsAny(value, kBreaks) &&
                 !engine::base::findInvalidUtf8(value) && owned != "host" && owned != "content-length" &&
                 owned != "transfer-encoding";
  }
  bool urlParses = true;
  try {
    parseUrl(request.url);
  } catch (const HttpArgumentFailure&) {
    urlParses = false;
  }

  try {
    const PreparedRequest prepared = prepareHttpRequest(request);
    FUZZ_CHECK(acceptable && urlParses);
    // The request line, Host and every header line as the transports write them.
    const std::string wire =
        prepared.method + " " + prepared.url.target + " HTTP/1.1\r\nHost: " + prepared.url.hostForUrl() + "\r\n";
    FUZZ_CHECK(wire.find('\0') == std::string::npos);
    FUZZ_CHECK(std::count(wire.begin(), wire.end(), '\n') == 2 && std::count(wire.begin(), wire.end(), '\r') == 2);
    FUZZ_CHECK(std::count(wire.begin(), wire.end(), ' ') == 3);
    FUZZ_CHECK(prepared.headers == request.headers && prepared.body == request.body);
    for (const auto& [name, value] : prepared.headers) FUZZ_CHECK(!holdsAny(name + ": " + value, kBreaks));
  } catch (const HttpArgumentFailure&) {
    FUZZ_CHECK(!acceptable || !urlParses);
  }
}

void checkProcess(FuzzedDataProvider& input) {
  const std::string program = input.ConsumeRandomLengthString(30);
  std::vector<std::string> arguments;
  for (int n = input.ConsumeIntegralInRange(0, 4); n > 0; --n) arguments.push_back(input.ConsumeRandomLengthString(30));
  Environment environment;
  for (int n = input.ConsumeIntegralInRange(0, 3); n > 0; --n) {
    std::string name = input.ConsumeRandomLengthString(12);
    environment[std::move(name)] = input.ConsumeRandomLengthString(20);
  }

  const std::string_view nul("\0", 1);
  bool acceptable = !program.empty() && !holdsAny(program, nul);
  for (const std::string& argument : arguments) acceptable = acceptable && !holdsAny(argument, nul);
  for (const auto& [name, value] : environment) {
    // A leading "=" is a drive's current directory ("=C:"), read whole as Windows reads it.
    const bool separatorInName = name.find('=', 1) != std::string::npos;
    acceptable = acceptable && !name.empty() && !holdsAny(name, nul) && !separatorInName && !holdsAny(value, nul);
  }
  try {
    checkProcessArguments(program, arguments, environment);
    FUZZ_CHECK(acceptable);
  } catch (const ProcessArgumentFailure&) {
    FUZZ_CHECK(!acceptable);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    checkHttpRequest(input);
  } else {
    checkProcess(input);
  }
  return 0;
}
