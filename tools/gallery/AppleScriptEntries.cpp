// The install-scripts panel: the open panel that the script installation shows, drawn plainly from
// what it was given (message, start folder, buttons) with the folder column as its delegate
// enables it, light and dark.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Sources/QVAppleScript/QVAppleScript.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/appkit/NSStringDrawing.h"
#include "platform/appkit/NSTextColors.h"
#include "platform/appkit/NSTextField.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"
#include "tests/support/AppleScriptStandInBundle.h"
#include "tests/support/ScopedMainBundle.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

using platform::CGFloat;
using platform::CGRectMake;

constexpr const char* appPath = "/Applications/Scripted.app";
// A path inside the simulated root; it lies in the home folder that installPanel() enters in its
// passwd file for the current user id.
constexpr const char* scriptsParent = "/Users/ann/Library/Application Scripts";
constexpr CGFloat rowHeight = 22;

// A grey of the given whiteness in the light appearance and another in the dark one.
platform::NSColor::Ref grey(CGFloat light, CGFloat dark) {
  // The closure picks the white value from the appearance it is handed, so one colour object
  // serves both looks and nothing has to be chosen when it is made.
  return platform::NSColor::colorWithName(std::nullopt, [light, dark](const platform::NSAppearance& appearance) {
    return platform::NSColor::colorWithWhite(appearance.isDark() ? dark : light, 1);
  });
}

// One line of a column. A selected row is drawn as selected whether or not it is enabled.
struct Row {
  std::string name;
  bool enabled;
  bool selected;
};

// Two browser columns: the start folder among its siblings, and what the start folder holds.
class FolderColumns : public platform::NSView {
 public:
  // The first list becomes the left column, the second the right one.
  FolderColumns(platform::CGRect frame, std::vector<Row> parent, std::vector<Row> inside)
      : NSView(frame), columns_{std::move(parent), std::move(inside)} {}

  // Paints from back to front: background, frame and divider, then the rows. The fill colour stays
  // set until replaced, so frame and divider share the grey. Each column takes half the width.
  void draw(platform::CGRect) override {
    const CGFloat width = bounds().size.width / 2;
    grey(1.0, 0.16)->setFill();
    platform::NSRectFill(bounds());
    platform::NSColor::grayColor()->setFill();
    platform::NSFrameRect(bounds());
    platform::NSRectFill(CGRectMake(width, 0, 1, bounds().size.height));
    const auto font = platform::NSFont::systemFontOfSize(13);
    for (std::size_t column = 0; column < 2; ++column) {
      // y grows upwards, so rows are placed from the top edge down. At a height of 196 the first
      // row spans 170 to 192 and the second 148 to 170.
      CGFloat top = bounds().size.height - 4;
      if (columns_[column].empty())
        platform::drawText("No items", CGRectMake(column * width + 12, top - rowHeight, width - 24, rowHeight), *font,
                           *platform::NSPlaceholderTextColor());
      for (const auto& row : columns_[column]) {
        const auto line = CGRectMake(column * width + 4, top - rowHeight, width - 8, rowHeight);
        // The accent bar has to be filled before the text, or it would cover the name.
        if (row.selected) {
          platform::NSColor::controlAccentColor()->setFill();
          platform::NSRectFill(line);
        }
        const auto& colour = row.selected   ? *platform::NSColor::whiteColor()
                             : row.enabled ? *platform::NSLabelColor()
                                           : *platform::NSPlaceholderTextColor();
        platform::drawText("▸ " + row.name, CGRectMake(line.origin.x + 8, line.origin.y + 3, line.size.width - 16, 16),
                           *font, colour);
        top -= rowHeight;
      }
    }
  }

 private:
  std::vector<Row> columns_[2];
};

// What installPanel() hands to the drawing code. Without a presented panel the siblings stay
// empty.
struct ShownPanel {
  platform::NSPanelSettings settings;
  std::vector<Row> siblings;
};

// The simulated Mac of the entry, one for every state (the module finds its texts once per
// process), in use only while a state is made: the entries after it see the root they had.
class ScriptedMac {
 public:
  ScriptedMac() {
    // mkdtemp replaces the X's in place, so the string holds the real folder name afterwards. If
    // it fails, host_ stays empty and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-gallery-scripts-XXXXXX").string();
    if (mkdtemp(pattern.data())) host_ = pattern;
  }
  ~ScriptedMac() {
    // The error_code form reports a failed removal without throwing, which must not happen in a
    // destructor.
    std::error_code ignored;
    if (!host_.empty()) std::filesystem::remove_all(host_, ignored);
  }
  const std::string& host() const { return host_; }

 private:
  std::string host_;
};

// Puts the Mac's folder in place as the root for one scope and clears the override at its end, on
// early returns as well. It clears to no override rather than to an earlier one, so it must not be
// nested.
class InUse {
 public:
  explicit InUse(const ScriptedMac& mac) { platform::Root::overrideForTesting(mac.host()); }
  ~InUse() { platform::Root::overrideForTesting(std::nullopt); }
  InUse(const InUse&) = delete;
  InUse& operator=(const InUse&) = delete;
};

// Starts an installation on the entry's Mac and takes the panel it shows.
ShownPanel installPanel() {
  // Static, so the first state creates the folder and the later ones reuse it; it is removed when
  // the process exits normally. The files below are written again on each call.
  static const ScriptedMac mac;
  // Must come before the first Root::map() below, so that the paths lead into the temporary
  // folder. Being declared before `bundle`, it is also destroyed after it.
  const InUse inUse(mac);
  for (const char* folder : {"/Users/ann", "/etc"}) std::filesystem::create_directories(platform::Root::map(folder));
  // Ties the id of whoever runs the gallery to the simulated home folder.
  std::ofstream(platform::Root::map("/etc/passwd"), std::ios::trunc)
      << "ann:x:" << getuid() << ":20:ann:/Users/ann:/bin/zsh\n";
  testsupport::writeAppleScriptStandInBundle(platform::Root::map(std::string(appPath) + "/Contents/Resources"),
                                             QV_APPLESCRIPT_STRINGS);
  platform::PropertyList::writeFile(platform::Root::map(std::string(appPath) + "/Contents/Info.plist"),
                                    platform::Value::Dict{{"CFBundleIdentifier", "com.example.scripted"}},
                                    platform::PropertyList::Format::XML);
  for (const char* sibling : {"com.apple.mail", "com.example.notes"})
    std::filesystem::create_directories(platform::Root::map(std::string(scriptsParent) + "/" + sibling));
  // Made only after the resources and Info.plist are on disk.
  const testsupport::ScopedMainBundle bundle(platform::Bundle::atPath(appPath));
  ShownPanel shown;
  {
    // The scripted answers last for this block only, so the settings are copied out before it
    // ends.
    platform::NSAlert::ScriptedAnswers answers({}, nullptr);
    QVAppleScript::QVAppleScript::beginInstallScripts({"greeter.scpt"}, nullptr);
    const auto presentations = answers.shown();
    // No panel came up: the caller then draws the column with "No items" instead of reading
    // through an empty value.
    if (presentations.empty() || !presentations.back().panel) return shown;
    shown.settings = *presentations.back().panel;
  }
  auto asker = platform::NSOpenPanel::openPanel();
  for (const auto& entry : std::filesystem::directory_iterator(platform::Root::map(scriptsParent))) {
    // The iterator yields host paths, while the delegate and directoryPath use paths as the
    // simulated Mac sees them, so the path is rebuilt from the parent and the bare name.
    const std::string path = std::string(scriptsParent) + "/" + entry.path().filename().string();
    const auto url = platform::URL::fileURLWithPath(path, true);
    shown.siblings.push_back({entry.path().filename().string(),
                              QVAppleScript::QVAppleScript::panelDelegate()->shouldEnable(*asker, url),
                              shown.settings.directoryPath == path});
  }
  // directory_iterator promises no order; sorting by name keeps the picture the same from run to
  // run.
  std::sort(shown.siblings.begin(), shown.siblings.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
  return shown;
}

Subject installScriptsPanel(const std::string& appearance) {
  // The root override is already gone when this returns; the window below is built from the copied
  // result alone.
  const ShownPanel panel = installPanel();
  auto window = platform::NSWindow::make(CGRectMake(200, 200, 560, 330), platform::NSWindowStyleMaskTitled);
  window->setAppearance(platform::NSAppearance(appearance));
  window->setBackgroundColor(grey(0.93, 0.22));
  auto content = window->contentView();
  auto message = platform::NSTextField::labelWithString(panel.settings.message);
  message->setFrame(CGRectMake(20, 292, 520, 20));
  message->setAlignment(platform::NSTextAlignment::Center);
  content->addSubview(message);
  const std::string folder = panel.settings.directoryPath.value_or("");
  auto location = platform::NSTextField::labelWithString(folder);
  location->setFrame(CGRectMake(20, 266, 520, 18));
  location->setTextColor(platform::NSSecondaryLabelColor());
  content->addSubview(location);
  // The right column is always passed empty, so it shows "No items". At 520 wide, with 20 on each
  // side, the columns fill the 560 of the window.
  content->addSubview(std::make_shared<FolderColumns>(CGRectMake(20, 60, 520, 196), panel.siblings, std::vector<Row>{}));
  auto cancel = platform::NSButton::buttonWithTitle("Cancel", nullptr, nullptr);
  // The buttons line up with the columns' right edge: 330 + 96 is 426, a gap of 8 leads to 434,
  // and 434 + 106 is 540.
  cancel->setFrame(CGRectMake(330, 16, 96, 28));
  content->addSubview(cancel);
  auto prompt = platform::NSButton::buttonWithTitle(panel.settings.prompt, nullptr, nullptr);
  prompt->setFrame(CGRectMake(434, 16, 106, 28));
  prompt->setKeyEquivalent("\r");
  prompt->setBezelColor(platform::NSColor::controlAccentColor());
  content->addSubview(prompt);
  window->makeKeyAndOrderFront(nullptr);
  return window;
}

// Both states run the whole installation again when their closure is called; only the appearance
// name differs.
Registration installScriptsPanelEntry({
    "install-scripts-panel",
    "The open panel of the script installation: fixed to the application's scripts folder, the only item it "
    "enables; its message and prompt come from the module's texts.",
    {{"light", [] { return installScriptsPanel(platform::NSAppearanceNameAqua); }},
     {"dark", [] { return installScriptsPanel(platform::NSAppearanceNameDarkAqua); }}},
});

}  // namespace

}  // namespace gallery
