#include <material/components/text_field.h>

#include <material/components/menu_host.h>
#include <material/components/outlined_field_box.h>
#include <material/theme/theme.h>

#include <ui/core/animation_controller.h>
#include <ui/core/stateful_component.h>
#include <ui/core/ui_services.h>
#include <ui/input/hit_outset.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/layout/stack.h>
#include <ui/painting/opacity.h>
#include <ui/painting/text.h>
#include <ui/text_entry/editable_text.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace engine::material {

namespace {

// What the decoration needs from the theme and the field's options, copied: the decoration is
// rebuilt on focus, hover and animation steps, after the build that made it.
struct FieldLook {
  ColorScheme colors;
  StateLayerOpacities states;
  ui::TextStyle input;
  ui::TextStyle restingLabel;
  ui::TextStyle floatingLabel;
  gfx::Color fill;
  std::string label;
  std::string hint;
  std::string prefixIcon;
  ui::IconStyle prefixIconStyle;
};

// Carries one status of the field to the state that outlives it. A new instance is made for each
// call of the decoration callback, while the look is shared by pointer and not copied again.
class FieldDecoration final : public ui::StatefulComponent {
 public:
  FieldDecoration(std::shared_ptr<const FieldLook> look, ui::ComponentRef line, ui::FieldStatus status)
      : look(std::move(look)), line(std::move(line)), status(status) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const std::shared_ptr<const FieldLook> look;
  const ui::ComponentRef line;
  const ui::FieldStatus status;

  static constexpr std::chrono::milliseconds kFloatDuration{150};
};

// The label must be out of the way both when the user is about to type and when there is text; it
// rests only in a field that is empty and without focus.
bool labelFloats(const ui::FieldStatus& status) { return status.focused || !status.empty; }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// How far the label has risen, in steps of about half a logical pixel of its size, the two ends
// kept exactly. Its size, spacing and place are all taken at the step, so that each step draws
// every glyph at one size and at one place within a pixel: rasterised once, and drawn again at
// every later movement. Taken straight from the frame's moment, they would differ with every
// movement on a real display, each frame rasterising glyphs at a size or a sub-pixel place
// never seen before and filling the glyph cache with glyphs drawn once. A step is about what one
// frame of the movement changes anyway.
constexpr float kLabelSizeStepsPerPixel = 2;
float labelStep(float resting, float floating, float t) {
  const float steps = std::max(1.f, std::ceil(std::fabs(floating - resting) * kLabelSizeStepsPerPixel));
  return std::round(t * steps) / steps;
}

class FieldDecorationState final : public ui::State<FieldDecoration> {
 public:
  void initState() override {
    float_.emplace(context().services(), ui::Curve::Standard);
    // A field that starts with text shows its label up at once, without a movement.
    float_->setValue(labelFloats(component().status) ? 1 : 0);
    // Added after the starting value is set, so that setting it cannot lead to setState() while
    // the state is still being initialised.
    float_->addListener([this] { setState(); });
  }
  void didUpdateComponent(const ui::Component& old) override {
    const bool was = labelFloats(static_cast<const FieldDecoration&>(old).status);
    const bool is = labelFloats(component().status);
    // Only a change of direction starts the animation. Typing in a focused field, or leaving one
    // that holds text, keeps the label up and does not restart it.
    if (was != is) float_->animateTo(is ? 1 : 0, FieldDecoration::kFloatDuration);
  }
  void dispose() override { float_.reset(); }

  ui::ComponentRef build(ui::BuildPlace&) override {
    const FieldLook& look = *component().look;
    const ui::FieldStatus& status = component().status;
    const ColorScheme& c = look.colors;
    const float t = float_->value();

    gfx::Color border = c.outline, labelColor = c.onSurfaceVariant, iconColor = c.onSurfaceVariant;
    float borderWidth = 1;
    if (!status.enabled) {
      border = c.onSurface.withOpacity(look.states.disabledContainer);
      labelColor = iconColor = c.onSurface.withOpacity(look.states.disabledContent);
    } else if (status.focused) {
      border = labelColor = c.primary;
      borderWidth = 2;
    } else if (status.hovered) {
      border = c.onSurface;
      labelColor = c.onSurface;
    }

    const bool withIcon = !look.prefixIcon.empty();
    const float textLeft =
        withIcon ? TextField::kIconLeft + TextField::kIconSize + TextField::kIconGap : TextField::kTextLeft;
    ui::Children layers;
    // The hint stands in for the text of an empty field, once the label has made room for it.
    if (status.empty && !look.hint.empty() && (look.label.empty() || status.focused)) {
      ui::TextStyle hint = look.input;
      hint.color = c.onSurfaceVariant;
      layers.push_back(ui::text(look.hint, hint, {.wrap = false}));
    }
    layers.push_back(component().line);
    ui::Children row;
    if (withIcon) {
      row.push_back(
          ui::padding({TextField::kIconLeft, 0, TextField::kIconGap, 0},
                      ui::icon(look.prefixIcon,
                               {.style = look.prefixIconStyle, .size = TextField::kIconSize, .color = iconColor})));
    }
    row.push_back(ui::expanded(ui::clipRect(ui::stack(std::move(layers)))));
    ui::ComponentRef body = ui::padding({withIcon ? 0.f : TextField::kTextLeft, 0, TextField::kTextRight, 0},
                                        ui::row(std::move(row), {.cross = ui::CrossAxisAlignment::Center}));
    body = ui::make<ui::Align>(ui::Alignment::centerLeft(), std::move(body), std::nullopt, 1.f);
    body = ui::constrainedBox({0, ui::kInfinity, TextField::kHeight, ui::kInfinity}, std::move(body));

    ui::ComponentRef label;
    const float shown = look.label.empty() ? t : labelStep(*look.restingLabel.size, *look.floatingLabel.size, t);
    if (!look.label.empty()) {
      ui::TextStyle style = look.restingLabel;
      style.size = lerp(*look.restingLabel.size, *look.floatingLabel.size, shown);
      style.lineHeight = lerp(*look.restingLabel.lineHeight, *look.floatingLabel.lineHeight, shown);
      style.letterSpacing = lerp(*look.restingLabel.letterSpacing, *look.floatingLabel.letterSpacing, shown);
      style.color = labelColor;
      label = ui::text(look.label, style, {.wrap = false});
    }
    return ui::make<OutlinedFieldBox>(OutlinedFieldLook{.fill = look.fill,
                                                        .border = border,
                                                        .borderWidth = borderWidth,
                                                        .radius = TextField::kRadius,
                                                        .labelRestX = textLeft,
                                                        .labelFloatX = TextField::kTextLeft,
                                                        .floatProgress = shown},
                                      std::move(body), std::move(label));
  }

 private:
  // 0 when the label rests and 1 when it floats. It is optional because the controller needs the
  // context's services, which initState() uses to create it.
  std::optional<ui::AnimationController> float_;
};

std::unique_ptr<ui::StateBase> FieldDecoration::createState() const { return std::make_unique<FieldDecorationState>(); }

// The context menu of every field, as Windows edit boxes offer it.
constexpr std::pair<ui::EditCommand, const char*> kMenuCommands[] = {
    {ui::EditCommand::Undo, "Annuler"},     {ui::EditCommand::Cut, "Couper"},
    {ui::EditCommand::Copy, "Copier"},      {ui::EditCommand::Paste, "Coller"},
    {ui::EditCommand::Delete, "Supprimer"}, {ui::EditCommand::SelectAll, "Tout sélectionner"},
};

void openContextMenu(MenuPresenter& menus, ui::ContextMenuRequest request) {
  MenuRequest menu{
      .position = request.position, .byKeyboard = request.byKeyboard, .items = {}, .onClosed = request.closed};
  for (const auto& [command, label] : kMenuCommands) {
    menu.items.push_back({label, request.canRun(command), [run = request.run, command = command] { run(command); }});
  }
  menus.open(std::move(menu));
}

}  // namespace

ui::ComponentRef TextField::build(ui::BuildPlace& context) const {
  const Theme& theme = Theme::of(context);
  const ColorScheme& c = theme.colors;
  ui::TextStyle input = theme.type.bodyLarge;
  input.color = options.enabled ? c.onSurface : c.onSurface.withOpacity(theme.states.disabledContent);

  auto look = std::make_shared<FieldLook>(FieldLook{
      .colors = c,
      .states = theme.states,
      .input = input,
      .restingLabel = theme.type.bodyLarge,
      .floatingLabel = theme.type.bodySmall,
      .fill = options.fillColor.value_or(c.surfaceContainerLowest),
      .label = options.label,
      .hint = options.hint,
      .prefixIcon = options.prefixIcon,
      .prefixIconStyle = options.prefixIconStyle,
  });
  ui::EditableTextOptions editing;
  editing.style = input;
  editing.cursorColor = c.primary;
  editing.selectionColor = c.primary.withOpacity(0.4f);
  editing.obscured = options.obscured;
  editing.enabled = options.enabled;
  editing.autofocus = options.autofocus;
  editing.semanticLabel = options.label;
  editing.semanticHint = options.hint;
  editing.describedBy = options.describedBy;
  editing.onChanged = options.onChanged;
  editing.onSubmitted = options.onSubmitted;
  if (MenuPresenter* menus = MenuHost::of(context)) {
    editing.onContextMenu = [menus](ui::ContextMenuRequest request) { openContextMenu(*menus, std::move(request)); };
  }
  // The floating label stands half above the box; a click on it belongs to the field.
  const float labelOverhang = options.label.empty() ? 0.f : *theme.type.bodySmall.lineHeight / 2;
  editing.decoration = [look = std::move(look)](ui::ComponentRef line, const ui::FieldStatus& status) {
    return ui::make<FieldDecoration>(look, std::move(line), status);
  };
  return ui::hitOutset({0, labelOverhang, 0, 0}, ui::editableText(controller, std::move(editing)));
}

}  // namespace engine::material
