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

enum class AgentFailureKind {
  Agent,               // the token is missing, or the workspace refused the registration
  UnfollowedRedirect,  // the registration ended on a redirect that was not followed
  Cleartext,           // plain http to a host other than this machine
  AgentToken,          // a token that is not visible ASCII
};

// The kind's stable name ("AgentException"), for diagnostics; static text.
std::string_view kindName(AgentFailureKind kind) noexcept;

using AgentKindedFailure = engine::KindedFailure<AgentFailureKind>;

class AgentFailure : public AgentKindedFailure {
 public:
  explicit AgentFailure(const std::string& message) : AgentKindedFailure(AgentFailureKind::Agent, message) {}
};

// The registration ended on a redirect that the HTTP client did not follow (refused, unusable,
// one too many): the request never reached a register endpoint, whatever the 3xx status says.
class UnfollowedRedirectFailure : public AgentKindedFailure {
 public:
  explicit UnfollowedRedirectFailure(const std::string& message)
      : AgentKindedFailure(AgentFailureKind::UnfollowedRedirect, message) {}
};

// Plain http to a host other than this machine would carry the token in the clear: refused
// before anything is sent.
class CleartextFailure : public AgentKindedFailure {
 public:
  explicit CleartextFailure(const std::string& message) : AgentKindedFailure(AgentFailureKind::Cleartext, message) {}
};

// A token that is not visible ASCII (agent_token.h): refused before anything is sent.
class AgentTokenFailure : public AgentKindedFailure {
 public:
  explicit AgentTokenFailure(const std::string& message) : AgentKindedFailure(AgentFailureKind::AgentToken, message) {}
};

// The French words that name a failure's kind for the user (Connection → "connexion
// impossible"). Each kind has words of its own: the switches that choose them have no default,
// so a kind added without words does not compile.
std::string_view frenchKindName(engine::FailureKind kind) noexcept;
std::string_view frenchKindName(AgentFailureKind kind) noexcept;

// The French name of the type of whatever an action caught, never its text. What is of neither
// enumeration (an allocation, an encoder's error) gets a general name: the user never reads a
// programmer's type name.
std::string failureKind(std::exception_ptr error);

}  // namespace tarvik
