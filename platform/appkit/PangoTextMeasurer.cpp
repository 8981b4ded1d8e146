#include <pango/pangoft2.h>

#include <climits>
#include <cmath>
#include <mutex>

#include "platform/appkit/TextMeasurer.h"

namespace platform {
namespace {

// pango's font maps are not safe to share between threads; every layout is made under this.
std::mutex pangoMutex;

PangoFontMap* fontMap() {
  static PangoFontMap* map = [] {
    PangoFontMap* made = pango_ft2_font_map_new();
    pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(made), 72, 72);
    return made;
  }();
  return map;
}

PangoWeight pangoWeight(NSFontWeight weight) {
  if (weight <= NSFontWeightUltraLight) return PANGO_WEIGHT_ULTRALIGHT;
  if (weight <= NSFontWeightThin) return PANGO_WEIGHT_THIN;
  if (weight <= NSFontWeightLight) return PANGO_WEIGHT_LIGHT;
  if (weight < NSFontWeightMedium) return PANGO_WEIGHT_NORMAL;
  if (weight < NSFontWeightSemibold) return PANGO_WEIGHT_MEDIUM;
  if (weight < NSFontWeightBold) return PANGO_WEIGHT_SEMIBOLD;
  if (weight < NSFontWeightHeavy) return PANGO_WEIGHT_BOLD;
  if (weight < NSFontWeightBlack) return PANGO_WEIGHT_ULTRABOLD;
  return PANGO_WEIGHT_HEAVY;
}

// The system font is the platform's own; here it is the machine's sans-serif face.
std::string familyOf(const NSFont& font) {
  return font.file().empty() && font.familyName().starts_with(".") ? "sans-serif" : font.familyName();
}

int pangoUnits(double points) {
  const double units = points * PANGO_SCALE;
  return std::isfinite(units) && units < INT_MAX ? static_cast<int>(units) : -1;
}

}  // namespace

CGSize PangoTextMeasurer::boundingSize(const std::string& text, const NSFont& font, CGSize constraint,
                                       unsigned options) const {
  if (text.empty()) return {0, 0};
  std::lock_guard lock(pangoMutex);
  PangoContext* context = pango_font_map_create_context(fontMap());
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, familyOf(font).c_str());
  pango_font_description_set_weight(description, pangoWeight(font.weight()));
  pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, text.data(), static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX)));
  if (options & NSStringDrawingUsesLineFragmentOrigin) {
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout, constraint.width > 0 ? pangoUnits(constraint.width) : -1);
  } else {
    pango_layout_set_single_paragraph_mode(layout, TRUE);
  }
  PangoRectangle logical{};
  pango_layout_get_extents(layout, nullptr, &logical);
  pango_font_description_free(description);
  g_object_unref(layout);
  g_object_unref(context);
  return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

}  // namespace platform
