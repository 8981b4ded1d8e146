/*
 * Answers font lookups from a list of faces, either one installed for a scope or the machine's
 * own, which is built on first need. The choice is one atomic pointer shared by all threads; a
 * scope swaps it and later puts back what it found, so scopes must end in the reverse order of
 * their start. A reference to a scope's catalog is good only while that scope lives.
 */
#include "platform/appkit/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <atomic>

namespace platform {
namespace {

// Takes the first value of the property, or "" when there is none. The text is copied because the
// pointer belongs to the pattern, which is freed with its set.
std::string stringProperty(FcPattern* pattern, const char* property) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, property, 0, &value) != FcResultMatch || !value) return "";
  return reinterpret_cast<const char*>(value);
}

// Every face fontconfig lists that has a PostScript name; a private
// configuration, dropped when the list is read.
std::vector<FontFace> facesFromFontconfig() {
  std::vector<FontFace> faces;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return faces;
  FcPattern* pattern = FcPatternCreate();
  // The listed patterns carry just the properties named here, so a new field of FontFace needs its
  // property added.
  FcObjectSet* properties = FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FAMILY, FC_STYLE, FC_FILE, nullptr);
  FcFontSet* set = FcFontList(config, pattern, properties);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FontFace face{stringProperty(set->fonts[i], FC_POSTSCRIPT_NAME), stringProperty(set->fonts[i], FC_FAMILY),
                    stringProperty(set->fonts[i], FC_STYLE), stringProperty(set->fonts[i], FC_FILE)};
      if (!face.postScriptName.empty()) faces.push_back(std::move(face));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(properties);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return faces;
}

const FontCatalog& machineCatalog() {
  // Never deleted, so references to it stay good even while the process exits.
  static const auto* catalog = new FontCatalog(facesFromFontconfig());
  return *catalog;
}

std::atomic<const FontCatalog*> installed{nullptr};

}  // namespace

const FontCatalog& FontCatalog::current() {
  const FontCatalog* catalog = installed.load();
  return catalog ? *catalog : machineCatalog();
}

FontCatalog::FontCatalog(std::vector<FontFace> faces) : faces_(std::move(faces)) {}

// Two passes, so that a PostScript name late in the list still wins over a full name that matches
// earlier.
std::optional<FontFace> FontCatalog::faceNamed(const std::string& name) const {
  for (const auto& face : faces_)
    if (face.postScriptName == name) return face;
  for (const auto& face : faces_)
    if (face.familyName + " " + face.styleName == name) return face;
  return std::nullopt;
}

ScopedFontCatalog::ScopedFontCatalog(std::vector<FontFace> faces)
    : catalog_(std::move(faces)), previous_(installed.exchange(&catalog_)) {}

ScopedFontCatalog::~ScopedFontCatalog() { installed.store(previous_); }

}  // namespace platform
