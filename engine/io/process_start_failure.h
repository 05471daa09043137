// The failure of starting a child process: the program was not found, could not be executed,
// or its command line or environment could not be formed. Kind "ProcessException".
#pragma once

#include "failure.h"

namespace engine::io {

class ProcessStartFailure : public Failure {
 public:
  explicit ProcessStartFailure(const std::string& message) : Failure("ProcessException", message) {}
};

}  // namespace engine::io
