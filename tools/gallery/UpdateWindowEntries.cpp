// The update window: short and long release notes, with and without the Skip button, light and dark.
#include <filesystem>
#include <fstream>

#include "Sources/QVUpdateManager/QVUpdateWindowController.h"
#include "platform/foundation/Root.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

// The module's texts ship with the host application; beside the gallery a bundle of its own stands
// in, with the English texts, written where the program's folder lies under the root in use (an
// earlier entry may have left a simulated root of its own).
void provideTextsBesideProgram() {
  std::error_code error;
  auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  auto folder = std::filesystem::path(platform::Root::map(program.parent_path().string())) /
                "QVCategoryKit_QVUpdateManager.bundle" / "en.lproj";
  std::filesystem::create_directories(folder, error);
  std::ofstream(folder / "Localizable.strings") << "\"New version found\" = \"New version found\";\n";
}

const char* shortNotes = "Faster charging to the limit.\nFixes a crash when the adapter is unplugged.";

std::string longNotes() {
  std::string notes;
  for (int item = 1; item <= 40; ++item)
    notes += "• Change " + std::to_string(item) + ": the charge limit holds while the lid is closed and the " +
             "battery rests at the chosen level.\n";
  return notes;
}

Subject updateWindow(const std::string& notes, bool showSkip, const std::string& appearance) {
  provideTextsBesideProgram();
  auto controller = QVUpdateManager::QVUpdateWindowController::make();
  auto window = controller->window();
  window->setAppearance(platform::NSAppearance(appearance));
  controller->configure("1.3.0", notes, showSkip);
  window->makeKeyAndOrderFront(nullptr);
  return window;
}

std::vector<State> variants(const std::string& notes) {
  return {{"skip-light", [notes] { return updateWindow(notes, true, platform::NSAppearanceNameAqua); }},
          {"skip-dark", [notes] { return updateWindow(notes, true, platform::NSAppearanceNameDarkAqua); }},
          {"no-skip-light", [notes] { return updateWindow(notes, false, platform::NSAppearanceNameAqua); }},
          {"no-skip-dark", [notes] { return updateWindow(notes, false, platform::NSAppearanceNameDarkAqua); }}};
}

Registration shortEntry({"update-window-short",
                         "QVUpdateWindowController with two lines of notes: the window fits them.",
                         variants(shortNotes)});
Registration longEntry({"update-window-long",
                        "QVUpdateWindowController with long notes: the window stops at 600 points, the rest scrolls.",
                        variants(longNotes())});

}  // namespace

}  // namespace gallery
