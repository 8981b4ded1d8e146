/*
 * Resolves file-type text to icons, and hands URLs and folders to xdg-open. Opening and revealing
 * first check one process-wide recording state under its mutex; while a Recorder lives, they store
 * the request there and start nothing. Recorders share that state, and creating or destroying one
 * clears it, so two must not overlap.
 */
#include "platform/appkit/NSWorkspace.h"

#include <mutex>
#include <optional>
#include <set>

#include "platform/appkit/NSHFSFileTypes.h"
#include "platform/appkit/XdgOpen.h"
#include "platform/foundation/Root.h"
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

// Empty both when the text is no HFS code and when the code is missing from the table, so the
// caller falls through to its other lookups.
std::optional<UTType> typeOfHFSCode(const std::string& fileType) {
  auto code = NSHFSTypeCodeFromFileType(fileType);
  if (!code) return std::nullopt;
  for (const auto& known : hfsTypes)
    if (known.code == *code) return UTType::typeWithIdentifier(known.identifier);
  return std::nullopt;
}

// The first match wins: HFS code, then identifier, then extension. Undeclared types are passed
// over, so unknown text ends as generic data.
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
  std::vector<std::vector<URL>> revealed;
};

// Never destroyed, so it stays usable while other statics are torn down at exit.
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
    // Tests whether a result is set, not its value: a Recorder(false) still records, and openURL
    // then answers false.
    if (recording.result) {
      recording.opened.push_back(url);
      return *recording.result;
    }
  }
  // Runs after the lock's scope ends, so a wait of up to the grace period doesn't block other
  // callers.
  return XdgOpen::open(url.absoluteString(), handOverGrace_);
}

NSWorkspace::Recorder::Recorder(bool result) {
  auto& recording = openRecording();
  std::lock_guard lock(recording.mutex);
  recording.result = result;
  recording.opened.clear();
  recording.revealed.clear();
}

NSWorkspace::Recorder::~Recorder() {
  auto& recording = openRecording();
  std::lock_guard lock(recording.mutex);
  recording.result.reset();
  recording.opened.clear();
  recording.revealed.clear();
}

std::vector<URL> NSWorkspace::Recorder::openedURLs() const {
  auto& recording = openRecording();
  std::lock_guard lock(recording.mutex);
  return recording.opened;
}

std::vector<std::vector<URL>> NSWorkspace::Recorder::revealedURLs() const {
  auto& recording = openRecording();
  std::lock_guard lock(recording.mutex);
  return recording.revealed;
}

void NSWorkspace::activateFileViewerSelectingURLs(const std::vector<URL>& fileURLs) const {
  {
    auto& recording = openRecording();
    std::lock_guard lock(recording.mutex);
    if (recording.result) {
      recording.revealed.push_back(fileURLs);
      return;
    }
  }
  // The set merges files sharing a folder: /a/x, /a/y and /b/z lead to two opens, one for /a and
  // one for /b.
  std::set<std::string> folders;
  for (const auto& url : fileURLs)
    if (url.isFileURL()) folders.insert(Root::map(url.deletingLastPathComponent().path()));
  for (const auto& folder : folders) XdgOpen::open(folder, handOverGrace_);
}

}  // namespace platform
