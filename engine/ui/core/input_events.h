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

// The virtual-key values the toolkit reacts to.
namespace keys {
inline constexpr int Backspace = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Enter = 0x0D;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int PageUp = 0x21;
inline constexpr int PageDown = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Delete = 0x2E;
inline constexpr int ContextMenu = 0x5D;  // the menu key beside the right Windows key
inline constexpr int F10 = 0x79;
inline constexpr int A = 0x41;
inline constexpr int C = 0x43;
inline constexpr int V = 0x56;
inline constexpr int X = 0x58;
inline constexpr int Y = 0x59;
inline constexpr int Z = 0x5A;
}  // namespace keys

}  // namespace engine::ui
