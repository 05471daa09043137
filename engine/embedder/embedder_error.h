// The one failure kind of engine creation: its text is the one-line diagnostic that the C API
// writes to standard error before returning null.
#pragma once

#include <stdexcept>

namespace engine::embedder {

class EmbedderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine::embedder
