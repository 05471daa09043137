// The failures that the agent's own actions raise, as opposed to those of the platform's
// services. A missing token and a status the workspace refused share one kind (AgentFailure), so
// the screen says the same for each and no detail such as a status code reaches it; the others
// each name a cause of their own, which the user can act on.
#pragma once

#include <runtime/failure.h>

#include <exception>
#include <string>
#include <string_view>

namespace tarvik {

class AgentFailure : public engine::Failure {
 public:
  explicit AgentFailure(const std::string& message) : Failure("AgentException", message) {}
};

// The registration ended on a redirect that the HTTP client did not follow (refused, unusable,
// one too many): the request never reached a register endpoint, whatever the 3xx status says.
class UnfollowedRedirectFailure : public engine::Failure {
 public:
  explicit UnfollowedRedirectFailure(const std::string& message) : Failure("RedirectException", message) {}
};

// Plain http to a host other than this machine would carry the token in the clear: refused
// before anything is sent.
class CleartextFailure : public engine::Failure {
 public:
  explicit CleartextFailure(const std::string& message) : Failure("CleartextException", message) {}
};

// A token that is not visible ASCII (agent_token.h): refused before anything is sent.
class AgentTokenFailure : public engine::Failure {
 public:
  explicit AgentTokenFailure(const std::string& message) : Failure("AgentTokenException", message) {}
};

// The French words that name a failure's type for the user, from the type's stable kind
// ("SocketException" → "connexion impossible"). A kind without words of its own gets a general
// name: the user never reads a programmer's type name.
std::string_view frenchKindName(std::string_view kind);

// The French name of the type of whatever an action caught, never its text.
std::string failureKind(std::exception_ptr error);

}  // namespace tarvik
