// The shortcut recorder: empty, holding ⌥⌘K, recording, and recording with ⌥⌘ held; in each
// appearance, laid out for macOS 26 and for 15.
#include <filesystem>

#include "Sources/QVShortcutView/QVShortcutView.h"
#include "platform/appkit/EventMonitor.h"
#include "platform/appkit/NSApplication.h"
#include "tests/support/ShortcutStandInBundle.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"
#include "tools/gallery/Backdrop.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

using QVShortcutView::QVShortcut;

constexpr std::uint64_t option = 0x80000, command = 0x100000;
constexpr std::uint16_t keyK = 40, keyOption = 58;

enum class Look { empty, holding, recording, modifiersHeld };

QVShortcutView::QVShortcutManager& manager() {
  static const auto shared = QVShortcutView::QVShortcutManager::make();
  return *shared;
}

Subject recorder(Look look, bool dark, const std::string& system) {
  // The system version decides the layout, written into one root for every state. The icons and
  // texts are the host application's: the stand-in bundle lies beside the gallery, as the root
  // shows it, and the module finds it there once for the program.
  static const auto root = [] {
    auto made = std::make_unique<testsupport::TemporaryRoot>();
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    testsupport::writeShortcutStandInBundle(made->hostPath() + program.parent_path().string(), QV_SHORTCUT_STRINGS);
    return made;
  }();
  testsupport::useSystemVersion(*root, system);
  const platform::NSAppearance appearance(dark ? platform::NSAppearanceNameDarkAqua : platform::NSAppearanceNameAqua);
  platform::NSApplication::shared().setAppearance(appearance);

  auto view = QVShortcutView::QVShortcutView::make(platform::CGRectMake(0, 0, 200, 24), &manager());
  if (look == Look::holding) view->setShortcut(QVShortcut::make(keyK, option | command));
  auto page = backdrop(view, {240, 48});
  page->setAppearance(appearance);
  view->layoutSubtreeIfNeeded();
  page->displayIfNeeded();
  if (look == Look::recording || look == Look::modifiersHeld) view->setRecording(true);
  if (look == Look::modifiersHeld) {
    platform::NSEvent held;
    held.type = platform::NSEventType::FlagsChanged;
    held.keyCode = keyOption;
    held.modifierFlags = option | command;
    platform::EventMonitor::dispatchLocal(held);
  }
  platform::NSApplication::shared().setAppearance(std::nullopt);
  return page;
}

std::vector<State> statesOf(Look look) {
  std::vector<State> states;
  for (const char* system : {"26.1", "15.6"})
    for (bool dark : {false, true})
      states.push_back({std::string(dark ? "dark-" : "light-") + (system[0] == '2' ? "26" : "15"),
                        [=] { return recorder(look, dark, system); }});
  return states;
}

Registration emptyEntry({"shortcut-recorder-empty", "QVShortcutView without a shortcut: the hint to click.",
                         statesOf(Look::empty)});
Registration holdingEntry({"shortcut-recorder-holding", "QVShortcutView holding ⌥⌘K.", statesOf(Look::holding)});
Registration recordingEntry({"shortcut-recorder-recording",
                             "QVShortcutView recording: the pressed button, the placeholder-coloured hint, the end "
                             "and delete icons at the right.",
                             statesOf(Look::recording)});
Registration heldEntry({"shortcut-recorder-modifiers-held", "QVShortcutView recording while ⌥⌘ are held.",
                        statesOf(Look::modifiersHeld)});

}  // namespace

}  // namespace gallery
