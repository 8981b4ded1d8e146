/*
 * Expands object placeholders in a single left-to-right pass, appending to a separate result, so a
 * "%" inside an argument is never expanded again. Plain placeholders share a running counter,
 * while numbered ones are parsed by a helper that also reports where they end.
 */
#include "platform/foundation/ObjectFormat.h"

#include <cstddef>
#include <optional>

namespace platform {
namespace {

// The argument number of a positional placeholder "N$@" that starts at `position` (just past the
// "%"), and where it ends.
std::optional<std::size_t> positionalIndex(std::string_view format, std::size_t position, std::size_t& end) {
  std::size_t index = 0;
  std::size_t cursor = position;
  // The bound keeps the number from overflowing: reading stops once it reaches 1,000,000, so
  // "12345678$@" stops before the 8, fails the "$@" test and stays as text.
  while (cursor < format.size() && format[cursor] >= '0' && format[cursor] <= '9' && index < 1'000'000)
    index = index * 10 + static_cast<std::size_t>(format[cursor++] - '0');
  if (cursor == position || index == 0 || format.substr(cursor, 2) != "$@") return std::nullopt;
  end = cursor + 2;
  return index;
}

}  // namespace

std::string fillingObjectPlaceholders(std::string_view format, const std::vector<std::string>& arguments) {
  auto argument = [&](std::size_t index) { return index < arguments.size() ? arguments[index] : std::string(); };
  std::string filled;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != '%' || i + 1 == format.size()) {
      filled += format[i++];
      continue;
    }
    if (format[i + 1] == '%') {
      filled += '%';
      i += 2;
    } else if (format[i + 1] == '@') {
      filled += argument(next++);
      i += 2;
    } else if (std::size_t end = 0; auto index = positionalIndex(format, i + 1, end)) {
      // The running counter does not move here: with arguments a and b, "%@ %2$@ %@" gives "a b
      // b".
      filled += argument(*index - 1);
      i = end;
    } else {
      filled += format[i++];
    }
  }
  return filled;
}

}  // namespace platform
