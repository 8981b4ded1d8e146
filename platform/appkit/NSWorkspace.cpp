#include "platform/appkit/NSWorkspace.h"

#include <mutex>
#include <optional>

#include "platform/appkit/NSHFSFileTypes.h"
#include "platform/appkit/XdgOpen.h"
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

struct OpenRecording {
  std::mutex mutex;
  std::optional<bool> result;  // none: not recording
  std::vector<URL> opened;
};

OpenRecording& openRecording() {
  static auto* recording = new OpenRecording();
  return *recording;
}

}  // namespace

NSWorkspace& NSWorkspace::shared() {
  static auto* workspace = new NSWorkspace();
  return *workspace;
}

NSImage::Ref NSWorkspace::iconForFileType(const std::string& fileType) const {
  return std::make_shared<NSImage>(iconSize, typeOfFileType(fileType).identifier());
}

NSWorkspace::NSWorkspace(std::chrono::milliseconds handOverGrace) : handOverGrace_(handOverGrace) {}

bool NSWorkspace::openURL(const URL& url) const {
  {
    auto& recording = openRecording();
    std::lock_guard lock(recording.mutex);
    if (recording.result) {
      recording.opened.push_back(url);
      return *recording.result;
    }
  }
  return XdgOpen::open(url.absoluteString(), handOverGrace_);
}

NSWorkspace::Recorder::Recorder(bool result) {
  auto& recording = openRecording();
  std::lock_guard lock(recording.mutex);
  recording.result = result;
  recording.opened.clear();
}

NSWorkspace::Recorder::~Recorder() {
  auto& recording = openRecording();
  std::lock_guard lock(recording.mutex);
  recording.result.reset();
  recording.opened.clear();
}

std::vector<URL> NSWorkspace::Recorder::openedURLs() const {
  auto& recording = openRecording();
  std::lock_guard lock(recording.mutex);
  return recording.opened;
}

}  // namespace platform
