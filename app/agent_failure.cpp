#include "agent_failure.h"

#include <exception>

namespace tarvik {

namespace {

// Outside the failures of our own types (an allocation, an encoder's error).
constexpr std::string_view kOtherKind = "erreur interne";

}  // namespace

std::string_view kindName(AgentFailureKind kind) noexcept {
  switch (kind) {
    case AgentFailureKind::Agent:
      return "AgentException";
    case AgentFailureKind::UnfollowedRedirect:
      return "RedirectException";
    case AgentFailureKind::Cleartext:
      return "CleartextException";
    case AgentFailureKind::AgentToken:
      return "AgentTokenException";
  }
  // Only a value cast from outside the enumeration gets here.
  return "";
}

// The words name the type, so two failures of one type read the same whatever their text.
std::string_view frenchKindName(engine::FailureKind kind) noexcept {
  using engine::FailureKind;
  switch (kind) {
    case FailureKind::Connection:
      return "connexion impossible";
    case FailureKind::Timeout:
      return "délai dépassé";
    case FailureKind::Argument:
      return "adresse invalide";
    case FailureKind::Tls:
      return "erreur TLS";
    // A refused certificate says why, in words that tell the user what to look at.
    case FailureKind::CertificateAuthority:
      return "certificat non reconnu : autorité inconnue";
    case FailureKind::CertificateValidity:
      return "certificat expiré ou pas encore valable";
    case FailureKind::CertificateName:
      return "certificat établi pour un autre nom";
    case FailureKind::CertificateRevoked:
      return "certificat révoqué";
    // Not the workspace's refusal: the company proxy wants a sign-in.
    case FailureKind::ProxyAuthentication:
      return "authentification du proxy requise";
    case FailureKind::Protocol:
      return "réponse invalide";
    case FailureKind::Format:
      return "texte illisible";
    case FailureKind::FileSystem:
      return "erreur de fichier";
    case FailureKind::ProcessStart:
      return "lancement impossible";
    case FailureKind::BatchFile:
      return "script de commandes refusé";
    case FailureKind::ProcessArgument:
      return "argument invalide";
    case FailureKind::ProcessWait:
      return "fin de processus inconnue";
  }
  return kOtherKind;
}

std::string_view frenchKindName(AgentFailureKind kind) noexcept {
  switch (kind) {
    case AgentFailureKind::Agent:
      return "accès refusé";
    case AgentFailureKind::UnfollowedRedirect:
      return "redirection non suivie";
    case AgentFailureKind::Cleartext:
      return "connexion non chiffrée refusée";
    case AgentFailureKind::AgentToken:
      return "jeton agent invalide";
  }
  return kOtherKind;
}

std::string failureKind(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const engine::ToolkitFailure& failure) {
    return std::string(frenchKindName(failure.kind()));
  } catch (const AgentKindedFailure& failure) {
    return std::string(frenchKindName(failure.kind()));
  } catch (...) {
    return std::string(kOtherKind);
  }
}

}  // namespace tarvik
