#include "platform/foundation/ElfSection.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "tests/support/TemporaryRoot.h"

namespace {

using Damage = std::function<void(Elf64_Ehdr&, std::vector<Elf64_Shdr>&)>;

// The length is given because the text contains zero bytes, at which the plain constructor would
// stop. The names start at offsets 1 and 11, which the section headers below refer to.
const std::string names("\0.shstrtab\0__info_plist\0", 24);
const std::string payload = "<plist><dict/></plist>";

// A minimal ELF64 file: header, section names, the payload, then the section headers.
std::string elfImage(const Damage& damage = {}) {
  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_EXEC;
  header.e_ehsize = sizeof header;
  header.e_shentsize = sizeof(Elf64_Shdr);
  header.e_shnum = 3;
  header.e_shstrndx = 1;
  const uint64_t namesOffset = sizeof header;
  const uint64_t payloadOffset = namesOffset + names.size();
  // The section headers come last and end exactly at the end of the file, so moving this offset by
  // a single byte makes the table run past it.
  header.e_shoff = payloadOffset + payload.size();
  std::vector<Elf64_Shdr> sections(3);
  // Entry 0 stays all zero, as ELF reserves it; the first number in the other two is the offset of
  // the section's name.
  sections[1] = {1, SHT_STRTAB, 0, 0, namesOffset, names.size(), 0, 0, 1, 0};
  sections[2] = {11, SHT_PROGBITS, SHF_ALLOC, 0, payloadOffset, payload.size(), 0, 0, 1, 0};
  // Runs once all fields are valid and before they are copied into the bytes, so a case upsets
  // just what it names.
  if (damage) damage(header, sections);
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes += names + payload;
  bytes.append(reinterpret_cast<const char*>(sections.data()), sections.size() * sizeof(Elf64_Shdr));
  return bytes;
}

class ElfSection : public ::testing::Test {
 protected:
  // Every image goes to the same path, so the file is truncated to keep bytes of a longer
  // predecessor from remaining.
  std::optional<std::string> sectionOf(const std::string& bytes, std::string_view name = "__info_plist") {
    std::string path = root.hostPath() + "/image";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return platform::readElfSection(path, name);
  }

  testsupport::TemporaryRoot root;
};

TEST_F(ElfSection, ReadsANamedSection) {
  EXPECT_EQ(sectionOf(elfImage()), payload);
  EXPECT_EQ(sectionOf(elfImage(), ".shstrtab"), names);
  // "__info" is the beginning of an existing name, so this shows that names must match in full.
  EXPECT_EQ(sectionOf(elfImage(), "__info"), std::nullopt);
}

TEST_F(ElfSection, ReadsTheRunningExecutable) {
  auto text = platform::readElfSection("/proc/self/exe", ".text");
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->empty());
  EXPECT_EQ(platform::readElfSection("/proc/self/exe", "__no_such_section"), std::nullopt);
}

TEST_F(ElfSection, RejectsMalformedFiles) {
  struct Case {
    const char* what;
    Damage damage;
  };
  const Case cases[] = {
      {"bad magic", [](Elf64_Ehdr& h, auto&) { h.e_ident[1] = 'X'; }},
      {"32-bit class", [](Elf64_Ehdr& h, auto&) { h.e_ident[EI_CLASS] = ELFCLASS32; }},
      {"big-endian", [](Elf64_Ehdr& h, auto&) { h.e_ident[EI_DATA] = ELFDATA2MSB; }},
      {"odd header size", [](Elf64_Ehdr& h, auto&) { h.e_shentsize = 40; }},
      {"no sections", [](Elf64_Ehdr& h, auto&) { h.e_shnum = 0; }},
      {"names index out of range", [](Elf64_Ehdr& h, auto&) { h.e_shstrndx = 3; }},
      {"header table past the end", [](Elf64_Ehdr& h, auto&) { h.e_shoff += 1; }},
      {"header table offset wraps", [](Elf64_Ehdr& h, auto&) { h.e_shoff = ~uint64_t{0} - 8; }},
      {"name past the names", [](auto&, auto& s) { s[2].sh_name = 500; }},
      {"names without an end", [](auto&, auto& s) { s[1].sh_size = 10; s[2].sh_name = 1; }},
      {"section past the end", [](auto&, auto& s) { s[2].sh_offset = 1u << 20; }},
      {"section size wraps", [](auto&, auto& s) { s[2].sh_size = ~uint64_t{0}; }},
      {"section without contents", [](auto&, auto& s) { s[2].sh_type = SHT_NOBITS; }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sectionOf(elfImage(c.damage)), std::nullopt) << c.what;
  }
  std::string whole = elfImage();
  for (size_t length : {size_t{0}, size_t{10}, sizeof(Elf64_Ehdr), whole.size() - 1}) {
    EXPECT_EQ(sectionOf(whole.substr(0, length)), std::nullopt) << "cut at " << length;
  }
  EXPECT_EQ(platform::readElfSection(root.hostPath(), "__info_plist"), std::nullopt) << "a folder";
  ASSERT_EQ(::mkfifo((root.hostPath() + "/fifo").c_str(), 0600), 0);
  EXPECT_EQ(platform::readElfSection(root.hostPath() + "/fifo", "__info_plist"), std::nullopt) << "a FIFO, unwaited";
  EXPECT_EQ(platform::readElfSection(root.hostPath() + "/missing", "__info_plist"), std::nullopt);
}

}  // namespace
