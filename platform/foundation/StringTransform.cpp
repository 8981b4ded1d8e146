#include "platform/foundation/StringTransform.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// Building a transliterator compiles its rules, which takes long for Han-Latin; each one is
// built once and cloned per use, since an instance is not safe to share between threads.
std::unique_ptr<icu::Transliterator> transliterator(const std::string& transform, bool reverse) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, bool>, std::unique_ptr<icu::Transliterator>> built;
  std::lock_guard lock(mutex);
  auto& prototype = built[{transform, reverse}];
  if (!prototype) {
    UErrorCode status = U_ZERO_ERROR;
    prototype.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(transform),
                                                        reverse ? UTRANS_REVERSE : UTRANS_FORWARD, status));
    if (U_FAILURE(status)) prototype.reset();
    if (!prototype) return nullptr;
  }
  return std::unique_ptr<icu::Transliterator>(prototype->clone());
}

}  // namespace

bool CFStringTransform(std::string& text, const std::string& transform, bool reverse) {
  auto transliterator = platform::transliterator(transform, reverse);
  if (!transliterator) return false;
  icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
  transliterator->transliterate(units);
  std::string result;
  units.toUTF8String(result);
  text = std::move(result);
  return true;
}

}  // namespace platform
