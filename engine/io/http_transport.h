// HttpTransport: the platform side of one exchange (libcurl or WinHTTP). It owns the client
// (a curl easy handle, a WinHTTP session) for the exchange's life, so that connections can be
// reused across the hops of a redirect chain and are all closed when it is destroyed.
//
// It also keeps the exchange's limits (http_limits.h): the total runs from its construction
// over every hop.
//
// Internal to engine/io: the redirect loop and the checks live in http_client.cpp.
#pragma once

#include <io/http_failure.h>
#include <io/http_limits.h>
#include <io/redirect_policy.h>

#include <chrono>
#include <memory>

namespace engine::io {

// The end of an exchange's total limit, and what is left of it for the next step.
class ExchangeDeadline {
 public:
  explicit ExchangeDeadline(std::chrono::milliseconds total) : end_(std::chrono::steady_clock::now() + total) {}

  // What is left, in whole milliseconds; throws HttpTimeoutFailure once nothing is.
  std::chrono::milliseconds remaining() const {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw HttpTimeoutFailure("the exchange's total time limit passed");
    return left;
  }
  std::chrono::steady_clock::time_point end() const { return end_; }

 private:
  std::chrono::steady_clock::time_point end_;
};

class HttpTransport {
 public:
  explicit HttpTransport(const HttpLimits& limits);
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;
  ~HttpTransport();

  // Sends one request, reads the whole response and reports its status and Location (the
  // header's bytes as they came). Throws the failures of http_failure.h.
  HopResponse perform(const PreparedRequest& request);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::io
