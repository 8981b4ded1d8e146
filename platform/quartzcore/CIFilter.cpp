/*
 * Makes filters by name from one process-wide table of factories and clamps the colour of single
 * pixels. A clamp filter's constructor fills its input map through setDefaults, which fixes the
 * keys that setValue can change and apply reads. ScopedFilterRemoval works on the same table and
 * holds the removed factory until its destructor registers it again.
 */
#include "platform/quartzcore/CIFilter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr const char* minimumKey = "inputMinComponents";
constexpr const char* maximumKey = "inputMaxComponents";

std::map<std::string, CIFilter::Factory>& registry() {
  // Never deleted, so a lookup during static destruction still finds a live table.
  static auto* filters = new std::map<std::string, CIFilter::Factory>{
      {"CIColorClamp", [] { return std::make_shared<CIColorClampFilter>(); }},
  };
  return *filters;
}

std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xff; }

}  // namespace

CIFilter::Ref CIFilter::filterWithName(const std::string& name) {
  auto found = registry().find(name);
  return found == registry().end() ? nullptr : found->second();
}

void CIFilter::registerFilter(const std::string& name, Factory factory) {
  if (factory)
    registry()[name] = std::move(factory);
  else
    registry().erase(name);
}

void CIFilter::setValue(const CIVector& value, const std::string& key) {
  auto found = inputs_.find(key);
  if (found != inputs_.end()) found->second = value;
}

std::optional<CIVector> CIFilter::valueForKey(const std::string& key) const {
  auto found = inputs_.find(key);
  if (found == inputs_.end()) return std::nullopt;
  return found->second;
}

CIColorClampFilter::CIColorClampFilter() : CIFilter("CIColorClamp") { setDefaults(); }

void CIColorClampFilter::setDefaults() {
  inputs_[minimumKey] = {0, 0, 0, 0};
  inputs_[maximumKey] = {1, 1, 1, 1};
}

std::uint32_t CIColorClampFilter::apply(std::uint32_t pixel) const {
  std::uint32_t alpha = channel(pixel, 24);
  // Also keeps the division below from dividing by zero.
  if (alpha == 0) return pixel;
  const CIVector& low = inputs_.at(minimumKey);
  const CIVector& high = inputs_.at(maximumKey);
  // Clamped as straight colour, then premultiplied again: the opacity is kept.
  auto clamp = [&](int shift, CGFloat minimum, CGFloat maximum) {
    // With alpha 128 and red 64 the straight red is 0.5; a maximum of 0.25 limits it to 0.25,
    // stored as 32.
    CGFloat straight = static_cast<CGFloat>(channel(pixel, shift)) / alpha;
    // std::clamp is undefined when the bounds cross, so the upper one wins: 0.8 and 0.5 give 0.5
    // for any input.
    CGFloat limited = std::clamp(straight, std::min(minimum, maximum), maximum);
    return static_cast<std::uint32_t>(std::lround(limited * alpha)) << shift;
  };
  return (alpha << 24) | clamp(16, low.x, high.x) | clamp(8, low.y, high.y) | clamp(0, low.z, high.z);
}

ScopedFilterRemoval::ScopedFilterRemoval(std::string name) : name_(std::move(name)) {
  auto found = registry().find(name_);
  if (found != registry().end()) previous_ = found->second;
  CIFilter::registerFilter(name_, nullptr);
}

// If the name was not registered, previous_ is empty and this erases the name again.
ScopedFilterRemoval::~ScopedFilterRemoval() { CIFilter::registerFilter(name_, previous_); }

}  // namespace platform
