#pragma once
// Helpers on any view: a layer-backed background colour, border and rounded corners; removing and
// adding subviews in bulk; tracking areas; a bitmap of the view; shortcuts to its window's
// controllers and screen; whether it looks dark; and a closure called whenever its effective
// appearance changes.
//
// The closure reaches the view through the method exchange of the object runtime: the first
// assignment in the process (of a closure or of none) swaps the view class's
// viewDidChangeEffectiveAppearance with the category method themeChange_viewDidChangeEffectiveAppearance,
// once for every view. A subclass that overrides viewDidChangeEffectiveAppearance without calling
// the base therefore never calls the closure after the immediate call at assignment.

#include <functional>
#include <memory>
#include <vector>

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSImage.h"
#include "platform/appkit/NSScreen.h"
#include "platform/appkit/NSView.h"
#include "platform/appkit/NSViewController.h"
#include "platform/appkit/NSWindowController.h"
#include "platform/objc/ActionClass.h"
#include "platform/quartzcore/CALayer.h"

namespace NSView {

using platform::CGFloat;
using platform::CGRect;
using ColorRef = platform::NSColor::Ref;

// The module's category on the runtime's view class and the gesture actions on every view; the
// first use of any helper installs it, install() does it explicitly.
void install();

// Layer styling.
ColorRef bgColor(const platform::NSView& view);
void setBgColor(platform::NSView& view, const ColorRef& color);
void setBorder(platform::NSView& view, const ColorRef& color, CGFloat width);
void setBorderColor(platform::NSView& view, const ColorRef& color);
void setBorderWidth(platform::NSView& view, CGFloat width);
void setCornerRadius(platform::NSView& view, CGFloat radius, bool isSmoothCorner);
void setCornerRadius(platform::NSView& view, CGFloat radius, bool isSmoothCorner, unsigned mask);
void setBorder(platform::NSView& view, const ColorRef& color, CGFloat width, CGFloat cornerRadius, bool isSmoothCorner);
// A layer-backed view of the class (zero frame) with the colour as its layer's background.
template <class View = platform::NSView>
std::shared_ptr<View> viewWithColor(const ColorRef& color) {
  auto view = std::make_shared<View>();
  view->setWantsLayer(true);
  if (auto layer = view->layer(); layer && color) layer->setBackgroundColor(color->cgColor());
  return view;
}

// Hierarchy.
void removeAllSubviews(platform::NSView& view);
// Every subview of the class or a subclass; none: nothing.
void removeSubviews(platform::NSView& view, const platform::ActionClass* ofClass);
void addSubviews(platform::NSView& view, const std::vector<platform::NSView::Ref>& subviews);

// Tracking areas.
platform::NSTrackingArea::Ref addMouseTrackingArea(platform::NSView& view, CGRect rect,
                                                   platform::NSTrackingAreaOptions options,
                                                   const std::shared_ptr<platform::NSResponder>& owner);
// Over the bounds at the moment of the call, owned by the view.
platform::NSTrackingArea::Ref addMouseTracking(platform::NSView& view, platform::NSTrackingAreaOptions options);
void removeAllTrackingAreas(platform::NSView& view);

// The bounds drawn into a bitmap at the window's (else the main screen's) scale; none when the
// bounds are empty.
platform::NSImage::Ref thumbImage(const platform::NSView& view);
// None outside a window.
platform::NSViewController::Ref vc(const platform::NSView& view);
std::shared_ptr<platform::NSWindowController> wc(const platform::NSView& view);
platform::NSScreen::Ref screen(const platform::NSView& view);

// Appearance.
bool isDark(const platform::NSView& view);
using ThemeChangedHandler = std::function<void(platform::NSView& view, bool dark)>;
ThemeChangedHandler themeChangedHandler(platform::NSView& view);
// Stores the handler and calls it at once with isDark (none removes it and calls nothing); then
// makes the exchange if it is not made yet.
void setThemeChangedHandler(platform::NSView& view, ThemeChangedHandler handler);
// Tests only: undoes the exchange so that the next assignment makes it again.
void resetThemeExchangeForTesting();

}  // namespace NSView
