/*
 * Gives views layer-based styling, subview and tracking-area helpers, snapshots, and a closure
 * that runs when the effective appearance changes. The theme part swaps the view class's own
 * appearance method with a replacement for all views, while each view stores its own closure as an
 * associated value. install must register the replacement before makeExchange can swap it in, and
 * setThemeChangedHandler keeps that order. The styling setters share layerBacking, which asks for
 * a layer before using it.
 */
#include "Sources/NSView/ViewAppearance.h"

#include <algorithm>

#include "Sources/NSView/ViewGestures.h"
#include "platform/appkit/NSBitmapImageRep.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/Snapshot.h"
#include "platform/foundation/ProcessInfo.h"

namespace NSView {
namespace {

using platform::NSSelectorFromString;
using platform::SEL;

// Only the address matters, as the key of the associated value; the content is never read.
const char themeChangedHandlerKey = 0;
// Used to register the replacement, to find it for the exchange and to reach the original
// afterwards, so all three must use this same name.
const char* const themeMethodName = "themeChange_viewDidChangeEffectiveAppearance";

// Set once the exchange has been made; never reset outside tests.
bool exchanged = false;

void themeChangeViewDidChangeEffectiveAppearance(platform::NSView& view, SEL /*selector*/) {
  // After the exchange this selector leads to the view class's own implementation.
  static const SEL original = NSSelectorFromString(themeMethodName);
  view.sendRuntimeMessage(original);
  // The handler is a copy, so it may replace or clear the view's stored handler while it runs.
  // Views without one only get the original behaviour.
  if (auto handler = themeChangedHandler(view)) handler(view, isDark(view));
}

template <class Recognizer, void (*Run)(platform::NSView&, Recognizer&)>
void gestureAction(platform::NSView& view, SEL /*selector*/, const platform::ObjectRef& sender) {
  // A sender of another recognizer class is ignored.
  if (auto recognizer = std::dynamic_pointer_cast<Recognizer>(sender)) Run(view, *recognizer);
}

// Registers an action on the view class under the given selector name. Run is a template argument,
// so the lambda captures nothing and each recognizer type gets its own function.
template <class Recognizer, void (*Run)(platform::NSView&, Recognizer&)>
void addGestureAction(const char* name) {
  platform::NSView::classActions().addAction(
      NSSelectorFromString(name), [](platform::Object& receiver, const platform::ObjectRef& sender) {
        if (auto* view = dynamic_cast<platform::NSView*>(&receiver)) gestureAction<Recognizer, Run>(*view, nullptr, sender);
      });
}

void makeExchange() {
  // A second swap would put the original back in place, so the exchange must happen at most once.
  if (exchanged) return;
  platform::Class cls = platform::NSView::runtimeClass();
  auto original = platform::class_getInstanceMethod(cls, NSSelectorFromString("viewDidChangeEffectiveAppearance"));
  auto replacement = platform::class_getInstanceMethod(cls, NSSelectorFromString(themeMethodName));
  // Leaves the flag unset when a method is missing, so a later call can try again.
  if (!original || !replacement) return;
  platform::method_exchangeImplementations(original, replacement);
  exchanged = true;
}

std::shared_ptr<platform::CALayer> layerBacking(platform::NSView& view) {
  view.setWantsLayer(true);
  return view.layer();
}

bool atLeastCatalina() {
  return platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, 15, 0});
}

}  // namespace

void install() {
  // The static initialiser runs once, even with concurrent callers, so repeated calls do not
  // register the actions again.
  static const bool installed = [] {
    platform::Class cls = platform::NSView::runtimeClass();
    addGestureAction<platform::NSClickGestureRecognizer, &runClickHandler>("clickHandler:");
    addGestureAction<platform::NSPanGestureRecognizer, &runPanHandler>("panHandler:");
    addGestureAction<platform::NSPressGestureRecognizer, &runPressHandler>("pressHandler:");
    // Adding the method changes nothing yet for appearance changes; only the exchange routes them
    // to it.
    platform::class_addMethod(cls, NSSelectorFromString(themeMethodName),
                              reinterpret_cast<::IMP>(&themeChangeViewDidChangeEffectiveAppearance));
    return true;
  }();
  (void)installed;
}

ColorRef bgColor(const platform::NSView& view) {
  auto layer = view.layer();
  if (!layer || !layer->backgroundColor()) return nullptr;
  return platform::NSColor::colorWithCGColor(*layer->backgroundColor());
}

void setBgColor(platform::NSView& view, const ColorRef& color) {
  if (color) {
    if (auto layer = layerBacking(view)) layer->setBackgroundColor(color->cgColor());
    return;
  }
  // A null colour also withdraws the request for a layer, which borders and rounded corners rely
  // on too. Any layer still present has its colour cleared.
  view.setWantsLayer(false);
  if (auto layer = view.layer()) layer->setBackgroundColor(std::nullopt);
}

void setBorder(platform::NSView& view, const ColorRef& color, CGFloat width) {
  setBorderColor(view, color);
  // Needs no layer request of its own because setBorderColor has just made one.
  if (auto layer = view.layer()) layer->setBorderWidth(width);
}

void setBorderColor(platform::NSView& view, const ColorRef& color) {
  // A null colour removes the border colour but still makes the view layer-backed.
  if (auto layer = layerBacking(view)) layer->setBorderColor(color ? std::optional(color->cgColor()) : std::nullopt);
}

void setBorderWidth(platform::NSView& view, CGFloat width) {
  if (auto layer = layerBacking(view)) layer->setBorderWidth(width);
}

void setCornerRadius(platform::NSView& view, CGFloat radius, bool isSmoothCorner) {
  view.setClipsToBounds(true);
  auto layer = layerBacking(view);
  if (!layer) return;
  // A radius of 0 turns the layer's masking off again.
  layer->setMasksToBounds(radius > 0);
  layer->setCornerRadius(radius);
  layer->setAllowsEdgeAntialiasing(true);
  // The corner curve property exists only from macOS 10.15 on.
  if (isSmoothCorner && atLeastCatalina()) layer->setCornerCurve(platform::kCACornerCurveContinuous);
}

void setCornerRadius(platform::NSView& view, CGFloat radius, bool isSmoothCorner, unsigned mask) {
  setCornerRadius(view, radius, isSmoothCorner);
  if (auto layer = view.layer()) layer->setMaskedCorners(mask);
}

void setBorder(platform::NSView& view, const ColorRef& color, CGFloat width, CGFloat cornerRadius, bool isSmoothCorner) {
  setBorder(view, color, width);
  setCornerRadius(view, cornerRadius, isSmoothCorner);
}

void removeAllSubviews(platform::NSView& view) {
  // Iterates over a copy, because each removal changes the view's own list.
  auto subviews = view.subviews();
  for (const auto& subview : subviews) subview->removeFromSuperview();
}

void removeSubviews(platform::NSView& view, const platform::ActionClass* ofClass) {
  if (!ofClass) return;
  auto subviews = view.subviews();
  // Takes subclasses as well, but looks only at direct subviews.
  for (const auto& subview : subviews)
    if (subview->actionClass().isKindOf(*ofClass)) subview->removeFromSuperview();
}

void addSubviews(platform::NSView& view, const std::vector<platform::NSView::Ref>& subviews) {
  for (const auto& subview : subviews) view.addSubview(subview);
}

platform::NSTrackingArea::Ref addMouseTrackingArea(platform::NSView& view, CGRect rect,
                                                   platform::NSTrackingAreaOptions options,
                                                   const std::shared_ptr<platform::NSResponder>& owner) {
  auto area = std::make_shared<platform::NSTrackingArea>(rect, options, owner);
  view.addTrackingArea(area);
  return area;
}

platform::NSTrackingArea::Ref addMouseTracking(platform::NSView& view, platform::NSTrackingAreaOptions options) {
  // The view becomes the owner of its own area and so receives the events itself. shared_from_this
  // requires that a shared_ptr already holds the view.
  auto owner = std::static_pointer_cast<platform::NSResponder>(view.shared_from_this());
  return addMouseTrackingArea(view, view.bounds(), options, owner);
}

void removeAllTrackingAreas(platform::NSView& view) {
  // Copied for the same reason as the subviews: removal changes the list being walked.
  auto areas = view.trackingAreas();
  for (const auto& area : areas) view.removeTrackingArea(area);
}

platform::NSImage::Ref thumbImage(const platform::NSView& view) {
  CGRect bounds = view.bounds();
  // An empty view has nothing to draw, so it returns null before any snapshot is taken.
  if (bounds.size.width <= 0 || bounds.size.height <= 0) return nullptr;
  auto window = view.window();
  auto shownOn = window ? window->screen() : nullptr;
  // A view outside a window, or in one that is on no screen, uses the main screen's scale, and 1
  // if there is no screen at all.
  if (!shownOn) shownOn = platform::NSScreen::mainScreen();
  CGFloat scale = shownOn ? shownOn->backingScaleFactor() : 1;
  auto rep = platform::NSBitmapImageRep::withCGImage(platform::Snapshot::image(view, scale));
  if (!rep) return nullptr;
  // The image size is in points, whatever scale the snapshot was taken at, so it matches the
  // view's size.
  auto image = std::make_shared<platform::NSImage>(bounds.size);
  image->addRepresentation(rep);
  return image;
}

platform::NSViewController::Ref vc(const platform::NSView& view) {
  auto window = view.window();
  return window ? window->contentViewController() : nullptr;
}

std::shared_ptr<platform::NSWindowController> wc(const platform::NSView& view) {
  auto window = view.window();
  return window ? window->windowController() : nullptr;
}

platform::NSScreen::Ref screen(const platform::NSView& view) {
  auto window = view.window();
  return window ? window->screen() : nullptr;
}

bool isDark(const platform::NSView& view) {
  // Offering just these two names reduces other appearances, such as the high-contrast ones, to
  // the nearer of light and dark.
  auto match = view.effectiveAppearance().bestMatchFromAppearancesWithNames(
      {platform::NSAppearanceNameAqua, platform::NSAppearanceNameDarkAqua});
  return match == platform::NSAppearanceNameDarkAqua;
}

ThemeChangedHandler themeChangedHandler(platform::NSView& view) {
  auto* stored = view.associatedValueAs<ThemeChangedHandler>(&themeChangedHandlerKey);
  // Returns an empty handler when nothing is stored, so callers must test it before calling.
  return stored ? *stored : nullptr;
}

void setThemeChangedHandler(platform::NSView& view, ThemeChangedHandler handler) {
  // Must precede makeExchange, which finds no replacement method until this has run.
  install();
  if (handler) {
    view.setAssociatedValue(&themeChangedHandlerKey, handler);
    // Runs once immediately, so the caller can put its styling in the handler alone and need not
    // set the initial look separately.
    handler(view, isDark(view));
  } else {
    // Clears only this view's handler; an exchange already made stays in place for the class.
    view.setAssociatedValue(&themeChangedHandlerKey, std::any());
  }
  makeExchange();
}

void resetThemeExchangeForTesting() {
  platform::objc_resetExchangesForTesting();
  // Cleared together with the runtime's exchanges; if it stayed true, makeExchange would return
  // early and later handlers would not see appearance changes.
  exchanged = false;
}

}  // namespace NSView
