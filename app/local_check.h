// LocalCheck: the result of one local check, as the checks panel lists it and as the
// registration sends it to the workspace.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tarvik {

struct LocalCheck {
  std::string name;    // the check's title
  std::string value;   // the short result shown beside the detail
  bool ok = false;     // whether the check passed
  std::string detail;  // one line of explanation

  // {"name", "value", "ok", "detail"} in that order, "ok" as a JSON boolean.
  nlohmann::ordered_json toJson() const;

  friend bool operator==(const LocalCheck&, const LocalCheck&) = default;
};

// What the five checks read, taken at the moment they are built.
struct LocalCheckInputs {
  std::string osVersionText;
  std::string workspaceUrl;  // as typed, not trimmed
  bool authorized = false;
};

// The five local checks, in their fixed order. They only look at the inputs: nothing here
// touches the system, the network or a file.
std::vector<LocalCheck> buildLocalChecks(const LocalCheckInputs& inputs);

}  // namespace tarvik
