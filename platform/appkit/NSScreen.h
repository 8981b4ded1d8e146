#pragma once
// NSScreen: the displays of the simulated Mac, in the window layer's coordinates
// (origin at the bottom-left corner of the primary display, y growing upwards).
// The machine has one built-in Retina display unless a test lays out its own
// displays for a scope with ScopedScreens; an empty layout means no display.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

using CGDirectDisplayID = std::uint32_t;

struct ScreenDescription {
  CGDirectDisplayID displayID = 1;
  CGRect frame;
  // The frame less the menu bar and the Dock; the frame itself when not given.
  std::optional<CGRect> visibleFrame;
  CGFloat backingScaleFactor = 2.0;
  std::string localizedName = "Built-in Retina Display";
  // Whether the display is the machine's own (CGDisplayIsBuiltin).
  bool builtin = true;
  // The "NSScreenNumber" entry of deviceDescription: the display ID as a number unless given;
  // a given Null leaves the entry out.
  std::optional<Value> screenNumber = std::nullopt;
};

class NSScreen : public Object {
 public:
  using Ref = std::shared_ptr<NSScreen>;

  // In the system's order: the first holds the menu bar. The same objects come
  // back until the layout changes.
  static std::vector<Ref> screens();
  // The screen of the key window, else the first screen. None when there is no
  // display.
  static Ref mainScreen();

  CGRect frame() const { return description_.frame; }
  CGRect visibleFrame() const { return description_.visibleFrame.value_or(description_.frame); }
  CGFloat backingScaleFactor() const { return description_.backingScaleFactor; }
  const std::string& localizedName() const { return description_.localizedName; }
  CGDirectDisplayID displayID() const { return description_.displayID; }
  bool isBuiltin() const { return description_.builtin; }
  // "NSScreenNumber" (see ScreenDescription).
  Value::Dict deviceDescription() const;

  std::string className() const override { return "NSScreen"; }

  // Screens are made by the layout; public for std::make_shared.
  explicit NSScreen(ScreenDescription description) : description_(std::move(description)) {}

 private:
  ScreenDescription description_;
};

// Non-zero when the display of the current layout is built in; zero for an unknown display.
int CGDisplayIsBuiltin(CGDirectDisplayID display);

// The default layout: one 1440 x 900 built-in display at scale 2 with a 24-point menu bar.
std::vector<ScreenDescription> builtInDisplayLayout();

// Lays out the displays for the scope and puts the previous layout back.
class ScopedScreens {
 public:
  explicit ScopedScreens(std::vector<ScreenDescription> layout);
  ~ScopedScreens();
  ScopedScreens(const ScopedScreens&) = delete;
  ScopedScreens& operator=(const ScopedScreens&) = delete;

 private:
  std::vector<NSScreen::Ref> previous_;
};

}  // namespace platform
