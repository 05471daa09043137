// Input as components receive it: positions in logical pixels, key codes as the ABI gives them
// (Windows virtual-key values, which both embedders produce).
#pragma once

#include <ui/core/constraints.h>

#include <abi/engine_app_abi.h>

#include <cstdint>

namespace engine::ui {

enum class PointerPhase { Move, Down, Up, Leave, Wheel };

enum class PointerKind { Mouse, Touch, Pen };

struct PointerEvent {
  PointerPhase phase = PointerPhase::Move;
  PointerKind kind = PointerKind::Mouse;
  Point position;  // in the window
  Point local;     // relative to the receiving component's top-left, filled in on delivery
  int button = 0;
  int clickCount = 0;
  std::uint32_t modifiers = 0;
  float wheelLines = 0;  // positive scrolls content towards its end

  bool shift() const { return (modifiers & ENGINE_MOD_SHIFT) != 0; }
  bool control() const { return (modifiers & ENGINE_MOD_CONTROL) != 0; }
};

struct KeyEvent {
  int keyCode = 0;
  bool down = true;  // also for an auto-repeat
  std::uint32_t modifiers = 0;
  // The keyboard repeating a key held down: editing keys repeat, a button is pressed once.
  bool repeat = false;

  bool shift() const { return (modifiers & ENGINE_MOD_SHIFT) != 0; }
  bool control() const { return (modifiers & ENGINE_MOD_CONTROL) != 0; }
  bool alt() const { return (modifiers & ENGINE_MOD_ALT) != 0; }
};

// The virtual-key values the toolkit reacts to: unscoped, since they are compared with and
// passed as the plain int an embedder sends (KeyEvent::keyCode).
namespace keys {
enum VirtualKey : int {
  Backspace = 0x08,
  Tab = 0x09,
  Enter = 0x0D,
  Escape = 0x1B,
  Space = 0x20,
  PageUp = 0x21,
  PageDown = 0x22,
  End = 0x23,
  Home = 0x24,
  Left = 0x25,
  Up = 0x26,
  Right = 0x27,
  Down = 0x28,
  Delete = 0x2E,
  ContextMenu = 0x5D,  // the menu key beside the right Windows key
  F10 = 0x79,
  A = 0x41,
  C = 0x43,
  V = 0x56,
  X = 0x58,
  Y = 0x59,
  Z = 0x5A,
};
}  // namespace keys

}  // namespace engine::ui
