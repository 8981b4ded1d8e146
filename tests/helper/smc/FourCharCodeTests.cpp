/*
 * Checks the pure conversions the SMC client builds on, without a machine or a connection. Text is
 * packed into a 32-bit code and unpacked again, and enumerators are mapped to raw strings or
 * numbers and back. The reverse lookups return an optional, so an unknown raw value comes out as
 * nullopt instead of a default.
 */
#include <gtest/gtest.h>

#include "helper/smc/BatteryKey.h"
#include "helper/smc/FourCharCode.h"
#include "helper/smc/SMC.h"
#include "helper/smc/SMCCommand.h"
#include "helper/smc/SMCDataType.h"

namespace helper {
namespace {

TEST(FourCharCodeTest, PacksTheFirstCharacterIntoTheTopByte) {
  // Characters shift in from the right: "ab" stays in the low bytes as 0x6162, and "ABCDE" pushes
  // its first character out, leaving 0x42434445.
  const std::vector<std::pair<std::string, std::uint32_t>> cases{
      {"FS! ", 0x46532120}, {"#KEY", 0x234b4559}, {"sp78", 0x73703738}, {"TB0T", 0x54423054},
      {"ab", 0x00006162},   {"ABCDE", 0x42434445}, {"", 0},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(fourCharCode(text), code) << text;
}

TEST(FourCharCodeTest, UnpacksEveryByteAsOneCharacter) {
  // The explicit lengths keep the leading NUL bytes, which would otherwise end the literal at
  // once.
  const std::vector<std::pair<std::uint32_t, std::string>> cases{
      {0x42434c4d, "BCLM"},
      {0x75693820, "ui8 "},
      {0x00000041, std::string("\0\0\0A", 4)},
      {0x000000e9, std::string("\0\0\0\u00e9", 5)},  // U+00E9, two bytes in UTF-8
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(fourCharString(code), text) << code;
  EXPECT_EQ(fourCharString(fourCharCode("TB0T")), "TB0T");
}

TEST(SMCEnumerationsTest, MapTheirRawValuesBothWays) {
  EXPECT_EQ(batteryKeyFromRaw("bfD0"), BatteryKey::chargeLimitMax);
  EXPECT_EQ(batteryKeyFromRaw("bclm"), std::nullopt);
  EXPECT_EQ(batteryKeyFromRaw("BCLM "), std::nullopt);
  // The loop relies on the enumerators running from 0 without gaps, with chargeLimitMin last; one
  // placed after it would go unchecked.
  for (int index = 0; index <= static_cast<int>(BatteryKey::chargeLimitMin); ++index) {
    auto key = static_cast<BatteryKey>(index);
    EXPECT_EQ(batteryKeyFromRaw(rawValue(key)), key) << rawValue(key);
  }
  EXPECT_EQ(rawValue(BatteryKey::magsafeLed), "ACLC");
  EXPECT_EQ(rawValue(BatteryKey::charge), "CHTE");

  EXPECT_EQ(rawValue(SMCDataType::ui8), "ui8 ");
  EXPECT_EQ(rawValue(SMCDataType::flt), "flt ");
  EXPECT_EQ(rawValue(SMCDataType::fds), "{fds");
  EXPECT_EQ(smcDataTypeFromRaw("spa5"), SMCDataType::spa5);
  EXPECT_EQ(smcDataTypeFromRaw("ui8"), std::nullopt);

  EXPECT_EQ(rawValue(SMCCommand::getKeyInfo), 9);
  EXPECT_EQ(smcCommandFromRaw(8), SMCCommand::getKeyAtIndex);
  EXPECT_EQ(smcCommandFromRaw(7), std::nullopt);

  EXPECT_EQ(SMC::fanModeFromRaw(0), SMC::FanMode::automatic);
  EXPECT_EQ(SMC::fanModeFromRaw(1), SMC::FanMode::forced);
  EXPECT_EQ(SMC::fanModeFromRaw(2), std::nullopt);
}

}  // namespace
}  // namespace helper
