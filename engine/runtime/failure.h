// The failure type that every asynchronous action may raise. The screen shows words for a
// failure's kind, a value of an enumeration that names its type, and never its message, which
// may carry details (addresses, system texts) meant for diagnostics only.
#pragma once

#include <runtime/failure_kind.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// What every failure has, whichever layer's enumeration its kind is of: catch it to log a
// failure or to let any failure pass; to choose words for the user, catch the KindedFailure of
// the enumeration and switch on its kind.
class Failure : public std::runtime_error {
 public:
  // The kind's stable name, for diagnostics.
  std::string_view kindName() const noexcept { return kindName_; }

 private:
  // Only through KindedFailure: a kind is always a value of an enumeration, never free text.
  template <typename Kind>
  friend class KindedFailure;
  Failure(std::string_view kindName, const std::string& message) : std::runtime_error(message), kindName_(kindName) {}

  std::string_view kindName_;  // static text, from the enumeration's kindName
};

namespace detail {
// Looked up beside the enumeration (its namespace's kindName), from outside the class, whose own
// kindName would hide it.
template <typename Kind>
std::string_view nameOfKind(Kind kind) noexcept {
  return kindName(kind);
}
}  // namespace detail

// A failure whose kind is one value of the enumeration Kind, which has a kindName(Kind) beside it.
template <typename Kind>
class KindedFailure : public Failure {
 public:
  KindedFailure(Kind kind, const std::string& message) : Failure(detail::nameOfKind(kind), message), kind_(kind) {}
  Kind kind() const noexcept { return kind_; }

 private:
  Kind kind_;
};

// A failure of the toolkit's services.
using ToolkitFailure = KindedFailure<FailureKind>;

class TimeoutFailure : public ToolkitFailure {
 public:
  explicit TimeoutFailure(const std::string& message = "time limit reached")
      : ToolkitFailure(FailureKind::Timeout, message) {}
};

}  // namespace engine
