/*
 * Fills %@ and numbered %1$@ placeholders from an argument list and checks that other percent
 * sequences come through as written, apart from %%, which becomes one percent sign.
 */
#include <gtest/gtest.h>

#include "platform/foundation/ObjectFormat.h"

namespace platform {
namespace {

TEST(ObjectFormat, FillsObjectPlaceholdersAndNothingElse) {
  struct Row {
    const char* format;
    const char* filled;
  };
  const Row rows[] = {
      {"%@ has expired", "Voltmere has expired"},
      {"%1$@ has expired, update %1$@", "Voltmere has expired, update Voltmere"},
      {"100%% sure: %@", "100% sure: Voltmere"},
      {"%%@ stays", "%@ stays"},
      {"%s %n %d %x %p %@", "%s %n %d %x %p Voltmere"},  // never read as printf conversions
      {"%@ and %@", "Voltmere and "},                    // a missing argument is empty
      {"%2$@|%0$@|%$@", "|%0$@|%$@"},
      {"trailing %", "trailing %"},
      {"", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.format);
    // With a single argument, %2$@ points past the end and becomes empty, while %0$@ stays as text
    // because positions count from one.
    EXPECT_EQ(fillingObjectPlaceholders(row.format, {"Voltmere"}), row.filled);
  }
}

}  // namespace
}  // namespace platform
