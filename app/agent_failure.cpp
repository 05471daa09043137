#include "agent_failure.h"

#include <exception>

namespace tarvik {

std::string failureKind(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const engine::Failure& failure) {
    return std::string(failure.kind());
  } catch (...) {
    // Outside our own failures (an allocation, an encoder's error): a name of the type's
    // family, never the text, which may carry details.
    return "Exception";
  }
}

}  // namespace tarvik
