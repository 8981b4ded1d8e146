#pragma once
// The prefix of a log line: a keycap number, an emoji of the caller's choice, or one of the
// fixed marks.

#include <concepts>
#include <cstdint>
#include <string>

namespace QVKit {

class __QVLogStyle {
 public:
  enum class Kind { number, emoji, Default, success, failure, warning, flag };

  // A signed 64-bit number. Any integer that converts to one without narrowing is taken; a
  // 64-bit unsigned number, a floating-point value or a Boolean does not compile.
  template <std::integral Number>
    requires(!std::same_as<Number, bool> && requires(Number n) { std::int64_t{n}; })
  static __QVLogStyle number(Number n) {
    return __QVLogStyle(Kind::number, n, {});
  }
  static __QVLogStyle emoji(std::string text) { return __QVLogStyle(Kind::emoji, 0, std::move(text)); }
  static const __QVLogStyle Default, success, failure, warning, flag;

  Kind kind() const { return kind_; }
  // "0️⃣" to "9️⃣" and "🔟" for 0 to 10, "🔢" for any other number; the emoji text itself; empty
  // for Default; "✅", "❌", "⚠️", "🚩".
  std::string prefix() const;

 private:
  constexpr explicit __QVLogStyle(Kind kind) : kind_(kind) {}
  __QVLogStyle(Kind kind, std::int64_t number, std::string emoji)
      : kind_(kind), number_(number), emoji_(std::move(emoji)) {}

  Kind kind_;
  std::int64_t number_ = 0;
  std::string emoji_;
};

}  // namespace QVKit
