#pragma once
// The fonts installed on the simulated Mac: the faces fontconfig knows on this
// machine, by PostScript name. Tests install a catalog of their own for a scope
// with ScopedFontCatalog, so that a font's presence or absence is theirs to set.

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct FontFace {
  std::string postScriptName;  // "PingFangSC-Regular"
  std::string familyName;      // "PingFang SC"
  std::string styleName;       // "Regular"
  std::string file;            // where the face lives, for drawing; may be empty
};

class FontCatalog {
 public:
  // The installed catalog, or the machine's (read from fontconfig once) when none is.
  static const FontCatalog& current();
  explicit FontCatalog(std::vector<FontFace> faces);

  // Exact PostScript name first, then the full name ("PingFang SC Regular").
  std::optional<FontFace> faceNamed(const std::string& name) const;
  const std::vector<FontFace>& faces() const { return faces_; }

 private:
  std::vector<FontFace> faces_;
};

// Installs a catalog of these faces for the scope and puts the previous one back.
class ScopedFontCatalog {
 public:
  explicit ScopedFontCatalog(std::vector<FontFace> faces);
  ~ScopedFontCatalog();
  ScopedFontCatalog(const ScopedFontCatalog&) = delete;
  ScopedFontCatalog& operator=(const ScopedFontCatalog&) = delete;

 private:
  FontCatalog catalog_;
  const FontCatalog* previous_;
};

}  // namespace platform
