// The five local checks and the JSON form the registration sends.
#include "local_check.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// Compares the dumped text rather than parsed members, so a change of member order fails as well.
TEST(LocalCheck, JsonHasItsFourMembersInOrderWithOkAsABoolean) {
  const LocalCheck check{"Connexion TLS", "HTTPS vérifié", false, "Endpoint configuré pour la synchronisation"};
  EXPECT_EQ(check.toJson().dump(),
            R"({"name":"Connexion TLS","value":"HTTPS vérifié","ok":false,"detail":"Endpoint configuré pour la synchronisation"})");
}

TEST(LocalCheck, TlsCheckLooksAtTheUrlAsTyped) {
  struct Case {
    const char* url;
    bool ok;
  };
  for (const Case& c : {Case{"https://workspace.tarvik.example", true}, Case{"https://", true},
                        Case{" https://workspace.tarvik.example", false}, Case{"HTTPS://workspace.tarvik.example", false},
                        Case{"http://workspace.tarvik.example", false}, Case{"", false}}) {
    const auto checks = buildLocalChecks({.osVersionText = "Windows 11", .workspaceUrl = c.url, .authorized = true});
    // Stops here on a wrong count, since indexing checks[1], the TLS row, relies on it.
    ASSERT_EQ(checks.size(), 5u);
    EXPECT_EQ(checks[1].ok, c.ok) << "'" << c.url << "'";
    EXPECT_EQ(checks[1].value, "HTTPS vérifié") << "the value does not follow ok";
  }
}

// The OS text goes into the first detail after "Agent Tarvik " with its quotes kept. Without
// authorisation only the last ok turns false; its value still reads "Confirmée".
TEST(LocalCheck, FiveChecksInOrderWithTheFactsGiven) {
  const auto checks = buildLocalChecks({.osVersionText = "\"Windows 10 Pro\" 10.0 (Build 19045)",
                                        .workspaceUrl = "https://x",
                                        .authorized = false});
  const std::vector<LocalCheck> expected{
      {"Identité de la plateforme", "Windows", true, "Agent Tarvik \"Windows 10 Pro\" 10.0 (Build 19045)"},
      {"Connexion TLS", "HTTPS vérifié", true, "Endpoint configuré pour la synchronisation"},
      {"Mode d’exécution", "Lecture seule", true, "Aucune commande offensive ni modification système"},
      {"Inventaire local", "Préparé", true, "Processus et version Windows prêts à remonter"},
      {"Autorisation de périmètre", "Confirmée", false, "Validation utilisateur requise avant chaque synchronisation"},
  };
  // Compares whole rows, so order and all four members count.
  EXPECT_EQ(checks, expected);
}

}  // namespace
}  // namespace tarvik
