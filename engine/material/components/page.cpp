/*
 * Stacks an optional app bar above an optional body on a filled background. Building the page
 * settles the background colour, from the options or else the theme, and passes it with both parts
 * to a private layout component. Its node measures the bar first, because the body gets whatever
 * height is left. Painting and hit testing visit the two in opposite orders, so the bar is on top
 * for both.
 */
#include <material/components/page.h>

#include <material/theme/theme.h>

#include <graphics/canvas.h>
#include <ui/core/node.h>
#include <ui/painting/forced_colors.h>

namespace engine::material {

namespace {

// The layout of a page: the app bar at its own height across the top, the body in the rest.
class PageLayout final : public ui::Component {
 public:
  PageLayout(gfx::Color background, ui::ComponentRef appBar, ui::ComponentRef body)
      : background(background), appBar(std::move(appBar)), body(std::move(body)) {}
  std::unique_ptr<ui::Node> createNode() const override;

  const gfx::Color background;
  const ui::ComponentRef appBar;
  const ui::ComponentRef body;
};

class PageLayoutNode final : public ui::NodeFor<PageLayout> {
 protected:
  void performRebuild() override {
    const ui::ComponentRef parts[] = {config().appBar, config().body};
    setChildren(parts);
    bar_ = config().appBar ? children().front().get() : nullptr;
    body_ = config().body ? children().back().get() : nullptr;
  }

  ui::Size performLayout(const ui::Constraints& c) override {
    const ui::Size size = c.biggest();
    float top = 0;
    if (bar_) {
      bar_->setOffset({0, 0});
      top = bar_->layout({size.width, size.width, 0, size.height}).height;
    }
    if (body_) {
      body_->setOffset({0, top});
      // A page 800 high with a bar of 64 leaves the body exactly 736; a bar as tall as the page
      // leaves it 0, not a negative height.
      body_->layout(ui::Constraints::tight({size.width, std::max(0.f, size.height - top)}));
    }
    return size;
  }

 public:
  void paint(ui::PaintContext& context) override {
    const ui::SystemColors* forcedColors = ui::forced::colorsOf(context.services);
    // A contrast theme's window colour wins even over a background set in the page's options.
    context.canvas.fillRect(globalRect(), forcedColors ? forcedColors->window : config().background);
    if (body_) paintChild(context, *body_);
    if (bar_) paintChild(context, *bar_);
  }

  bool hitTest(std::vector<ui::Node*>& path, ui::Point position) override {
    if (!globalRect().contains(position)) return false;
    // The bar lies on top where they meet (its shadow is not hit).
    if (!(bar_ && bar_->hitTest(path, position)) && body_) body_->hitTest(path, position);
    // Children add themselves before the page does, so the path runs from the innermost node
    // outwards. The page counts as hit even where neither child is.
    path.push_back(this);
    return true;
  }

 private:
  ui::Node* bar_ = nullptr;
  ui::Node* body_ = nullptr;
};

std::unique_ptr<ui::Node> PageLayout::createNode() const { return std::make_unique<PageLayoutNode>(); }

}  // namespace

ui::ComponentRef Page::build(ui::BuildPlace& context) const {
  const Theme& theme = Theme::of(context);
  return ui::make<PageLayout>(options.background.value_or(theme.pageBackground), options.appBar, options.body);
}

}  // namespace engine::material
