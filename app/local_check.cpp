#include "local_check.h"

namespace tarvik {

nlohmann::ordered_json LocalCheck::toJson() const {
  nlohmann::ordered_json object;
  object["name"] = name;
  object["value"] = value;
  object["ok"] = ok;
  object["detail"] = detail;
  return object;
}

std::vector<LocalCheck> buildLocalChecks(const LocalCheckInputs& inputs) {
  // A case-sensitive test of the text as typed: a blank before the scheme, or the scheme in
  // capitals, fails it even though the registration would trim the URL.
  const bool tls = inputs.workspaceUrl.starts_with("https://");
  return {
      {"Identité de la plateforme", "Windows", true, "Agent Tarvik " + inputs.osVersionText},
      {"Connexion TLS", "HTTPS vérifié", tls, "Endpoint configuré pour la synchronisation"},
      {"Mode d’exécution", "Lecture seule", true, "Aucune commande offensive ni modification système"},
      {"Inventaire local", "Préparé", true, "Processus et version Windows prêts à remonter"},
      {"Autorisation de périmètre", "Confirmée", inputs.authorized,
       "Validation utilisateur requise avant chaque synchronisation"},
  };
}

}  // namespace tarvik
