// HttpLimits: the time limits within which the HTTP client ends every exchange by itself, on
// both transports. A caller's own time limit (withTimeout) only ends its wait; these end the
// exchange, its thread and its connection, so that a server that never answers, or one that
// trickles a byte now and then, cannot hold them for ever.
//
// - resolve, connect: finding the host's address and making the TCP connection (curl has one
//   limit for both: their sum);
// - send, receive: how long one write or one read may stall (curl: the transfer may stay below
//   one byte per second for this long, whole seconds, at least one);
// - total: the whole exchange, redirects included, from the first byte sent to the last read.
//
// Passing any of them fails the exchange with HttpTimeoutFailure ("TimeoutException").
#pragma once

#include <chrono>

namespace engine::io {

struct HttpLimits {
  std::chrono::milliseconds resolve{std::chrono::seconds(10)};
  std::chrono::milliseconds connect{std::chrono::seconds(10)};
  std::chrono::milliseconds send{std::chrono::seconds(30)};
  std::chrono::milliseconds receive{std::chrono::seconds(30)};
  std::chrono::milliseconds total{std::chrono::seconds(60)};
};

}  // namespace engine::io
