#pragma once
// QVTextField and QVSecureTextField: editable one-line fields that centre their text, keep only the
// characters a regular expression matches, and report the start of editing, each change and its end
// through handlers. Each field is its own delegate (assigning another one stops the filter and the
// change and end reports) and uses the module's centring cell. The two behave alike; the secure
// one shows a bullet per character. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Sources/QVTextField/QVTextFieldCell.h"
#include "platform/appkit/NSTextField.h"
#include "platform/foundation/CallCopy.h"

namespace QVTextField {

template <class PlatformField, class Cell>
class FilteringTextField : public PlatformField, public platform::NSTextFieldDelegate {
 public:
  using PlatformField::PlatformField;

  // The cell scrolls exactly while lineFeed is off; every assignment sets it.
  bool lineFeed() const { return lineFeed_; }
  void setLineFeed(bool lineFeed) {
    lineFeed_ = lineFeed;
    this->cell()->setScrollable(!lineFeed);
  }
  // The expression every character of the text must match; none: no filter.
  std::optional<std::string> matchesRegexString;
  std::function<void()> beginEditHandler;
  std::function<void(const std::string& text)> changedHandler;
  std::function<void(const std::string& text)> endEditHandler;

  // The handler runs first, whatever the platform then answers.
  bool becomeFirstResponder() override {
    if (beginEditHandler) platform::callCopy(beginEditHandler);
    return PlatformField::becomeFirstResponder();
  }
  void controlTextDidChange(const platform::Notification& notification) override {
    if (!isThisField(notification)) return;
    if (matchesRegexString)
      if (auto expression = platform::NSRegularExpression::make(*matchesRegexString, 0)) {
        std::string text = this->stringValue();
        std::string kept = filteredText(text, *expression);
        if (kept != text) this->setStringValue(kept);
      }
    if (changedHandler) platform::callCopy(changedHandler, this->stringValue());
  }
  void controlTextDidEndEditing(const platform::Notification& notification) override {
    if (isThisField(notification) && endEditHandler) platform::callCopy(endEditHandler, this->stringValue());
  }

 protected:
  // The rest of the field's making, once it is owned: the module's cell, editable, its own delegate.
  template <class Field>
  static std::shared_ptr<Field> wire(std::shared_ptr<Field> field) {
    field->setCell(std::make_shared<Cell>());
    field->setEditable(true);
    field->setDelegate(field);
    return field;
  }

 private:
  bool isThisField(const platform::Notification& notification) const {
    return notification.object.object().get() == static_cast<const platform::Object*>(this);
  }

  bool lineFeed_ = false;
};

class QVTextField : public FilteringTextField<platform::NSTextField, QVTextFieldCell> {
 public:
  using Ref = std::shared_ptr<QVTextField>;
  QV_ACTION_CLASS(QVTextField, platform::NSTextField)
  using FilteringTextField::FilteringTextField;
  static Ref make(platform::CGRect frame) { return wire(std::make_shared<QVTextField>(frame)); }
};

class QVSecureTextField : public FilteringTextField<platform::NSSecureTextField, QVSecureTextFieldCell> {
 public:
  using Ref = std::shared_ptr<QVSecureTextField>;
  QV_ACTION_CLASS(QVSecureTextField, platform::NSSecureTextField)
  using FilteringTextField::FilteringTextField;
  static Ref make(platform::CGRect frame) { return wire(std::make_shared<QVSecureTextField>(frame)); }
};

}  // namespace QVTextField
