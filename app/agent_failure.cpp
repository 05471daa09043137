#include "agent_failure.h"

#include <array>
#include <exception>
#include <utility>

namespace tarvik {

namespace {

// One entry per failure type that an action may catch. The words name the type, so two
// failures of one type read the same whatever their text.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kKindNames{{
    {"AgentException", "accès refusé"},
    {"RedirectException", "redirection non suivie"},
    {"CleartextException", "connexion non chiffrée refusée"},
    {"AgentTokenException", "jeton agent invalide"},
    {"SocketException", "connexion impossible"},
    {"TimeoutException", "délai dépassé"},
    {"ArgumentError", "adresse invalide"},
    {"HandshakeException", "erreur TLS"},
    // A refused certificate says why, in words that tell the user what to look at.
    {"CertificateAuthorityException", "certificat non reconnu : autorité inconnue"},
    {"CertificateValidityException", "certificat expiré ou pas encore valable"},
    {"CertificateNameException", "certificat établi pour un autre nom"},
    {"CertificateRevokedException", "certificat révoqué"},
    // Not the workspace's refusal: the company proxy wants a sign-in.
    {"ProxyAuthenticationException", "authentification du proxy requise"},
    {"HttpException", "réponse invalide"},
    {"FormatException", "texte illisible"},
    {"FileSystemException", "erreur de fichier"},
    {"ProcessException", "lancement impossible"},
    {"BatchFileException", "script de commandes refusé"},
    {"ProcessArgumentException", "argument invalide"},
    {"ProcessWaitException", "fin de processus inconnue"},
}};

// Outside the failures of our own types (an allocation, an encoder's error).
constexpr std::string_view kOtherKind = "erreur interne";

}  // namespace

std::string_view frenchKindName(std::string_view kind) {
  for (const auto& [type, words] : kKindNames) {
    if (type == kind) return words;
  }
  return kOtherKind;
}

std::string failureKind(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const engine::Failure& failure) {
    return std::string(frenchKindName(failure.kind()));
  } catch (...) {
    return std::string(kOtherKind);
  }
}

}  // namespace tarvik
