/*
 * Builds colours of three kinds and turns them into plain numbers on request. A component colour
 * carries its own space and values, a catalog colour just a name, and a dynamic colour a provider;
 * the last two are worked out anew on each read. The component getters, space conversion and
 * drawing go through resolvedComponents and, where the model may differ, convertedValues, so one
 * shared object can follow a change of appearance without being rebuilt. Equality and the
 * description look at the stored fields instead and resolve nothing.
 */
#include "platform/appkit/NSColor.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "platform/appkit/GlobalPreference.h"
#include "platform/appkit/NSGraphicsContext.h"

namespace platform {
namespace {

constexpr const char* systemCatalog = "System";

struct RGB8 {
  unsigned char red, green, blue;
};

struct SystemColor {
  const char* name;
  RGB8 light;
  RGB8 dark;
};

// The system palette in sRGB, for the light and the dark appearance.
constexpr SystemColor systemColors[] = {
    {"systemBlueColor", {0, 122, 255}, {10, 132, 255}},    {"systemRedColor", {255, 59, 48}, {255, 69, 58}},
    {"systemGreenColor", {40, 205, 65}, {50, 215, 75}},    {"systemOrangeColor", {255, 149, 0}, {255, 159, 10}},
    {"systemYellowColor", {255, 204, 0}, {255, 214, 10}},  {"systemPurpleColor", {175, 82, 222}, {191, 90, 242}},
    {"systemPinkColor", {255, 45, 85}, {255, 55, 95}},     {"systemGrayColor", {142, 142, 147}, {152, 152, 152}},
};

// The accent colour is the palette colour of the user's choice, stored as
// "AppleAccentColor": -1 graphite, 0 red, 1 orange, 2 yellow, 3 green, 4 blue,
// 5 purple, 6 pink; no choice (or another value) is blue.
std::string accentColorName() {
  // Indexed by the stored choice plus one, so the order must follow the values from -1 up: -1
  // reads entry 0 (grey) and 6 reads entry 7 (pink).
  constexpr const char* byChoice[] = {"systemGrayColor",   "systemRedColor",   "systemOrangeColor",
                                      "systemYellowColor", "systemGreenColor", "systemBlueColor",
                                      "systemPurpleColor", "systemPinkColor"};
  auto choice = globalPreference("AppleAccentColor");
  if (!choice || !choice->isNumber()) return "systemBlueColor";
  std::int64_t value = choice->longLongValue();
  // With 8 entries the highest value let through is 8 - 2 = 6. The cast keeps the comparison
  // signed; against the unsigned size, -1 would become a huge number and graphite would come out
  // blue.
  if (value < -1 || value > static_cast<std::int64_t>(std::size(byChoice)) - 2) return "systemBlueColor";
  return byChoice[value + 1];
}

// The accent name has no row of its own: it is swapped for a palette name on each call. The result
// points into the static table, so it stays valid; a name outside the table gives null.
const SystemColor* systemColorNamed(const std::string& name) {
  std::string lookedUp = name == "controlAccentColor" ? accentColorName() : name;
  for (const auto& color : systemColors)
    if (lookedUp == color.name) return &color;
  return nullptr;
}

// Catalog colours resolve for the drawing appearance: the drawing view's, else the
// application's, else the light one.
bool drawsDark() { return NSAppearance::currentDrawingAppearance().isDark(); }

// Rec. 709 weights: the grey that looks as bright as the colour.
CGFloat luminance(const std::vector<CGFloat>& rgb) { return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]; }

// With two models, what is left after the first two tests is RGB to grey, which reads three
// values. Grey 0.5 becomes 0.5, 0.5, 0.5, and pure red becomes the single value 0.2126.
std::vector<CGFloat> convertedValues(const std::vector<CGFloat>& values, NSColorSpace::Model from,
                                     NSColorSpace::Model to) {
  if (from == to) return values;
  if (to == NSColorSpace::Model::rgb) return {values[0], values[0], values[0]};
  return {luminance(values)};
}

// The %g format drops trailing zeros and keeps six significant digits: 1.0 prints as 1 and one
// third as 0.333333.
std::string formatComponent(CGFloat value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

NSColor::Ref catalogColor(const char* name) { return std::make_shared<NSColor>(systemCatalog, name, 1.0); }

// The standard colours are made once each (every lambda is its own type, so
// each property gets its own static) and kept for the life of the process.
template <class Make>
NSColor::Ref sharedOnce(Make make) {
  // The Ref sits on the heap and is never deleted, so the colour stays usable even while other
  // static objects are destroyed at exit.
  static const auto* color = new NSColor::Ref(make());
  return *color;
}

}  // namespace

// Keeps the address of the space, not a copy, so the space must outlive the colour; those
// NSColorSpace hands out are never destroyed.
NSColor::NSColor(const NSColorSpace& space, std::vector<CGFloat> colorComponents, CGFloat alpha)
    : type_(NSColorType::componentBased), space_(&space), colorComponents_(std::move(colorComponents)), alpha_(alpha) {}

NSColor::NSColor(std::string catalogName, std::string colorName, CGFloat alpha)
    : type_(NSColorType::catalog), catalogName_(std::move(catalogName)), colorName_(std::move(colorName)),
      alpha_(alpha) {}

// A missing name is stored as an empty string, which colorNameComponent turns back into none; a
// colour named with an empty string therefore reads the same as an unnamed one.
NSColor::NSColor(std::optional<std::string> name, DynamicProvider provider, CGFloat alpha)
    : type_(NSColorType::catalog), colorName_(name.value_or("")), provider_(std::move(provider)), alpha_(alpha) {}

NSColor::Ref NSColor::colorWithName(std::optional<std::string> name, DynamicProvider provider) {
  auto color = std::make_shared<NSColor>(std::move(name), std::move(provider), 1.0);
  // The constructor leaves this flag true, which suits colorWithAlphaComponent. Clearing it here
  // lets the provided colour's own alpha through, and the 1.0 passed above is then not used in
  // resolving.
  color->alphaSet_ = false;
  return color;
}

NSColor::Ref NSColor::colorWithCGColor(const CGColor& color) {
  return colorWithRed(color.red, color.green, color.blue, color.alpha);
}

NSColor::Ref NSColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  return std::make_shared<NSColor>(NSColorSpace::sRGBColorSpace(), std::vector<CGFloat>{red, green, blue}, alpha);
}

NSColor::Ref NSColor::colorWithWhite(CGFloat white, CGFloat alpha) {
  return std::make_shared<NSColor>(NSColorSpace::genericGamma22GrayColorSpace(), std::vector<CGFloat>{white}, alpha);
}

NSColor::Ref NSColor::colorWithColorSpace(const NSColorSpace& space, const std::vector<CGFloat>& components) {
  size_t count = static_cast<size_t>(space.numberOfColorComponents());
  // An RGB space takes four numbers and a grey one two, the last being alpha. The test also keeps
  // an empty list away from end() - 1 and back() below.
  if (components.size() != count + 1) return nullptr;
  return std::make_shared<NSColor>(space, std::vector<CGFloat>(components.begin(), components.end() - 1),
                                   components.back());
}

// The six colours from white to light grey hold a single white level in the grey space. They do
// not equal an RGB colour that looks the same, because isEqual compares the spaces too.
NSColor::Ref NSColor::whiteColor() { return sharedOnce([] { return colorWithWhite(1, 1); }); }
NSColor::Ref NSColor::blackColor() { return sharedOnce([] { return colorWithWhite(0, 1); }); }
NSColor::Ref NSColor::clearColor() { return sharedOnce([] { return colorWithWhite(0, 0); }); }
NSColor::Ref NSColor::grayColor() { return sharedOnce([] { return colorWithWhite(0.5, 1); }); }
NSColor::Ref NSColor::darkGrayColor() { return sharedOnce([] { return colorWithWhite(1.0 / 3.0, 1); }); }
NSColor::Ref NSColor::lightGrayColor() { return sharedOnce([] { return colorWithWhite(2.0 / 3.0, 1); }); }
NSColor::Ref NSColor::redColor() { return sharedOnce([] { return colorWithRed(1, 0, 0, 1); }); }
NSColor::Ref NSColor::greenColor() { return sharedOnce([] { return colorWithRed(0, 1, 0, 1); }); }
NSColor::Ref NSColor::blueColor() { return sharedOnce([] { return colorWithRed(0, 0, 1, 1); }); }
NSColor::Ref NSColor::orangeColor() { return sharedOnce([] { return colorWithRed(1, 0.5, 0, 1); }); }
NSColor::Ref NSColor::yellowColor() { return sharedOnce([] { return colorWithRed(1, 1, 0, 1); }); }
// The system colours store just a name, so the one shared object serves both the light and the
// dark appearance.
NSColor::Ref NSColor::systemBlueColor() { return sharedOnce([] { return catalogColor("systemBlueColor"); }); }
NSColor::Ref NSColor::systemRedColor() { return sharedOnce([] { return catalogColor("systemRedColor"); }); }
NSColor::Ref NSColor::systemGreenColor() { return sharedOnce([] { return catalogColor("systemGreenColor"); }); }
NSColor::Ref NSColor::systemOrangeColor() { return sharedOnce([] { return catalogColor("systemOrangeColor"); }); }
NSColor::Ref NSColor::systemYellowColor() { return sharedOnce([] { return catalogColor("systemYellowColor"); }); }
NSColor::Ref NSColor::systemPurpleColor() { return sharedOnce([] { return catalogColor("systemPurpleColor"); }); }
NSColor::Ref NSColor::systemPinkColor() { return sharedOnce([] { return catalogColor("systemPinkColor"); }); }
NSColor::Ref NSColor::systemGrayColor() { return sharedOnce([] { return catalogColor("systemGrayColor"); }); }
NSColor::Ref NSColor::controlAccentColor() { return sharedOnce([] { return catalogColor("controlAccentColor"); }); }

// A dynamic colour reports the catalog type but belongs to no catalog, hence the extra test for a
// provider.
std::optional<std::string> NSColor::catalogNameComponent() const {
  if (type_ != NSColorType::catalog || provider_) return std::nullopt;
  return catalogName_;
}

std::optional<std::string> NSColor::colorNameComponent() const {
  if (type_ != NSColorType::catalog || (provider_ && colorName_.empty())) return std::nullopt;
  return colorName_;
}

NSColor::Components NSColor::resolvedComponents() const {
  if (type_ == NSColorType::componentBased) return {space_, colorComponents_, alpha_};
  if (provider_) {
    // Providers may answer other dynamic colours; a ring of them would never end.
    constexpr int deepestProvider = 16;
    // Counted per thread and across all dynamic colours, since a ring may pass through several
    // objects. Sixteen providers can be nested; the next dynamic colour inside them answers clear
    // without calling its provider.
    thread_local int depth = 0;
    if (depth >= deepestProvider) return {&NSColorSpace::sRGBColorSpace(), {0, 0, 0}, 0};
    // The destructor lowers the count on every way out, including an exception thrown by the
    // provider; otherwise later resolutions on this thread would start too deep.
    struct Nested {
      int& depth;
      ~Nested() { --depth; }
    } nested{++depth};
    // The answer is resolved in turn, as it may itself be a catalog or dynamic colour.
    Ref resolved = provider_(NSAppearance::currentDrawingAppearance());
    Components components = resolved ? resolved->resolvedComponents()
                                      : Components{&NSColorSpace::sRGBColorSpace(), {0, 0, 0}, 0};
    // The colour's own alpha replaces the provided one and is not multiplied with it: a provided
    // alpha of 0.5 stays 0.5 until colorWithAlphaComponent(0.2) makes a copy that resolves to 0.2.
    if (alphaSet_) components.alpha = alpha_;
    return components;
  }
  const SystemColor* color = systemColorNamed(colorName_);
  // A name the palette does not know becomes black with this colour's alpha, so callers always get
  // three values to work with.
  if (!color) return {&NSColorSpace::sRGBColorSpace(), {0, 0, 0}, alpha_};
  // Bytes are scaled to the range 0 to 1; dividing by 255.0 avoids integer division. Light
  // systemBlueColor, 0, 122, 255, gives about 0, 0.478, 1.
  const RGB8& value = drawsDark() ? color->dark : color->light;
  return {&NSColorSpace::sRGBColorSpace(), {value.red / 255.0, value.green / 255.0, value.blue / 255.0}, alpha_};
}

// The result is a component colour, fixed at the values of this moment: it no longer follows the
// appearance or the accent choice.
NSColor::Ref NSColor::colorUsingColorSpace(const NSColorSpace& space) const {
  Components own = resolvedComponents();
  return std::make_shared<NSColor>(
      space, convertedValues(own.values, own.space->colorSpaceModel(), space.colorSpaceModel()), own.alpha);
}

// Keeps the kind of colour, so a catalog or dynamic one still follows the appearance afterwards.
// The provider must be tested first, because dynamic colours have the catalog type as well.
NSColor::Ref NSColor::colorWithAlphaComponent(CGFloat alpha) const {
  if (provider_) return std::make_shared<NSColor>(colorNameComponent(), provider_, alpha);
  if (type_ == NSColorType::catalog) return std::make_shared<NSColor>(catalogName_, colorName_, alpha);
  return std::make_shared<NSColor>(*space_, colorComponents_, alpha);
}

// The index is not checked: it must be 0 to 2 for RGB and 0 for grey, as the four getters below
// pass it.
CGFloat NSColor::componentInModel(NSColorSpace::Model model, size_t index) const {
  Components own = resolvedComponents();
  return convertedValues(own.values, own.space->colorSpaceModel(), model)[index];
}

CGFloat NSColor::redComponent() const { return componentInModel(NSColorSpace::Model::rgb, 0); }
CGFloat NSColor::greenComponent() const { return componentInModel(NSColorSpace::Model::rgb, 1); }
CGFloat NSColor::blueComponent() const { return componentInModel(NSColorSpace::Model::rgb, 2); }
CGFloat NSColor::whiteComponent() const { return componentInModel(NSColorSpace::Model::gray, 0); }

bool NSColor::isEqual(const Object& other) const {
  const auto* color = dynamic_cast<const NSColor*>(&other);
  // Providers are std::function objects, which cannot be compared with each other, so a dynamic
  // colour equals itself alone.
  if (provider_ || (color && color->provider_)) return color == this;
  if (!color || color->type_ != type_ || color->alpha_ != alpha_) return false;
  // Names are compared, not resolved values: a catalog colour never equals the component colour it
  // currently stands for.
  if (type_ == NSColorType::catalog)
    return color->catalogName_ == catalogName_ && color->colorName_ == colorName_;
  return color->space_ == space_ && color->colorComponents_ == colorComponents_;
}

std::string NSColor::description() const {
  if (provider_) return "Dynamic color: " + colorName_;
  if (type_ == NSColorType::catalog) return "Catalog color: " + catalogName_ + " " + colorName_;
  std::string text = space_->localizedName();
  for (CGFloat value : colorComponents_) text += " " + formatComponent(value);
  return text + " " + formatComponent(alpha_);
}

CGColor NSColor::cgColor() const {
  Components own = resolvedComponents();
  // A grey level is spread over the three channels, while values from another RGB space pass
  // through unchanged.
  auto rgb = convertedValues(own.values, own.space->colorSpaceModel(), NSColorSpace::Model::rgb);
  return CGColorCreateSRGB(rgb[0], rgb[1], rgb[2], own.alpha);
}

// Fill and stroke each resolve the colour, so with a current context a dynamic colour's provider
// is asked twice.
void NSColor::set() const {
  setFill();
  setStroke();
}

void NSColor::setFill() const {
  // Without a current context this does nothing, and the colour is not even resolved.
  if (auto context = NSGraphicsContext::currentContext()) context->cgContext().setFillColor(cgColor());
}

void NSColor::setStroke() const {
  if (auto context = NSGraphicsContext::currentContext()) context->cgContext().setStrokeColor(cgColor());
}

}  // namespace platform
