// The failures that the agent's own actions raise (a missing token, a status the workspace
// refused), as opposed to those of the platform's services. They share one kind, so the screen
// says the same for each and no detail such as a status code reaches it.
#pragma once

#include <failure.h>

#include <exception>
#include <string>

namespace tarvik {

class AgentFailure : public engine::Failure {
 public:
  explicit AgentFailure(const std::string& message) : Failure("AgentException", message) {}
};

// The kind to show for whatever an action caught: a Failure's own kind, else a general one.
std::string failureKind(std::exception_ptr error);

}  // namespace tarvik
