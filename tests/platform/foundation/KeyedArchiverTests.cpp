// Keyed archives of number-only objects: written as the archiver does, read back by class only.

#include <gtest/gtest.h>

#include "platform/foundation/KeyedArchiver.h"

namespace platform::KeyedArchiver {
namespace {

TEST(KeyedArchiverTest, NumberObjectsComeBackForTheirOwnClassOnly) {
  // The fields mix unsigned and signed numbers with one text, which is not a number and is
  // therefore left out of the archive.
  const auto archive = archivedNumberObject(
      "Module.Thing", {{"small", 40u}, {"negative", -1}, {"large", 0x9e0000u}, {"text", "left out"}});
  const std::vector<std::string> keys{"small", "negative", "large", "text", "missing"};
  auto fields = unarchivedNumberObject(archive, "Module.Thing", keys);
  ASSERT_TRUE(fields);
  // The keys "text" and "missing" were asked for too. They are simply absent from the result and
  // do not make the call fail.
  EXPECT_EQ(*fields, (Value::Dict{{"small", 40}, {"negative", -1}, {"large", 0x9e0000}}));
  EXPECT_EQ(fields->at("negative").kind(), Value::Kind::Integer);

  EXPECT_FALSE(unarchivedNumberObject(archive, "Module.Other", keys));
  // This is a well-formed archive of another kind of object, so the class check has to refuse it.
  EXPECT_FALSE(unarchivedNumberObject(archivedURL(URL::fromString("file:///tmp").value()), "Module.Thing", keys));
  // These bytes begin like a binary property list but have no usable body. Damaged input gives an
  // empty result.
  EXPECT_FALSE(unarchivedNumberObject(Bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2}, "Module.Thing", keys));
}

}  // namespace
}  // namespace platform::KeyedArchiver
