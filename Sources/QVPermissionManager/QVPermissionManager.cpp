#include "Sources/QVPermissionManager/QVPermissionManager.h"

#include "Sources/QVPermissionManager/PermissionKinds.h"
#include "Sources/QVPermissionManager/PermissionProbes.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/coregraphics/CGEvent.h"
#include "platform/coregraphics/CGWindowList.h"

namespace QVPermissionManager {
namespace {

// The answer of the workspace is not looked at: the addresses are fixed and always valid.
void openPane(QVPermissionAuthType type) {
  // The table entry is used directly, so type must be a kind that has one; the callers here pass
  // fixed kinds.
  if (auto url = platform::URL::fromString(permissionKind(type)->paneAddress)) platform::NSWorkspace::shared().openURL(*url);
}

}  // namespace

const std::shared_ptr<QVPermissionManager>& QVPermissionManager::shared() {
  static const std::shared_ptr<QVPermissionManager> manager = make();
  return manager;
}

std::shared_ptr<QVPermissionManager> QVPermissionManager::make() { return std::make_shared<QVPermissionManager>(); }

QVPermissionManager::QVPermissionManager() = default;
// A poll outlives nothing it could serve: its timer would otherwise tick on the run loop for good.
QVPermissionManager::~QVPermissionManager() { stopMonitorTimer(); }

bool QVPermissionManager::getPrivacyAccessibilityIsEnabled() const { return PermissionProbes::current().accessibility(); }

bool QVPermissionManager::getScreenCaptureIsEnabled() const { return PermissionProbes::current().screenCapture(); }

bool QVPermissionManager::getFullDiskAccessIsEnabled() const { return PermissionProbes::current().fullDiskAccess(); }

void QVPermissionManager::openPrivacyAccessibilitySetting() const {
  openPane(QVPermissionAuthType::accessibility);
  // A mouse-up where the pointer is now ends whatever drag the pane's opening left behind.
  auto here = platform::CGEventCreate(nullptr);
  // Without an event there is no pointer position to post at. The pane has been requested already,
  // so leaving early costs only the mouse-up.
  if (!here) return;
  auto up = platform::CGEventCreateMouseEvent(nullptr, platform::kCGEventLeftMouseUp, platform::CGEventGetLocation(here),
                                              platform::kCGMouseButtonLeft);
  if (!up) return;
  platform::CGEventPost(platform::kCGHIDEventTap, up);
}

void QVPermissionManager::openScreenCaptureSetting() const {
  // Asking for an image is what lists the application under Screen Recording.
  platform::CGWindowListCreateImage(platform::CGRectMake(0, 0, 1, 1), platform::kCGWindowListOptionOnScreenOnly,
                                    platform::kCGNullWindowID, platform::kCGWindowImageDefault);
  openPane(QVPermissionAuthType::screenCapture);
}

void QVPermissionManager::openFullDiskAccessSetting() const { openPane(QVPermissionAuthType::fullDiskAccess); }

bool QVPermissionManager::respondsToSelector(const std::string& selector) const {
  return permissionKindWithOpener(selector) != nullptr;
}

void QVPermissionManager::performSelector(const std::string& selector) const {
  // The table stores a pointer to a member function, called here on this manager; an unknown name
  // finds no entry and does nothing.
  if (const PermissionKind* kind = permissionKindWithOpener(selector)) (this->*kind->opener)();
}

}  // namespace QVPermissionManager
