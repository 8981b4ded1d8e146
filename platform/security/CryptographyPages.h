#pragma once
// The cryptography library's code is used in bursts (the signature check when a client connects)
// by a process that may then run for months. After such a burst, the pages of the library's code
// and read-only data that this process maps unchanged from the file can be given back: they stay in
// the system's page cache, and the next check maps them again at the cost of a minor fault each.
// Pages this process holds a private copy of (relocated data, anything written) are never touched.

namespace platform {

// Drops this process's resident, unchanged pages of the cryptography library; returns how many
// kilobytes were given back (0 when nothing could be).
long releaseCryptographyCodePages();

}  // namespace platform
