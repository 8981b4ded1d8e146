// The five forms of the handler buttons.
#include "Sources/NSButton/ButtonInitializers.h"
#include "tools/gallery/Backdrop.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

using platform::NSCellImagePosition;

// The fallback is used only when the button has no width of its own. It must be applied before
// backdrop(), which centres by the frame it finds: 120 by 32 is placed at (40, 16).
Subject shown(const platform::NSButton::Ref& button, platform::CGSize fallbackSize = {120, 32}) {
  if (button->frame().size.width <= 0) button->setFrameSize(fallbackSize);
  return backdrop(button, {200, 64});
}

// Makes a new image on each call, so no two buttons share one.
platform::NSImage::Ref dot() { return dotImage(16, platform::NSColor::systemBlueColor()); }

// The forms differ only in the arguments given to makeButton; the explicit std::string marks the
// title.
Registration buttonForms({
    "handler-button",
    "The borderless buttons that run a closure: image; title; title and image; title, font and colour; "
    "image above a title, scaled up or down.",
    {
        {"image", [] { return shown(NSButton::makeButton(dot(), nullptr)); }},
        {"title", [] { return shown(NSButton::makeButton(std::string("Title"), nullptr)); }},
        {"title-image", [] { return shown(NSButton::makeButton(std::string("Title"), dot(), nullptr)); }},
        {"title-font-color",
         [] {
           return shown(NSButton::makeButton(std::string("Bold red"), platform::NSFont::systemFontOfSize(17, 0.4),
                                             platform::NSColor::systemRedColor(), nullptr));
         }},
        {"image-above-title",
         [] {
           // Image and title are stacked here, so the fallback is narrower and taller; at 80 by 48
           // the button would sit at (60, 8).
           return shown(NSButton::makeButton(dot(), NSCellImagePosition::ImageAbove, std::string("Above"),
                                             platform::NSColor::systemGreenColor(), nullptr, nullptr),
                        {80, 48});
         }},
    },
});

}  // namespace

}  // namespace gallery
