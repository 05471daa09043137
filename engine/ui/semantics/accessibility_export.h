// Hands an accessibility update to the embedder in the ABI's plain C form, bounds in device
// pixels. Nothing is sent to an embedder older than the accessibility members of the ABI.
#pragma once

#include <ui/semantics/accessibility_tree.h>

#include <abi/engine_app_abi.h>

namespace engine::ui {

// True when the embedder's services table has updateAccessibility.
bool embedderTakesAccessibility(const EngineServices& services);
void sendAccessibilityUpdate(const EngineServices& services, const AccessibilityUpdate& update, double scale);

}  // namespace engine::ui
