#pragma once
// NSAppearance: a named look of the user interface, light ("NSAppearanceNameAqua") or dark
// ("NSAppearanceNameDarkAqua") and their variants.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

inline const std::string NSAppearanceNameAqua = "NSAppearanceNameAqua";
inline const std::string NSAppearanceNameDarkAqua = "NSAppearanceNameDarkAqua";
inline const std::string NSAppearanceNameVibrantLight = "NSAppearanceNameVibrantLight";
inline const std::string NSAppearanceNameVibrantDark = "NSAppearanceNameVibrantDark";

class NSAppearance {
 public:
  explicit NSAppearance(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  bool isDark() const;

  // This appearance's own name when it is among `names`, else the first name of the same
  // family (dark or light); none when the list has neither.
  std::optional<std::string> bestMatchFromAppearancesWithNames(const std::vector<std::string>& names) const;

  bool operator==(const NSAppearance&) const = default;

  // The appearance things are drawn for now on this thread: the one a view set while it
  // draws (see ScopedDrawingAppearance), else the application's effective one, else light.
  // Catalog and dynamic colours resolve for it.
  static NSAppearance currentDrawingAppearance();
  // Runs `block` with this appearance as the drawing appearance.
  void performAsCurrentDrawingAppearance(const std::function<void()>& block) const;

 private:
  std::string name_;
};

// Sets the drawing appearance for the scope (none: the application's) and puts the
// previous one back.
class ScopedDrawingAppearance {
 public:
  explicit ScopedDrawingAppearance(std::optional<NSAppearance> appearance);
  ~ScopedDrawingAppearance();
  ScopedDrawingAppearance(const ScopedDrawingAppearance&) = delete;
  ScopedDrawingAppearance& operator=(const ScopedDrawingAppearance&) = delete;

 private:
  std::optional<NSAppearance> previous_;
};

}  // namespace platform
