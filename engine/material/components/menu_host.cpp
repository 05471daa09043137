/*
 * Keeps at most one menu request as state and draws it in a stack over the host's child.
 * Components below find the presenter through an ambient link and call open, which stores the
 * request and rebuilds. Keys and hovering move one shared highlight, while Enter, Space and taps
 * go through choose. Choosing, Escape, an outside click, loss of focus and a new request all end
 * in close, so the closing callback is run from one place.
 */
#include <material/components/menu_host.h>

#include <material/theme/elevation.h>
#include <material/theme/theme.h>

#include <ui/input/focusable.h>
#include <ui/input/pointer_area.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/constraints_builder.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/layout/stack.h>
#include <ui/painting/decorated_box.h>
#include <ui/painting/text.h>
#include <ui/semantics/semantics.h>

#include <algorithm>
#include <optional>

namespace engine::material {

namespace {

// The ambient value by which components find their host; it compares by identity, so that the
// host's own rebuilds (a menu opening or closing) rebuild nothing that only opens menus.
struct MenuLink {
  MenuPresenter* presenter = nullptr;
  friend bool operator==(const MenuLink&, const MenuLink&) = default;
};

class MenuHostState final : public ui::State<MenuHost>, public MenuPresenter {
 public:
  void open(MenuRequest request) override {
    // Closes the old menu before anything of the new one is stored, so the old request's onClosed
    // runs first and cannot clear the new state.
    close();
    setState([&] {
      highlighted_.reset();
      // Must come before the move on the next line, which takes the items out of request.
      if (request.byKeyboard) highlighted_ = step(request.items, std::nullopt, true);
      request_ = std::move(request);
    });
  }

  void close() override {
    if (!request_) return;
    // Taken out before the reset destroys the request, and called only after it. The callback
    // therefore sees isOpen() as false, and a nested close() returns at once.
    std::function<void()> onClosed = std::move(request_->onClosed);
    setState([&] {
      request_.reset();
      highlighted_.reset();
    });
    if (onClosed) onClosed();
  }

  bool isOpen() const override { return request_.has_value(); }

  void dispose() override { request_.reset(); }

  ui::ComponentRef build(ui::BuildPlace& context) override {
    ui::ComponentRef menu;
    ui::Point position;
    std::size_t count = 0;
    if (request_) {
      menu = menuPanel(Theme::of(context));
      position = request_->position;
      count = request_->items.size();
    }
    // The builder gets copies of the menu, position and count, so it does not read request_ when
    // it runs. It is needed because placement depends on the size available, known only from the
    // constraints.
    return ui::provide(MenuLink{this}, ui::constraintsBuilder([this, child = component().child, menu, position, count](
                                                                  ui::BuildPlace&, const ui::Constraints& c) {
                         // Later layers lie on top: the page, then the click catcher, then the
                         // menu. With the last two swapped, the catcher would cover the items and
                         // a click on one would only close the menu.
                         ui::Children layers{child};
                         if (menu) {
                           // Takes every click outside the menu: it closes the menu and goes no further.
                           layers.push_back(ui::fill(ui::pointerArea(
                               {.onDown = [this](const ui::PointerEvent&) { close(); }}, ui::sizedBox({}, {}))));
                           const ui::Size size{MenuHost::kWidth, MenuHost::heightFor(count)};
                           const ui::Point at = MenuHost::placement(position, size, {c.maxWidth, c.maxHeight});
                           layers.push_back(ui::positioned(
                               {.left = at.x, .top = at.y, .width = size.width, .height = size.height}, menu));
                         }
                         return ui::stack(std::move(layers), ui::Alignment::topLeft(), ui::StackFit::Expand);
                       }));
  }

 private:
  // The next enabled item after from (or before it), wrapping; none when no item is enabled.
  static std::optional<std::size_t> step(const std::vector<MenuItem>& items, std::optional<std::size_t> from,
                                         bool forward) {
    // Without a starting item the scan begins at the first or last one. With one, k runs up to n,
    // so the start itself is tried last and a lone enabled item finds itself again. For three
    // items, going back from 0 with k = 1 gives (0 + 3 - 1) % 3 = 2. An empty list skips the loop.
    const std::size_t n = items.size();
    for (std::size_t k = 1; k <= n; ++k) {
      std::size_t i;
      if (!from) {
        i = forward ? k - 1 : n - k;
      } else {
        i = forward ? (*from + k) % n : (*from + n - k % n) % n;
      }
      if (items[i].enabled) return i;
    }
    return std::nullopt;
  }

  void choose(std::size_t index) {
    if (!request_ || index >= request_->items.size() || !request_->items[index].enabled) return;
    // Copied because close() destroys the request that owns the item. Closing first also lets the
    // action open another menu without it being closed here.
    std::function<void()> action = request_->items[index].action;
    close();
    if (action) action();
  }

  bool key(const ui::KeyEvent& e) {
    if (!request_) return false;
    // Key releases are consumed too, so the page does not receive the release of a press that the
    // menu handled.
    if (!e.down) return true;
    const std::vector<MenuItem>& items = request_->items;
    std::optional<std::size_t> next = highlighted_;
    switch (e.keyCode) {
      case ui::keys::Escape:
        // This may destroy the list that items refers to, so the case returns directly and does
        // not reach the code after the switch.
        close();
        return true;
      case ui::keys::Enter:
      case ui::keys::Space:
        if (highlighted_) choose(*highlighted_);
        return true;
      case ui::keys::Down:
        next = step(items, highlighted_, true);
        break;
      case ui::keys::Up:
        next = step(items, highlighted_, false);
        break;
      case ui::keys::Home:
        next = step(items, std::nullopt, true);
        break;
      case ui::keys::End:
        next = step(items, std::nullopt, false);
        break;
      default:
        return true;  // the menu holds the keyboard while it is open
    }
    // No rebuild when the highlight stays put, as with a lone enabled item or none.
    if (next != highlighted_) setState([&] { highlighted_ = next; });
    return true;
  }

  void hover(std::size_t index, bool inside) {
    // Entering a disabled item leaves the highlight where it is. Leaving clears it only if it is
    // still on this item, so a late leave cannot wipe a highlight that has moved on. A leave does
    // not touch request_, which may already be empty.
    if (inside && request_->items[index].enabled) {
      if (highlighted_ != index) setState([&] { highlighted_ = index; });
    } else if (!inside && highlighted_ == index) {
      setState([&] { highlighted_.reset(); });
    }
  }

  ui::ComponentRef menuPanel(const Theme& theme) {
    const ColorScheme& c = theme.colors;
    ui::Children rows;
    for (std::size_t i = 0; i < request_->items.size(); ++i) {
      const MenuItem& item = request_->items[i];
      ui::TextStyle label = theme.type.labelLarge;
      label.color = item.enabled ? c.onSurface : c.onSurface.withOpacity(theme.states.disabledContent);
      // The strength follows how the menu was opened, not what last moved the highlight.
      const gfx::Color layer =
          highlighted_ == i ? c.onSurface.withOpacity(request_->byKeyboard ? theme.states.focus : theme.states.hover)
                            : gfx::Color(0);
      // In a contrast theme the highlighted item is edged in the highlight; the others are bare.
      const auto forcedRole = highlighted_ == i ? ui::ForcedBoxRole::Selected : ui::ForcedBoxRole::Bare;
      ui::ComponentRef row = ui::decoratedBox(
          {.color = highlighted_ == i ? layer : gfx::Color(0), .forcedRole = forcedRole},
          ui::sizedBox(
              {}, MenuHost::kItemHeight,
              ui::padding({MenuHost::kItemPadding, 0, MenuHost::kItemPadding, 0},
                          ui::align(ui::Alignment::centerLeft(), ui::text(item.label, label, {.wrap = false})))));
      ui::PointerHandlers pointer{.onHover = [this, i](bool inside) { hover(i, inside); }};
      // A disabled item gets no tap handler but keeps its hover handler; choose checks enabled
      // again.
      if (item.enabled) pointer.onTap = [this, i] { choose(i); };
      row = ui::pointerArea(std::move(pointer), std::move(row));
      rows.push_back(ui::semantics({.role = ui::SemanticsRole::MenuItem,
                                    .label = item.label,
                                    .enabled = item.enabled,
                                    .highlighted = highlighted_ == i},
                                   std::move(row)));
    }
    ui::ComponentRef panel =
        ui::decoratedBox({.color = c.surfaceContainer,
                          .radius = MenuHost::kRadius,
                          .shadows = elevationShadows(MenuHost::kElevation, c.shadow)},
                         ui::padding({0, MenuHost::kVerticalPadding, 0, MenuHost::kVerticalPadding},
                                     ui::column(std::move(rows), {.cross = ui::CrossAxisAlignment::Stretch})));
    ui::FocusHandlers focus;
    focus.onKey = [this](const ui::KeyEvent& e) { return key(e); };
    focus.onText = [](std::string_view) { return true; };
    // Closing can itself cause the focus loss; close() then finds no request and does nothing
    // more.
    focus.onFocusChange = [this](bool focused, bool) {
      if (!focused) close();
    };
    // Around the focus target, so that the menu is what holds the focus and its highlighted item
    // is what has it.
    return ui::semantics({.role = ui::SemanticsRole::Menu},
                         ui::make<ui::Focusable>(std::move(focus), std::move(panel), true, true));
  }

  // Holds a value exactly while a menu is open.
  std::optional<MenuRequest> request_;
  // An index into request_->items, set only to enabled items and cleared together with the
  // request.
  std::optional<std::size_t> highlighted_;
};

}  // namespace

std::unique_ptr<ui::StateBase> MenuHost::createState() const { return std::make_unique<MenuHostState>(); }

MenuPresenter* MenuHost::of(ui::BuildPlace& context) {
  const MenuLink* link = context.find<MenuLink>();
  return link ? link->presenter : nullptr;
}

// For two items the menu is 200 by 112. At (700, 550) in an 800 by 600 window, x becomes 600; 550
// + 112 passes 600, so y becomes 438.
ui::Point MenuHost::placement(ui::Point position, ui::Size menu, ui::Size window) {
  float x = std::min(position.x, window.width - menu.width);
  float y = position.y;
  // Without room below the point, the menu opens above it, as Windows menus do.
  if (y + menu.height > window.height) y = position.y - menu.height;
  // Matters when the point lies below the window: y = 700 flips to 588 and is then pulled up to
  // 488.
  y = std::min(y, window.height - menu.height);
  // Applied last, so a menu larger than the window keeps its top-left corner in view.
  return {std::max(0.f, x), std::max(0.f, y)};
}

}  // namespace engine::material
