#pragma once
// QVLog: the one logging entry point. Silent unless QV_LOG_RELEASE is on; then each item is
// formatted (QVLogFormatter.h), the texts are joined, the style's prefix goes in front, and
// one record goes to the unified log (category "QVLog") from macOS 26 on, to NSLog before.
// With QV_LOG_MORE on, the record ends with the caller's function, line and file name.

#include <atomic>
#include <vector>

#include "Sources/QVKit/QVLogStyle.h"
#include "Sources/QVKit/QVLogValues.h"

namespace QVKit {

extern std::atomic<bool> QV_LOG_RELEASE;
extern std::atomic<bool> QV_LOG_MORE;

struct QVLogSite {
  const char* file;      // the caller's source path; its last component is logged
  const char* function;
  int line;
};

#define QV_LOG_SITE (::QVKit::QVLogSite{__FILE__, __func__, __LINE__})

// Formats and writes one record; QVLog has already checked the release switch.
void QVLogWrite(const __QVLogStyle& style, const QVLogSite& site, const std::vector<platform::Value>& items);

// Costs one Boolean read while the release switch is off: no item is converted or formatted.
template <class... Items>
void QVLog(const __QVLogStyle& style, const QVLogSite& site, const Items&... items) {
  if (!QV_LOG_RELEASE.load(std::memory_order_relaxed)) return;
  QVLogWrite(style, site, std::vector<platform::Value>{toLogValue(items)...});
}

}  // namespace QVKit
