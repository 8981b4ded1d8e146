/*
 * Builds the text of one log record and writes it. Each item is formatted on its own, the results
 * are joined with a pointing hand and a line break, and the style's prefix and, if switched on,
 * the call site are added around them. Both switches start off; they are atomic so that one thread
 * can flip them while another logs.
 */
#include "Sources/QVKit/QVLog.h"

#include <string_view>

#include "Sources/QVKit/BundleValues.h"
#include "Sources/QVKit/QVLogFormatter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/ProcessInfo.h"

namespace QVKit {

std::atomic<bool> QV_LOG_RELEASE{false};
std::atomic<bool> QV_LOG_MORE{false};

namespace {

const char* const pointingLeft = "\U0001F448";

// The text after the last "/", a trailing "/" ignored.
std::string_view fileName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string joinedItems(const std::vector<platform::Value>& items) {
  std::string text;
  for (size_t index = 0; index < items.size(); ++index) {
    // The items "a" and "b" become "a👈\nb👈", while a single item stays plain "a" with no hand.
    if (index) text += std::string(pointingLeft) + "\n";
    // A fresh formatter per item, so that cycle bookkeeping starts empty for each.
    text += QVLogFormatter().format(items[index], 0, false);
  }
  if (items.size() >= 2) text += pointingLeft;
  return text;
}

std::string subsystem() {
  auto identifier = platform::Bundle::main()->bundleIdentifier();
  // A process whose main bundle has no identifier logs under App_Name() instead.
  return identifier ? *identifier : App_Name();
}

}  // namespace

void QVLogWrite(const __QVLogStyle& style, const QVLogSite& site, const std::vector<platform::Value>& items) {
  const std::string prefix = style.prefix();
  const std::string joined = joinedItems(items);
  std::string message = prefix.empty() ? joined : prefix + " " + joined;
  if (QV_LOG_MORE.load(std::memory_order_relaxed)) {
    // Null pointers are replaced by empty texts, since building a std::string from null is
    // undefined. Of "/src/a.cpp" just "a.cpp" is written.
    message += "\n\U0001F449 [ " + std::string(site.function ? site.function : "") + " 第" + std::to_string(site.line) +
               "行 ] in " + std::string(fileName(site.file ? site.file : ""));
  }
  // The message is handed over as an argument, never as a format.
  if (platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({26, 0, 0})) {
    platform::os_log_with_type({subsystem(), "QVLog"}, platform::OSLogType::Default, message);
  } else {
    platform::NSLog(message);
  }
}

}  // namespace QVKit
