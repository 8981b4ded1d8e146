#pragma once
// The fields' cells (private to the module): one line of text drawn, selected and edited in the
// middle of the cell while the cell scrolls (that is, while lineFeed is off), and every mouse-down
// taken as a hit on editable text. A new cell scrolls.

#include "Sources/QVTextField/TextFieldRules.h"
#include "platform/appkit/NSTextFieldCell.h"

namespace QVTextField {

template <class PlatformCell>
class CentringTextFieldCell : public PlatformCell {
 public:
  CentringTextFieldCell() { this->setScrollable(true); }

  platform::CGRect drawingRectForBounds(platform::CGRect bounds) const override {
    return centredDrawingRect(PlatformCell::drawingRectForBounds(bounds), this->cellSizeForBounds(bounds).height,
                              bounds);
  }
  void selectWithFrame(platform::CGRect frame, platform::NSView& view, long start, long length) override {
    PlatformCell::selectWithFrame(editingRect(frame), view, start, length);
  }
  void editWithFrame(platform::CGRect frame, platform::NSView& view, const platform::NSEvent* event) override {
    PlatformCell::editWithFrame(editingRect(frame), view, event);
  }
  platform::NSCellHitResult hitTestForEvent(const platform::NSEvent& /*event*/, platform::CGRect /*frame*/,
                                            platform::NSView& /*view*/) const override {
    return platform::NSCellHitEditableTextArea;
  }

 private:
  platform::CGRect editingRect(platform::CGRect frame) const {
    return this->isScrollable() ? drawingRectForBounds(frame) : frame;
  }
};

class QVTextFieldCell : public CentringTextFieldCell<platform::NSTextFieldCell> {
 public:
  std::string className() const override { return "QVTextFieldCell"; }
};

class QVSecureTextFieldCell : public CentringTextFieldCell<platform::NSSecureTextFieldCell> {
 public:
  std::string className() const override { return "QVSecureTextFieldCell"; }
};

}  // namespace QVTextField
