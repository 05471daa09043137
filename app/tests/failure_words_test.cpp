// What the user reads for each kind of failure, the toolkit's and the agent's own. The switches
// make the compiler hold each kind to words; this holds the words, and the names the logs carry,
// apart from one another and from the general word, which no compiler checks.
#include "agent_failure.h"

#include <io/http_failure.h>

#include <gtest/gtest.h>

#include <exception>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvik {
namespace {

constexpr std::string_view kGeneralWords = "erreur interne";

// Names and words seen so far, each with the kind that had it first.
struct Owners {
  std::map<std::string_view, std::string> byName;
  std::map<std::string_view, std::string> byWords;
};

// Every value of the enumeration up to well past its last: a value that has neither a name nor
// words of its own lies outside it; any other must have both, and both its own.
template <typename Kind>
void expectWordsAndNamesOfTheirOwn(const std::string& enumeration, Owners& owners) {
  for (int i = 0; i < 64; ++i) {
    const auto kind = static_cast<Kind>(i);
    const std::string_view name = kindName(kind);
    const std::string_view words = frenchKindName(kind);
    if (name.empty() && words == kGeneralWords) continue;
    const std::string which = enumeration + " " + std::to_string(i) + " (" + std::string(name) + ")";
    EXPECT_FALSE(name.empty()) << which << " has words but no name";
    EXPECT_FALSE(words.empty()) << which;
    EXPECT_NE(words, kGeneralWords) << which << " has no words of its own";
    const auto [nameOwner, newName] = owners.byName.emplace(name, which);
    EXPECT_TRUE(newName) << which << " has the name of " << nameOwner->second;
    if (words == kGeneralWords) continue;
    const auto [wordsOwner, newWords] = owners.byWords.emplace(words, which);
    EXPECT_TRUE(newWords) << which << " reads \"" << words << "\" as " << wordsOwner->second << " does";
  }
}

TEST(FailureWords, EveryKindHasWordsAndANameOfItsOwn) {
  Owners owners;
  expectWordsAndNamesOfTheirOwn<engine::FailureKind>("engine::FailureKind", owners);
  expectWordsAndNamesOfTheirOwn<AgentFailureKind>("AgentFailureKind", owners);
  // Both enumerations were walked, not an empty range.
  EXPECT_TRUE(owners.byName.contains("SocketException"));
  EXPECT_TRUE(owners.byName.contains("AgentException"));
}

TEST(FailureWords, WhatAnActionCaughtReadsAsTheWordsOfItsKind) {
  struct Case {
    const char* what;
    std::exception_ptr error;
    std::string_view words;
  };
  const Case cases[] = {
      {"a toolkit failure two levels down, its kind from its cause",
       std::make_exception_ptr(engine::io::HttpCertificateFailure(engine::io::CertificateCause::NameMismatch, "x")),
       "certificat établi pour un autre nom"},
      {"the time limit", std::make_exception_ptr(engine::TimeoutFailure()), "délai dépassé"},
      {"the agent's own, by its kind", std::make_exception_ptr(AgentTokenFailure("x")), "jeton agent invalide"},
      {"a refused status, whose code never shows", std::make_exception_ptr(AgentFailure("HTTP 401")), "accès refusé"},
      {"an allocation", std::make_exception_ptr(std::bad_alloc()), kGeneralWords},
      {"a text that reads like a kind is still no kind", std::make_exception_ptr(std::runtime_error("SocketException")),
       kGeneralWords},
  };
  for (const Case& c : cases) EXPECT_EQ(failureKind(c.error), c.words) << c.what;
}

}  // namespace
}  // namespace tarvik
