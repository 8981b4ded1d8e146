// Running programs carry their Info.plist in an ELF section, and the root helper reads it from every
// process's executable, which belongs to the process's owner. Whatever the file's bytes: the section
// or nothing, never more than the file holds.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/ElfSection.h"

namespace {

// One scratch file for the whole run, removed at exit.
struct ScratchFile {
  ScratchFile()
      : path((std::filesystem::temp_directory_path() / ("ElfSectionFuzzer." + std::to_string(getpid()))).string()) {}
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  const std::string path;
};

const std::string& scratch() {
  static const ScratchFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = scratch();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto section = platform::readElfSection(path, "__info_plist");
  if (section && section->size() > size) __builtin_trap();
  return 0;
}
