#pragma once
// NSColor: component colours in a colour space, and catalog colours (the system
// colours such as systemBlueColor), whose value the system decides each time the
// colour is resolved: for the application's appearance (light or dark), and for
// the control accent colour from the user's "AppleAccentColor" choice, and dynamic
// colours, whose value a provider decides for each appearance. Both resolve for the
// current drawing appearance (NSAppearance.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/NSAppearance.h"
#include "platform/appkit/NSColorSpace.h"
#include "platform/coregraphics/CGColor.h"
#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/Object.h"

namespace platform {

enum class NSColorType { componentBased, catalog };

class NSColor : public Object {
 public:
  using Ref = std::shared_ptr<NSColor>;

  // In the sRGB space.
  static Ref colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
  // In the gamma 2.2 grey space.
  static Ref colorWithWhite(CGFloat white, CGFloat alpha);
  // `components` are the space's colour components followed by alpha; a wrong
  // count gives no colour.
  static Ref colorWithColorSpace(const NSColorSpace& space, const std::vector<CGFloat>& components);

  // A colour whose value `provider` gives for the appearance it is resolved for; its
  // type is catalog (as the platform reports it). A provider that gives no colour gives clear.
  using DynamicProvider = std::function<Ref(const NSAppearance&)>;
  static Ref colorWithName(std::optional<std::string> name, DynamicProvider provider);
  // In the sRGB space.
  static Ref colorWithCGColor(const CGColor& color);

  // The standard colours; each class property answers the same object every time.
  static Ref whiteColor();
  static Ref blackColor();
  static Ref clearColor();
  static Ref grayColor();
  static Ref darkGrayColor();
  static Ref lightGrayColor();
  static Ref redColor();
  static Ref greenColor();
  static Ref blueColor();
  static Ref orangeColor();
  static Ref yellowColor();
  // Catalog colours of the "System" list.
  static Ref systemBlueColor();
  static Ref systemRedColor();
  static Ref systemGreenColor();
  static Ref systemOrangeColor();
  static Ref systemYellowColor();
  static Ref systemPurpleColor();
  static Ref systemPinkColor();
  static Ref systemGrayColor();
  static Ref controlAccentColor();

  NSColorType type() const { return type_; }
  // None for a catalog colour, which has no space until it is resolved.
  const NSColorSpace* colorSpace() const { return space_; }
  std::optional<std::string> catalogNameComponent() const;
  std::optional<std::string> colorNameComponent() const;

  // The colour in the space; a catalog colour is resolved first.
  Ref colorUsingColorSpace(const NSColorSpace& space) const;
  Ref colorWithAlphaComponent(CGFloat alpha) const;

  // Components, read from the colour resolved in its own model: an RGB getter on
  // a grey colour answers its white level, the white getter on an RGB colour its
  // luminance (the platform raises an exception there instead).
  CGFloat redComponent() const;
  CGFloat greenComponent() const;
  CGFloat blueComponent() const;
  CGFloat whiteComponent() const;
  CGFloat alphaComponent() const { return resolvedComponents().alpha; }

  // Resolved now (for the drawing appearance) and converted to sRGB.
  CGColor cgColor() const;
  // Into the current NSGraphicsContext, resolved now: fill and stroke, or one of them.
  void set() const;
  void setFill() const;
  void setStroke() const;

  // Same type, same space (or catalog entry) and equal components.
  bool isEqual(const Object& other) const override;
  std::string className() const override { return "NSColor"; }
  // "sRGB IEC61966-2.1 colorspace 1 0 0 1", "Catalog color: System systemBlueColor".
  std::string description() const override;

  // Use the factories above; public for std::make_shared.
  NSColor(const NSColorSpace& space, std::vector<CGFloat> colorComponents, CGFloat alpha);
  NSColor(std::string catalogName, std::string colorName, CGFloat alpha);
  NSColor(std::optional<std::string> name, DynamicProvider provider, CGFloat alpha);

 private:
  struct Components {
    const NSColorSpace* space;
    std::vector<CGFloat> values;  // without alpha
    CGFloat alpha;
  };
  // What a catalog colour stands for now; a component colour's own.
  Components resolvedComponents() const;
  CGFloat componentInModel(NSColorSpace::Model model, size_t index) const;

  NSColorType type_;
  const NSColorSpace* space_ = nullptr;
  std::vector<CGFloat> colorComponents_;  // without alpha
  std::string catalogName_;
  std::string colorName_;
  DynamicProvider provider_;  // dynamic colours only
  CGFloat alpha_;             // a dynamic colour's replaces the provided colour's only when set
  bool alphaSet_ = true;
};

}  // namespace platform
