// The libraries the helper executable asks the loader for. The daemon runs for months in every user's
// session, and each library loaded costs resident memory for its whole life, so the drawing and Unicode
// libraries of the interface code must not come in through a shared module.

#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/foundation/ElfSection.h"
#include "tests/support/RunningProgram.h"

namespace {

// The DT_NEEDED names of the executable's dynamic section.
std::vector<std::string> neededLibraries(const std::string& executable) {
  auto dynamic = platform::readElfSection(executable, ".dynamic");
  auto names = platform::readElfSection(executable, ".dynstr");
  EXPECT_TRUE(dynamic && names) << executable;
  std::vector<std::string> needed;
  if (!dynamic || !names) return needed;
  for (std::size_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic->size(); at += sizeof(Elf64_Dyn)) {
    Elf64_Dyn entry;
    std::memcpy(&entry, dynamic->data() + at, sizeof entry);
    if (entry.d_tag == DT_NULL) break;
    if (entry.d_tag == DT_NEEDED && entry.d_un.d_val < names->size()) needed.emplace_back(names->c_str() + entry.d_un.d_val);
  }
  return needed;
}

TEST(HelperLinkage, TheHelperLoadsNoDrawingTextLayoutOrUnicodeLibrary) {
  const auto needed = neededLibraries(testsupport::RunningProgram::built("helper/com.Tolvane.Voltmere.Helper"));
  ASSERT_FALSE(needed.empty());
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end()) << "the dynamic section is read";
  for (const char* unwanted : {"libcairo", "libpango", "libX11", "libxcb", "libfontconfig", "libfreetype", "libharfbuzz",
                               "libglib", "libgobject", "libxkbcommon", "libicu", "libcurl", "libssl"}) {
    for (const auto& library : needed) EXPECT_FALSE(library.starts_with(unwanted)) << library;
  }
}

}  // namespace
