// The failures that the agent's own actions raise (a missing token, a status the workspace
// refused), as opposed to those of the platform's services. They share one kind, so the screen
// says the same for each and no detail such as a status code reaches it.
#pragma once

#include <failure.h>

#include <exception>
#include <string>
#include <string_view>

namespace tarvik {

class AgentFailure : public engine::Failure {
 public:
  explicit AgentFailure(const std::string& message) : Failure("AgentException", message) {}
};

// The French words that name a failure's type for the user, from the type's stable kind
// ("SocketException" → "connexion impossible"). A kind without words of its own gets a general
// name: the user never reads a programmer's type name.
std::string_view frenchKindName(std::string_view kind);

// The French name of the type of whatever an action caught, never its text.
std::string failureKind(std::exception_ptr error);

}  // namespace tarvik
