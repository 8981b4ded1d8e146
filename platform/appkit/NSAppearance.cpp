/*
 * Sorts appearances into dark and light by name and keeps a drawing appearance for each thread.
 * Scopes set that value and put the earlier one back, so they nest, and each must end on the
 * thread where it began. With none set, the application's appearance applies, and light if there
 * is no application.
 */
#include "platform/appkit/NSAppearance.h"

#include <algorithm>
#include <utility>

#include "platform/appkit/NSApplication.h"

namespace platform {
namespace {

// The match is case-sensitive, and a name without "Dark" counts as light.
bool isDarkName(const std::string& name) { return name.find("Dark") != std::string::npos; }

// What a view set while it draws; each thread draws for its own, as on the platform.
thread_local std::optional<NSAppearance> drawingAppearance;

}  // namespace

bool NSAppearance::isDark() const { return isDarkName(name_); }

std::optional<std::string> NSAppearance::bestMatchFromAppearancesWithNames(const std::vector<std::string>& names) const {
  if (std::find(names.begin(), names.end(), name_) != names.end()) return name_;
  // The caller's order decides within a family: a DarkAqua appearance offered Aqua and then
  // VibrantDark gives VibrantDark.
  auto sameFamily = std::find_if(names.begin(), names.end(), [this](const std::string& name) { return isDarkName(name) == isDark(); });
  if (sameFamily == names.end()) return std::nullopt;
  return *sameFamily;
}

NSAppearance NSAppearance::currentDrawingAppearance() {
  if (drawingAppearance) return *drawingAppearance;
  // NSApp() does not create the application, so resolving a colour has no such side effect.
  if (auto application = NSApp()) return application->effectiveAppearance();
  return NSAppearance(NSAppearanceNameAqua);
}

void NSAppearance::performAsCurrentDrawingAppearance(const std::function<void()>& block) const {
  // The scope's destructor restores the earlier appearance even if the block throws.
  ScopedDrawingAppearance scope(*this);
  if (block) block();
}

ScopedDrawingAppearance::ScopedDrawingAppearance(std::optional<NSAppearance> appearance)
    : previous_(std::exchange(drawingAppearance, std::move(appearance))) {}

ScopedDrawingAppearance::~ScopedDrawingAppearance() { drawingAppearance = std::move(previous_); }

}  // namespace platform
