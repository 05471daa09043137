// AccessibilityBridge: the view's side of accessibility. It keeps the embedder's copy of the
// application's tree, answers WM_GETOBJECT for UI Automation with the view's fragment root,
// turns each update into the events screen readers listen for, and hands the providers' actions
// to the application.
//
// The providers (uia_element.h) hold the bridge's shared state and a node's identity, never a
// pointer into the tree: once the view has gone, or the node has, they answer
// UIA_E_ELEMENTNOTAVAILABLE. Everything runs on the view's thread, as UI Automation requires of
// providers that use COM threading.
#pragma once

#include <abi/accessibility_mirror.h>
#include <abi/engine_app_abi.h>
#include <embedder/accessibility/uia_declarations.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::embedder {

struct AccessibilityState {
  using Act = std::function<bool(std::uint64_t id, EngineAccessibilityAction action, const char* utf8, double number)>;
  HWND view = nullptr;  // null once the view has gone
  abi::AccessibilityMirror mirror;
  Act act;
};

class AccessibilityBridge {
 public:
  AccessibilityBridge(HWND view, AccessibilityState::Act act);
  ~AccessibilityBridge();
  AccessibilityBridge(const AccessibilityBridge&) = delete;
  AccessibilityBridge& operator=(const AccessibilityBridge&) = delete;

  // The answer to WM_GETOBJECT asking for UiaRootObjectId; 0 when UI Automation is missing.
  LRESULT rootObject(WPARAM wparam, LPARAM lparam);
  // The fragment root itself, with a reference for the caller.
  IRawElementProviderSimple* rootProvider();
  void apply(const EngineAccessibilityUpdate& update);

  // Told of every event raised (its UI Automation id and the node's identity), for diagnostics.
  using EventObserver = std::function<void(long eventId, std::uint64_t nodeId)>;
  void setEventObserver(EventObserver observer) { observer_ = std::move(observer); }
  // What has been announced, in order (for diagnostics and tests).
  const std::vector<std::string>& announced() const { return announced_; }

 private:
  void raiseEvents(const abi::MirrorChanges& changes);
  void raise(IRawElementProviderSimple* source, long eventId, std::uint64_t nodeId);
  void raiseTextEvents(IRawElementProviderSimple* source, const abi::MirroredChange& change,
                       const abi::MirroredNode& node);
  void announce(const std::string& text);

  std::shared_ptr<AccessibilityState> state_;
  EventObserver observer_;
  std::vector<std::string> announced_;
};

}  // namespace engine::embedder
