/*
 * Keeps one process-wide measurer behind a mutex; scopes swap it in and out, and boundingRect
 * measures with whichever is current.
 */
#include "platform/appkit/TextMeasurer.h"

#include <mutex>

namespace platform {
namespace {

std::mutex installedMutex;
std::shared_ptr<const TextMeasurer>& installed() {
  static std::shared_ptr<const TextMeasurer> measurer;
  return measurer;
}

}  // namespace

const TextMeasurer& TextMeasurer::current() {
  static const DeterministicTextMeasurer deterministic;
  // The lock covers only the lookup; the measuring itself runs outside it.
  std::lock_guard lock(installedMutex);
  // The scope that installed a measurer outlives the measurements made in it.
  return installed() ? *installed() : deterministic;
}

ScopedTextMeasurer::ScopedTextMeasurer(std::shared_ptr<const TextMeasurer> measurer) : measurer_(std::move(measurer)) {
  std::lock_guard lock(installedMutex);
  // Nested scopes must end in reverse order: with A and then B installed, ending B brings A back,
  // and ending A restores what came before, where null means the deterministic measurer.
  previous_ = installed();
  installed() = measurer_;
}

ScopedTextMeasurer::~ScopedTextMeasurer() {
  std::lock_guard lock(installedMutex);
  installed() = previous_;
}

CGRect boundingRect(const std::string& text, CGSize constraint, unsigned options, const NSFont& font) {
  return CGRect{CGPoint{0, 0}, TextMeasurer::current().boundingSize(text, font, constraint, options)};
}

}  // namespace platform
