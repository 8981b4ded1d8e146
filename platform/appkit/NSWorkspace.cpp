#include "platform/appkit/NSWorkspace.h"

#include "platform/appkit/NSHFSFileTypes.h"
#include "platform/foundation/UTType.h"

namespace platform {
namespace {

constexpr CGSize iconSize{32, 32};

struct HFSType {
  OSType code;
  const char* identifier;
};

constexpr HFSType hfsTypes[] = {
    {HFSTypeCode("fldr"), "public.folder"},
    {HFSTypeCode("APPL"), "com.apple.application-bundle"},
    {HFSTypeCode("TEXT"), "public.plain-text"},
};

std::optional<UTType> typeOfHFSCode(const std::string& fileType) {
  auto code = NSHFSTypeCodeFromFileType(fileType);
  if (!code) return std::nullopt;
  for (const auto& known : hfsTypes)
    if (known.code == *code) return UTType::typeWithIdentifier(known.identifier);
  return std::nullopt;
}

UTType typeOfFileType(const std::string& fileType) {
  if (auto hfs = typeOfHFSCode(fileType)) return *hfs;
  if (auto declared = UTType::typeWithIdentifier(fileType); declared && declared->isDeclared()) return *declared;
  if (auto byExtension = UTType::typeWithFilenameExtension(fileType); byExtension && byExtension->isDeclared())
    return *byExtension;
  return UTType::data();
}

}  // namespace

NSWorkspace& NSWorkspace::sharedWorkspace() {
  static auto* workspace = new NSWorkspace();
  return *workspace;
}

NSImage::Ref NSWorkspace::iconForFileType(const std::string& fileType) const {
  return std::make_shared<NSImage>(iconSize, typeOfFileType(fileType).identifier());
}

}  // namespace platform
