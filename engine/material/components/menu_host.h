// MenuHost: the application-wide host of Material 3 menus (a context menu, for instance),
// which the application frame puts around its home. A component below it opens a menu with
//
//   if (MenuPresenter* menus = MenuHost::of(context)) menus->open({.position = …, .items = …});
//
// The menu is drawn by the toolkit above the page, inside the window: it opens with its top-left
// corner at the requested point and moves left or up (above the point) as needed so that it
// never leaves the window. One menu is open at a time. While it is open it holds the keyboard:
// Up and Down move among the enabled items (wrapping), Home and End go to the first and last,
// Enter or Space chooses, Escape closes; other keys and typed text go nowhere. A click on an
// enabled item chooses it; a click anywhere outside the menu closes it and goes no further.
// Opened from the keyboard, the first enabled item is highlighted at once.
//
// Disabled items are shown in the disabled colour and cannot be chosen. Choosing an item closes
// the menu and then runs the item's action.
#pragma once

#include <ui/core/component.h>
#include <ui/core/constraints.h>
#include <ui/core/stateful_component.h>

#include <functional>
#include <string>
#include <vector>

namespace engine::material {

struct MenuItem {
  std::string label;
  bool enabled = true;
  std::function<void()> action = {};
};

struct MenuRequest {
  ui::Point position;  // in the window
  bool byKeyboard = false;
  std::vector<MenuItem> items = {};
  // Once, when the menu goes, whether an item was chosen (then before its action) or not.
  std::function<void()> onClosed = {};
};

// What a component below the host holds to show menus; it lives as long as the host.
class MenuPresenter {
 public:
  // Replaces a menu that is open (which is closed first).
  virtual void open(MenuRequest request) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

 protected:
  ~MenuPresenter() = default;
};

class MenuHost final : public ui::StatefulComponent {
 public:
  explicit MenuHost(ui::ComponentRef child, ui::Key key = {})
      : StatefulComponent(std::move(key)), child(std::move(child)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  // The nearest host above this place, or null when there is none.
  static MenuPresenter* of(ui::BuildPlace& context);

  const ui::ComponentRef child;

  // Material 3's menu: items 48 high in a list with 8 above and below, on a container with
  // extra-small corners raised to level 2.
  static constexpr float kWidth = 200;
  static constexpr float kItemHeight = 48;
  static constexpr float kVerticalPadding = 8;
  static constexpr float kItemPadding = 12;
  static constexpr float kRadius = 4;
  static constexpr float kElevation = 3;

  static float heightFor(std::size_t items) { return 2 * kVerticalPadding + kItemHeight * static_cast<float>(items); }
  // Where a menu of this size opens for the point, in a window of this size.
  static ui::Point placement(ui::Point position, ui::Size menu, ui::Size window);
};

}  // namespace engine::material
