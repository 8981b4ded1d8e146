#include "Sources/QVKit/QVLogStyle.h"

namespace QVKit {

// Constant-initialised, so that logging from another file's static initialiser finds them ready.
// Clang 14's standard library cannot make a std::string in a constant expression: there (only the
// fuzz build uses it) they are initialised before main like any other static.
#if defined(__clang__) && __clang_major__ < 15
#define QV_STYLE_CONSTINIT
#else
#define QV_STYLE_CONSTINIT constinit
#endif
QV_STYLE_CONSTINIT const __QVLogStyle __QVLogStyle::Default{Kind::Default};
QV_STYLE_CONSTINIT const __QVLogStyle __QVLogStyle::success{Kind::success};
QV_STYLE_CONSTINIT const __QVLogStyle __QVLogStyle::failure{Kind::failure};
QV_STYLE_CONSTINIT const __QVLogStyle __QVLogStyle::warning{Kind::warning};
QV_STYLE_CONSTINIT const __QVLogStyle __QVLogStyle::flag{Kind::flag};

namespace {

const char* const keycaps[] = {
    "0\uFE0F\u20E3", "1\uFE0F\u20E3", "2\uFE0F\u20E3", "3\uFE0F\u20E3", "4\uFE0F\u20E3", "5\uFE0F\u20E3",
    "6\uFE0F\u20E3", "7\uFE0F\u20E3", "8\uFE0F\u20E3", "9\uFE0F\u20E3", "\U0001F51F",
};

}  // namespace

std::string __QVLogStyle::prefix() const {
  switch (kind_) {
    case Kind::number:
      // Unsigned, so that negative numbers fall past the table too.
      return static_cast<std::uint64_t>(number_) <= 10u ? keycaps[number_] : "\U0001F522";
    case Kind::emoji: return emoji_;
    case Kind::Default: return "";
    case Kind::success: return "\u2705";
    case Kind::failure: return "\u274C";
    case Kind::warning: return "\u26A0\uFE0F";
    case Kind::flag: return "\U0001F6A9";
  }
  return "";
}

}  // namespace QVKit
