/*
 * Checks the conversion between four-character type codes and their quoted text, and which type an
 * icon stands for when asked by code, type identifier or file extension.
 */
#include "platform/appkit/NSWorkspace.h"

#include <gtest/gtest.h>

#include "platform/appkit/NSHFSFileTypes.h"

namespace platform {
namespace {

TEST(NSHFSFileTypes, CodesAndTheirQuotedText) {
  // The first character fills the highest byte: f, l, d, r are 66, 6C, 64, 72.
  EXPECT_EQ(HFSTypeCode("fldr"), 0x666C6472U);
  EXPECT_EQ(NSFileTypeForHFSTypeCode(HFSTypeCode("fldr")), "'fldr'");
  EXPECT_EQ(NSHFSTypeCodeFromFileType("'APPL'"), HFSTypeCode("APPL"));
  // Both quotes are required.
  EXPECT_FALSE(NSHFSTypeCodeFromFileType("fldr"));
  EXPECT_FALSE(NSHFSTypeCodeFromFileType("'fldr"));
}

TEST(NSWorkspace, IconsStandForTheFileTypeTheyShow) {
  struct Case {
    const char* fileType;
    const char* iconType;
  };
  const Case cases[] = {
      {"'fldr'", "public.folder"},     {"'APPL'", "com.apple.application-bundle"},
      {"'zzzz'", "public.data"},       {"public.jpeg", "public.jpeg"},
      {"txt", "public.plain-text"},    {"com.example.unknown", "public.data"},
      {"xyz", "public.data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileType);
    auto icon = NSWorkspace::shared().iconForFileType(c.fileType);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->iconType(), c.iconType);
    EXPECT_EQ(icon->size(), (CGSize{32, 32}));
  }
  auto& workspace = NSWorkspace::shared();
  // Compares the references, not the pictures: two requests for one type must give separate icon
  // objects.
  EXPECT_NE(workspace.iconForFileType("'fldr'"), workspace.iconForFileType("'fldr'"));
}

}  // namespace
}  // namespace platform
