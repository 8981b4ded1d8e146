/*
 * Finds the file that OpenSSL's code is mapped from and gives back the resident pages of its
 * unmodified mappings. mappings turns /proc/self/smaps into records, holdsOnlyFilePages picks
 * those the kernel can refill from the file, and releaseCryptographyCodePages drops them and adds
 * up their size.
 */
#include "platform/security/CryptographyPages.h"

#include <openssl/evp.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

// One mapping of /proc/self/smaps with what decides whether its pages may go.
struct Mapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  std::string permissions;
  std::string file;  // "device inode"
  long resident = 0;
  long anonymous = 0;  // private copies: never to be dropped
  long swapped = 0;    // private copies swapped out
};

// In a header such as "7f00-7f10 r-xp 0 08:01 42" the first space precedes the first colon; in
// "Rss: 12 kB" the colon comes first.
bool isHeader(const std::string& line) {
  const std::size_t dash = line.find('-');
  return dash != std::string::npos && dash > 0 && line.find(':') > line.find(' ');
}

std::vector<Mapping> mappings() {
  std::vector<Mapping> found;
  std::ifstream smaps("/proc/self/smaps");
  for (std::string line; std::getline(smaps, line);) {
    if (isHeader(line)) {
      std::istringstream fields(line);
      std::string range, offset, device, inode;
      Mapping mapping;
      fields >> range >> mapping.permissions >> offset >> device >> inode;
      mapping.start = std::strtoull(range.c_str(), nullptr, 16);
      // strtoull stops at the dash, so "7f00-7f10" gives its start above and its end here.
      mapping.end = std::strtoull(range.c_str() + range.find('-') + 1, nullptr, 16);
      mapping.file = device + " " + inode;
      found.push_back(mapping);
    } else if (!found.empty()) {
      // Counters follow their header, so they belong to the last mapping found. The colon in the
      // prefix keeps "SwapPss:" from counting as "Swap:".
      long* field = line.starts_with("Rss:")         ? &found.back().resident
                    : line.starts_with("Anonymous:") ? &found.back().anonymous
                    : line.starts_with("Swap:")      ? &found.back().swapped
                                                     : nullptr;
      if (field) *field = std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
    }
  }
  return found;
}

// Read-only or executable, private, mapped from the file, and with no private copy of any page.
bool holdsOnlyFilePages(const Mapping& mapping) {
  return mapping.permissions.size() == 4 && mapping.permissions[0] == 'r' && mapping.permissions[1] == '-' &&
         mapping.permissions[3] == 'p' && mapping.anonymous == 0 && mapping.swapped == 0 && mapping.resident > 0;
}

}  // namespace

long releaseCryptographyCodePages() {
  const auto library = reinterpret_cast<std::uintptr_t>(&EVP_MD_CTX_new);
  const auto all = mappings();
  std::string file;
  for (const auto& mapping : all)
    if (mapping.start <= library && library < mapping.end) file = mapping.file;
  // Inode 0 means memory without a file; matching on it would select unrelated anonymous mappings.
  if (file.empty() || file.ends_with(" 0")) return 0;
  long released = 0;
  for (const auto& mapping : all) {
    if (mapping.file != file || !holdsOnlyFilePages(mapping)) continue;
    // Dropped pages are read from the file again on the next access, which would lose the changes
    // in a private copy.
    if (madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start, MADV_DONTNEED) == 0)
      released += mapping.resident;
  }
  return released;
}

}  // namespace platform
