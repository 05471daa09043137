// Hands an accessibility update to the embedder in the ABI's plain C form, bounds in device
// pixels.
#pragma once

#include <ui/semantics/accessibility_tree.h>

#include <abi/engine_app_abi.h>

namespace engine::ui {

void sendAccessibilityUpdate(const EngineServices& services, const AccessibilityUpdate& update, double scale);

}  // namespace engine::ui
