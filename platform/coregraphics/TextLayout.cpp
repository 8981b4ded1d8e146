/*
 * Builds pango layouts from a style and options and lends them to a callback. withLayout makes,
 * configures and frees the layout under one mutex and on one shared context, so the callback must
 * finish with the layout before it returns. TextLayout::size goes through it too, with a callback
 * that reads the logical extents. Lengths are in points outside and in pango units inside.
 */
#include "platform/coregraphics/TextLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

#include "platform/coregraphics/PangoText.h"

namespace platform {
namespace {

// pango's font maps are not safe to share between threads; every layout is made and used under this.
std::mutex pangoMutex;

// At 72 dpi and without hinting, so that sizes are the same at every scale the text is drawn at.
PangoContext* sharedContext() {
  // Made on the first call and then kept, so that later layouts reuse the same font map.
  static PangoContext* context = [] {
    PangoFontMap* map = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
    PangoContext* made = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(made, options);
    cairo_font_options_destroy(options);
    return made;
  }();
  return context;
}

// A weight between two names takes the one nearer regular: -0.7 gives thin, 0.25 gives medium.
PangoWeight pangoWeight(CGFloat weight) {
  // AppKit's named weights: ultralight -0.8, thin -0.6, light -0.4, regular 0, medium 0.23,
  // semibold 0.3, bold 0.4, heavy 0.56, black 0.62.
  if (weight <= -0.8) return PANGO_WEIGHT_ULTRALIGHT;
  if (weight <= -0.6) return PANGO_WEIGHT_THIN;
  if (weight <= -0.4) return PANGO_WEIGHT_LIGHT;
  if (weight < 0.23) return PANGO_WEIGHT_NORMAL;
  if (weight < 0.3) return PANGO_WEIGHT_MEDIUM;
  if (weight < 0.4) return PANGO_WEIGHT_SEMIBOLD;
  if (weight < 0.56) return PANGO_WEIGHT_BOLD;
  if (weight < 0.62) return PANGO_WEIGHT_ULTRABOLD;
  return PANGO_WEIGHT_HEAVY;
}

// -1 (no limit) for a length pango cannot hold.
int pangoUnits(CGFloat points) {
  // One point is 1024 units, so 13 points are 13312. Zero and negative lengths give -1 as well, so
  // callers that need a positive number clamp the result.
  const double units = points * PANGO_SCALE;
  return std::isfinite(units) && units > 0 && units < INT_MAX ? static_cast<int>(units) : -1;
}

}  // namespace

namespace PangoText {

// The mutex is not recursive: a callback that calls withLayout or TextLayout::size would lock it
// twice.
void withLayout(const std::string& text, const CGTextStyle& style, const CGTextOptions& options, CGFloat width,
                CGFloat height, const std::function<void(PangoLayout*)>& use) {
  std::lock_guard lock(pangoMutex);
  PangoLayout* layout = pango_layout_new(sharedContext());
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, style.family.c_str());
  pango_font_description_set_weight(description, pangoWeight(style.weight));
  // The clamp turns the -1 of an unusable size into the smallest positive one.
  pango_font_description_set_absolute_size(description, std::max(1, pangoUnits(style.pointSize)));
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, text.data(), static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX)));
  if (options.wraps) {
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout, pangoUnits(width));
    if (options.alignment == CGTextAlignment::center) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    if (options.alignment == CGTextAlignment::right) pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
  } else {
    // Line breaks are then shown as glyphs instead of starting new paragraphs.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
  }
  // Head wins over middle, and both win over tail. Ellipsizing needs a width, which the branch
  // without wrapping has not set.
  if (options.truncatesHead || options.truncatesMiddle) {
    pango_layout_set_width(layout, pangoUnits(width));
    pango_layout_set_ellipsize(layout, options.truncatesHead ? PANGO_ELLIPSIZE_START : PANGO_ELLIPSIZE_MIDDLE);
  } else if (options.truncatesTail) {
    pango_layout_set_width(layout, pangoUnits(width));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    // A positive height keeps the lines that fit in it; -1, pango's default, keeps one line of
    // each paragraph.
    if (options.wraps) pango_layout_set_height(layout, height > 0 ? std::max(1, pangoUnits(height)) : -1);
  }
  use(layout);
  pango_font_description_free(description);
  g_object_unref(layout);
}

}  // namespace PangoText

CGSize TextLayout::size(const std::string& text, const CGTextStyle& style, CGFloat width, bool wraps) {
  // Pango would report the height of a line even for an empty text.
  if (text.empty()) return {0, 0};
  CGTextOptions options;
  options.wraps = wraps;
  PangoRectangle logical{};
  // No truncation is asked for, so the height of 0 goes unused.
  PangoText::withLayout(text, style, options, width, 0,
                        [&](PangoLayout* layout) { pango_layout_get_extents(layout, nullptr, &logical); });
  return {static_cast<CGFloat>(logical.width) / PANGO_SCALE, static_cast<CGFloat>(logical.height) / PANGO_SCALE};
}

}  // namespace platform
