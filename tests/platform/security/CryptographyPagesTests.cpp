/*
 * Checks against the kernel's own count in /proc/self/smaps that releasing the cryptography
 * library's code pages lowers this process's resident memory, and that hashing still works
 * afterwards. A helper sums the resident kilobytes of the library that holds a given address, and
 * the test calls it before the release, after it and after a second hash. The first hash has to
 * run first: it gives the digest to compare with and uses the library, so there are pages to let
 * go.
 */
#include "platform/security/CryptographyPages.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/security/Sha256.h"

namespace {

// Resident kilobytes of this process's mappings of the library holding `address`: the read-only
// and executable ones, and the writable or relocated ones (each with a private copy).
struct Resident {
  long readOnly = 0;
  long privateCopies = 0;
};

Resident residentOfLibraryAt(const void* address) {
  const auto wanted = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string file, current, permissions;
  Resident total;
  std::string line;
  // First the library's file, then its mappings.
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass ends with the stream in a failed state; unless that is cleared, the seek
    // fails and the second pass reads nothing.
    smaps.clear();
    smaps.seekg(0);
    long rss = 0;
    while (std::getline(smaps, line)) {
      std::istringstream fields(line);
      std::string first;
      fields >> first;
      // A mapping's header starts with its address range, as in 7f10-7f20, while the detail lines
      // below it start with a name that ends in a colon.
      if (first.find('-') != std::string::npos && !first.ends_with(":")) {
        std::string offset, device, inode;
        fields >> permissions >> offset >> device >> inode;
        current = device + " " + inode;
        const auto start = std::stoull(first.substr(0, first.find('-')), nullptr, 16);
        const auto end = std::stoull(first.substr(first.find('-') + 1), nullptr, 16);
        if (pass == 0 && start <= wanted && wanted < end) file = current;
      } else if (first == "Rss:") {
        // Rss comes before Anonymous within a mapping's block, so this number is still the right
        // one when the Anonymous line adds it up.
        fields >> rss;
      } else if (first == "Anonymous:" && pass == 1 && current == file) {
        // One anonymous page or write permission moves the whole mapping to the private side: Rss
        // 40 with Anonymous 4 adds 40 there and nothing to readOnly.
        long anonymous = 0;
        fields >> anonymous;
        (anonymous == 0 && permissions[1] == '-' ? total.readOnly : total.privateCopies) += rss;
      }
    }
  }
  return total;
}

TEST(CryptographyPages, TheLibrarysUnchangedPagesGoAndComeBackWhenUsed) {
  const platform::Bytes text{'a', 'b', 'c'};
  const platform::Bytes digest = platform::sha256(text);
  const Resident before = residentOfLibraryAt(reinterpret_cast<const void*>(&EVP_MD_CTX_new));
  ASSERT_GT(before.readOnly, 0);

  const long released = platform::releaseCryptographyCodePages();
  const Resident after = residentOfLibraryAt(reinterpret_cast<const void*>(&EVP_MD_CTX_new));
  EXPECT_GT(released, 0);
  EXPECT_LT(after.readOnly, before.readOnly);
  EXPECT_EQ(after.privateCopies, before.privateCopies) << "relocated and written pages stay";

  EXPECT_EQ(platform::sha256(text), digest) << "the library works as before";
  EXPECT_GT(residentOfLibraryAt(reinterpret_cast<const void*>(&EVP_MD_CTX_new)).readOnly, after.readOnly);
}

}  // namespace
