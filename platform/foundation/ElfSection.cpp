/*
 * Finds a named section by walking an ELF64 file from its header to the section table, then to the
 * table of names, then to the matching section's bytes. ElfFile owns the descriptor and checks
 * each read against the size recorded at opening, so offsets taken from the file are not trusted.
 * Failure at any of these steps ends the search with no result.
 */
#include "platform/foundation/ElfSection.h"

#include <elf.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/foundation/FileDescriptorIO.h"

namespace platform {
namespace {

// Nothing the platform embeds comes near this; a larger "section" is a damaged file.
constexpr uint64_t largestSection = 16u << 20;

class ElfFile {
 public:
  explicit ElfFile(const std::string& hostPath) {
    if (auto file = openRegularFile(hostPath)) {
      fd_ = file->descriptor;
      size_ = file->size;
    }
  }
  ~ElfFile() {
    if (fd_ >= 0) close(fd_);
  }
  ElfFile(const ElfFile&) = delete;
  ElfFile& operator=(const ElfFile&) = delete;

  bool contains(uint64_t offset, uint64_t length) const {
    // Subtracting avoids the overflow that offset + length could have. With size 100 and offset
    // 90, a length of 20 fails because only 10 bytes remain.
    return offset <= size_ && length <= size_ - offset;
  }

  bool read(uint64_t offset, void* into, uint64_t length) const {
    if (fd_ < 0 || !contains(offset, length)) return false;
    auto* cursor = static_cast<char*>(into);
    while (length > 0) {
      // pread may deliver less than asked, so the loop continues from there; 0 means the file has
      // shrunk since it was opened.
      ssize_t got = pread(fd_, cursor, length, static_cast<off_t>(offset));
      if (got <= 0) return false;
      cursor += got;
      offset += static_cast<uint64_t>(got);
      length -= static_cast<uint64_t>(got);
    }
    return true;
  }

  std::optional<std::string> contents(const Elf64_Shdr& section) const {
    // A SHT_NOBITS section occupies no bytes in the file. The size limit must come before the
    // allocation below, as sh_size is whatever the file claims.
    if (section.sh_type == SHT_NOBITS || section.sh_size > largestSection) return std::nullopt;
    std::string bytes(section.sh_size, '\0');
    if (!read(section.sh_offset, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
  }

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

bool isSupportedHeader(const Elf64_Ehdr& header) {
  // The table is read straight into an Elf64_Shdr array, so the entry size must match exactly. The
  // check on e_shstrndx is what lets readElfSection index with it directly.
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
         header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_shentsize == sizeof(Elf64_Shdr) &&
         header.e_shnum > 0 && header.e_shstrndx < header.e_shnum;
}

std::optional<std::vector<Elf64_Shdr>> sectionHeaders(const ElfFile& file, const Elf64_Ehdr& header) {
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!file.read(header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return std::nullopt;
  return sections;
}

std::optional<std::string_view> sectionName(const std::string& names, uint32_t offset) {
  // The name must end with a NUL inside the table. The result is a view into `names`, which has to
  // outlive it.
  if (offset >= names.size()) return std::nullopt;
  size_t end = names.find('\0', offset);
  if (end == std::string::npos) return std::nullopt;
  return std::string_view(names).substr(offset, end - offset);
}

}  // namespace

std::optional<std::string> readElfSection(const std::string& hostPath, std::string_view name) {
  ElfFile file(hostPath);
  Elf64_Ehdr header{};
  if (!file.read(0, &header, sizeof header) || !isSupportedHeader(header)) return std::nullopt;
  auto sections = sectionHeaders(file, header);
  if (!sections) return std::nullopt;
  auto names = file.contents((*sections)[header.e_shstrndx]);
  if (!names) return std::nullopt;
  for (const Elf64_Shdr& section : *sections) {
    // A section with an unreadable name compares unequal and is skipped; the first match decides,
    // even if its contents cannot be read.
    if (sectionName(*names, section.sh_name) == name) return file.contents(section);
  }
  return std::nullopt;
}

}  // namespace platform
