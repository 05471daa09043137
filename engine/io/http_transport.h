// HttpTransport: the platform side of one exchange (libcurl or WinHTTP). It owns the client
// (a curl easy handle, a WinHTTP session) for the exchange's life, so that connections can be
// reused across the hops of a redirect chain and are all closed when it is destroyed.
//
// Internal to engine/io: the redirect loop and the checks live in http_client.cpp.
#pragma once

#include "redirect_policy.h"

#include <memory>

namespace engine::io {

class HttpTransport {
 public:
  HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;
  ~HttpTransport();

  // Sends one request, reads the whole response and reports its status and Location.
  // Throws the failures of http_failure.h.
  HopResponse perform(const PreparedRequest& request);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::io
