// The permission window: one, two and three rows in mixed states, a note, the tutorial button
// shown and hidden, light and dark.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Sources/QVPermissionManager/PermissionProbes.h"
#include "Sources/QVPermissionManager/PermissionTexts.h"
#include "Sources/QVPermissionManager/QVPermissionManager.h"
#include "Sources/QVPermissionManager/QVPermissionWindowController.h"
#include "platform/appkit/NSApplication.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Root.h"
#include "tests/support/PermissionStandInBundle.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

using QVPermissionManager::QVPermissionAuthType;
using QVPermissionManager::QVPermissionModel;

// Accessibility granted, the other two missing: every row shows one of the two states.
class MixedGrants : public QVPermissionManager::PermissionProbes {
 public:
  bool accessibility() override { return true; }
  bool fullDiskAccess() override { return false; }
  bool screenCapture() override { return false; }
};

struct Layout {
  std::vector<QVPermissionModel::Ref> models;
  bool tutorial;
};

// The window names the application, which the module reads once from the main bundle: it reads
// it from a stand-in application "Voltmere" (a flat bundle beside the program), and the program's
// own main bundle comes back at once for the other entries.
void nameTheApplicationOnce() {
  static const bool named = [] {
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return false;
    const std::string macPath = program.parent_path().string() + "/PermissionGalleryApp";
    std::filesystem::create_directories(platform::Root::map(macPath), error);
    std::ofstream(platform::Root::map(macPath + "/Info.plist"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>CFBundleName</key><string>Voltmere</string></dict></plist>\n";
    auto bundle = platform::Bundle::atPath(macPath);
    if (!bundle) return false;
    auto previous = platform::Bundle::setMainForTesting(bundle);
    QVPermissionManager::appName();
    platform::Bundle::setMainForTesting(previous);
    return true;
  }();
  (void)named;
}

Subject permissionWindow(const Layout& layout, bool dark) {
  testsupport::providePermissionStandInBundleBesideProgram(QV_PERMISSION_STRINGS);
  nameTheApplicationOnce();
  // The box follows the application's appearance, so the application takes the variant's; the
  // light variant puts back the system's, which the other entries expect.
  auto appearance = dark ? std::optional(platform::NSAppearance(platform::NSAppearanceNameDarkAqua)) : std::nullopt;
  platform::NSApplication::shared().setAppearance(appearance);
  static MixedGrants grants;
  QVPermissionManager::ScopedPermissionProbes probes(grants);
  auto& manager = *QVPermissionManager::QVPermissionManager::shared();
  manager.tutorialLink = layout.tutorial ? std::optional<std::string>("https://example.com/permissions") : std::nullopt;
  auto controller = QVPermissionManager::QVPermissionWindowController::make();
  const auto& vc = controller->permissionVc();
  vc->authTypes = layout.models;
  vc->reloadItems();
  auto window = controller->window();
  window->setAppearance(appearance);
  window->layoutIfNeeded();
  window->makeKeyAndOrderFront(nullptr);
  manager.tutorialLink.reset();
  return window;
}

std::vector<State> variants(const Layout& layout) {
  return {{"dark", [layout] { return permissionWindow(layout, true); }},
          {"light", [layout] { return permissionWindow(layout, false); }}};
}

QVPermissionModel::Ref model(QVPermissionAuthType type, std::string desc = "") {
  return QVPermissionModel::make(type, std::move(desc));
}

Registration oneRow({"permission-window-one",
                     "The permission window with one missing row and no tutorial link: the tutorial button is hidden.",
                     variants({{model(QVPermissionAuthType::screenCapture)}, false})});
Registration twoRows({"permission-window-two",
                      "Two rows, the first granted, the second missing with a note; the tutorial button shows.",
                      variants({{model(QVPermissionAuthType::accessibility),
                                 model(QVPermissionAuthType::fullDiskAccess, "Reads the battery log in your Library")},
                                true})});
Registration threeRows({"permission-window-three",
                        "Three rows in mixed states, one with a note, and the tutorial button.",
                        variants({{model(QVPermissionAuthType::accessibility, "Lets the menu follow the pointer"),
                                   model(QVPermissionAuthType::fullDiskAccess),
                                   model(QVPermissionAuthType::screenCapture)},
                                  true})});

}  // namespace

}  // namespace gallery
