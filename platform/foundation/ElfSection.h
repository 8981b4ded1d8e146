#pragma once
// Reads one named section of an ELF64 executable: the stand-in for a Mach-O section such as
// the "__info_plist" that a bare executable carries its Info.plist in.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The bytes of the section `name` in the file at the host path; none when the file cannot be
// read, is no regular file (a FIFO is not waited on), is not a well-formed little-endian ELF64
// file, or has no such section with contents within the file.
std::optional<std::string> readElfSection(const std::string& hostPath, std::string_view name);

}  // namespace platform
