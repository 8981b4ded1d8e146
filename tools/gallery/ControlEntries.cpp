// The platform's standard controls in their plain look.
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSTextField.h"
#include "tools/gallery/Backdrop.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

// Stacks the controls in a plain column, centres that on a backdrop and gives the whole page one
// appearance.
Subject standardControls(const std::string& appearance) {
  auto column = std::make_shared<platform::NSView>(platform::CGRectMake(0, 0, 220, 170));
  auto push = platform::NSButton::buttonWithTitle("Push button", nullptr, nullptr);
  auto toggle = platform::NSButton::buttonWithTitle("Toggle on", nullptr, nullptr);
  toggle->setButtonType(platform::NSButtonType::PushOnPushOff);
  toggle->setState(platform::NSControlStateValueOn);
  auto checkbox = platform::NSButton::checkboxWithTitle("Checkbox on", nullptr, nullptr);
  checkbox->setState(platform::NSControlStateValueOn);
  auto radio = platform::NSButton::radioButtonWithTitle("Radio off", nullptr, nullptr);
  auto field = platform::NSTextField::textFieldWithString("Text field");
  // 200 wide at x 10 leaves a margin of 10 on the right of the 220 column.
  field->setFrameSize({200, 22});
  auto label = platform::NSTextField::labelWithString("A label");
  // Steps down by 27 per control: 145, 118, 91, 64, 37 and 10. A seventh would start at -17, below
  // the column, so adding one means raising the height and this start.
  platform::CGFloat y = 145;
  for (const platform::NSView::Ref& control : std::vector<platform::NSView::Ref>{push, toggle, checkbox, radio, field, label}) {
    control->setFrameOrigin({10, y});
    column->addSubview(control);
    y -= 27;
  }
  // The column is 20 smaller each way, which gives a margin of 10 all round.
  auto page = backdrop(column, {240, 190});
  // Set on the outermost view, so that the background and the controls inside inherit it together.
  page->setAppearance(platform::NSAppearance(appearance));
  return page;
}

Registration standardControlsEntry({
    "standard-controls",
    "Push and toggle buttons, a checkbox, a radio button, a text field and a label as snapshots draw them.",
    {{"light", [] { return standardControls(platform::NSAppearanceNameAqua); }},
     {"dark", [] { return standardControls(platform::NSAppearanceNameDarkAqua); }}},
});

}  // namespace

}  // namespace gallery
