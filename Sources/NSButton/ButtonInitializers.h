#pragma once
// Borderless buttons that run a closure when clicked. Each is made of the class given (NSButton
// unless another), has its border turned off, and then gets the handler as its clicked handler
// (none: a click does nothing).

#include <memory>
#include <optional>
#include <string>

#include "Sources/NSControl/ClickHandler.h"
#include "platform/appkit/NSButton.h"

namespace NSButton {

using NSControl::ClickedHandler;
using platform::NSCellImagePosition;

namespace detail {
template <class Button>
std::shared_ptr<Button> finished(std::shared_ptr<Button> button, ClickedHandler handler) {
  button->setBordered(false);
  NSControl::setClickedHandler(*button, std::move(handler));
  return button;
}
}  // namespace detail

// The platform's image button.
template <class Button = platform::NSButton>
std::shared_ptr<Button> makeButton(platform::NSImage::Ref image, ClickedHandler handler) {
  return detail::finished(platform::NSButton::buttonWithImage<Button>(std::move(image), nullptr, nullptr), std::move(handler));
}

// The platform's text button.
template <class Button = platform::NSButton>
std::shared_ptr<Button> makeButton(const std::string& title, ClickedHandler handler) {
  return detail::finished(platform::NSButton::buttonWithTitle<Button>(title, nullptr, nullptr), std::move(handler));
}

// The platform's text-and-image button.
template <class Button = platform::NSButton>
std::shared_ptr<Button> makeButton(const std::string& title, platform::NSImage::Ref image, ClickedHandler handler) {
  return detail::finished(platform::NSButton::buttonWithTitleImage<Button>(title, std::move(image), nullptr, nullptr),
                          std::move(handler));
}

// A plain button with the title, the font and the content tint (absent ones passed on as absent).
template <class Button = platform::NSButton>
std::shared_ptr<Button> makeButton(const std::string& title, platform::NSFont::Ref font,
                                   platform::NSColor::Ref titleColor, ClickedHandler handler) {
  auto button = std::make_shared<Button>();
  button->setTitle(title);
  button->setFont(std::move(font));
  button->setContentTintColor(std::move(titleColor));
  return detail::finished(std::move(button), std::move(handler));
}

// A plain button with the title (empty when absent), the font and the content tint; with an image,
// also the image, scaled proportionally up or down, at the position.
template <class Button = platform::NSButton>
std::shared_ptr<Button> makeButton(platform::NSImage::Ref image, NSCellImagePosition imagePosition,
                                   std::optional<std::string> title, platform::NSColor::Ref titleColor,
                                   platform::NSFont::Ref font, ClickedHandler handler) {
  auto button = std::make_shared<Button>();
  button->setTitle(title.value_or(""));
  button->setFont(std::move(font));
  button->setContentTintColor(std::move(titleColor));
  if (image) {
    button->setImage(std::move(image));
    button->setImageScaling(platform::NSImageScaling::ProportionallyUpOrDown);
    button->setImagePosition(imagePosition);
  }
  return detail::finished(std::move(button), std::move(handler));
}

}  // namespace NSButton
