/*
 * Finds the process's clock through the current dispatch context and takes the time scale from the
 * environment.
 */
#include "platform/dispatch/Clock.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/dispatch/DispatchContext.h"

namespace platform {

std::shared_ptr<Clock> Clock::shared() { return DispatchContext::current()->clock(); }

double parseTimeScale(std::string_view text) {
  double scale = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
  // from_chars stops at the first character it cannot use, so the end check keeps "2x" from being
  // read as 2.
  const bool wellFormed = error == std::errc() && end == text.data() + text.size();
  return wellFormed && std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

double timeScaleFromEnvironment() {
  static const double scale = [] {
    const char* text = std::getenv("QV_PLATFORM_TIME_SCALE");
    return parseTimeScale(text ? text : "");
  }();
  return scale;
}

}  // namespace platform
