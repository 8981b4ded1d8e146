/*
 * Builds a still picture of a save or open panel as a titled window. make() stacks the parts from
 * the bottom edge up: the buttons fix where the accessory view starts, then come the list, the
 * folder name and the message, and the top of the message gives the window its height. The folder
 * is read once during that build, into items that the list view owns and draws from. The buttons
 * get no target or action.
 */
#include "platform/appkit/FilePanelWindow.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSFont.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSLayoutConstraint.h"
#include "platform/appkit/NSStringDrawing.h"
#include "platform/appkit/NSTextColors.h"
#include "platform/appkit/NSTextField.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

constexpr CGFloat panelWidth = 560;
constexpr CGFloat margin = 20;
constexpr CGFloat listHeight = 216;
constexpr CGFloat rowHeight = 22;

struct Item {
  std::string name;
  bool isFolder = false;
  bool enabled = true;
};

// A panel with no folder, or one whose folder cannot be opened, gives an empty list, just as an
// empty folder does. Only the system calls see paths mapped into the simulated root.
std::vector<Item> itemsOf(NSSavePanel& panel) {
  std::vector<Item> items;
  if (!panel.directoryURL) return items;
  std::string folder = panel.directoryURL->path();
  DIR* directory = ::opendir(Root::map(folder).c_str());
  if (!directory) return items;
  while (const dirent* entry = ::readdir(directory)) {
    std::string name = entry->d_name;
    if (name == "." || name == ".." || (name.front() == '.' && !panel.showsHiddenFiles)) continue;
    // The root folder is special only to avoid a double slash: "/" and "etc" give "/etc", "/Users"
    // and "etc" give "/Users/etc".
    std::string path = (folder == "/" ? "" : folder) + "/" + name;
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as a folder. When it fails, as for
    // a dangling link, the item is listed as a file.
    bool isFolder = ::stat(Root::map(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    items.push_back({name, isFolder, panel.isEnabled(URL::fileURLWithPath(path, isFolder))});
  }
  ::closedir(directory);
  // readdir promises no order, so sorting keeps snapshots stable. The comparison is by bytes:
  // "Zoo" comes before "apple".
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
  return items;
}

// The closure chooses the white level when the colour is resolved, so one colour object serves
// both light and dark.
NSColor::Ref byAppearance(CGFloat lightWhite, CGFloat darkWhite) {
  return NSColor::colorWithName(std::nullopt, [lightWhite, darkWhite](const NSAppearance& appearance) {
    return NSColor::colorWithWhite(appearance.isDark() ? darkWhite : lightWhite, 1);
  });
}

// The browser: the folder's items in rows, a folder glyph or a page glyph before each name.
class ItemList : public NSView {
 public:
  ItemList(CGRect frame, std::vector<Item> items) : NSView(frame), items_(std::move(items)) {}
  bool isFlipped() const override { return true; }

  void draw(CGRect /*dirtyRect*/) override {
    byAppearance(1.0, 0.12)->setFill();
    NSRectFill(bounds());
    auto font = NSFont::systemFontOfSize(13);
    CGFloat y = 4;
    for (const auto& item : items_) {
      // Only whole rows are drawn. In a height of 216 with rows starting at 4, nine fit: the tenth
      // would run from 202 to 224. Later items are left out.
      if (y + rowHeight > bounds().size.height) break;
      CGFloat alpha = item.enabled ? 1.0 : 0.35;
      (item.isFolder ? NSColor::systemBlueColor() : NSColor::systemGrayColor())->colorWithAlphaComponent(alpha)->setFill();
      NSRectFill(CGRectMake(10, y + 5, 16, item.isFolder ? 12 : 14));
      // The width stops the name 10 points short of the right edge: in a list 520 wide the text
      // runs from 34 to 510.
      drawText(item.name, CGRectMake(34, y + 3, bounds().size.width - 44, rowHeight), *font,
               *NSLabelColor()->colorWithAlphaComponent(alpha));
      y += rowHeight;
    }
    byAppearance(0.78, 0.3)->setFill();
    // The border is drawn last so that the background does not cover it.
    NSFrameRect(bounds());
  }

 private:
  std::vector<Item> items_;
};

NSButton::Ref panelButton(const std::string& title, const std::string& keyEquivalent) {
  auto button = NSButton::buttonWithTitle(title, nullptr, nullptr);
  button->setKeyEquivalent(keyEquivalent);
  if (keyEquivalent == "\r") button->setBezelColor(NSColor::controlAccentColor());  // the default button
  // Short titles still get a button 84 wide; longer ones keep their natural width.
  button->setFrameSize({std::max<CGFloat>(button->frame().size.width, 84), button->frame().size.height});
  return button;
}

}  // namespace

NSWindow::Ref FilePanelWindow::make(NSSavePanel& panel) {
  auto* openPanel = dynamic_cast<NSOpenPanel*>(&panel);
  // A save panel has no disclosure state, so its accessory view counts as disclosed.
  bool accessoryViewDisclosed = !openPanel || openPanel->accessoryViewDisclosed;
  auto prompt = panelButton(panel.prompt, "\r");
  auto cancel = panelButton("Cancel", "\x1b");
  CGFloat buttonsTop = 16 + prompt->frame().size.height;

  NSView::Ref accessory = accessoryViewDisclosed ? panel.accessoryView : nullptr;
  if (accessory) {
    // The width has to be set before the constraints are resolved across it, and the frame's top
    // is read for listBottom only after both steps.
    accessory->setFrameSize({panelWidth, accessory->frame().size.height});
    NSLayoutConstraint::resolve(*accessory);
    accessory->setFrameOrigin({0, buttonsTop + 12});
  }
  // With buttons 24 high and no accessory view, buttonsTop is 40, the list starts at 52 and the
  // folder name at 52 + 216 + 8 = 276.
  CGFloat listBottom = (accessory ? CGRectGetMaxY(accessory->frame()) : buttonsTop) + 12;

  std::string folderName = panel.directoryURL ? panel.directoryURL->lastPathComponent() : "";
  auto header = NSTextField::labelWithString(folderName);
  header->setFont(NSFont::systemFontOfSize(13, NSFontWeightSemibold));
  header->sizeToFit();
  header->setFrameOrigin({margin, listBottom + listHeight + 8});

  auto message = NSTextField::wrappingLabelWithString(panel.message);
  // A wrapping label's height depends on its width, so the limit of 520 is set before the
  // intrinsic size is asked for.
  message->setPreferredMaxLayoutWidth(panelWidth - 2 * margin);
  message->setFrameSize(message->intrinsicContentSize());
  message->setFrameOrigin({margin, CGRectGetMaxY(header->frame()) + 12});

  CGFloat height = CGRectGetMaxY(message->frame()) + 16;
  auto window = NSWindow::make(CGRectMake(200, 200, panelWidth, height), NSWindowStyleMaskTitled);
  window->setTitle(panel.title);
  window->setBackgroundColor(byAppearance(0.93, 0.2));
  auto content = window->contentView();
  content->addSubview(message);
  content->addSubview(header);
  content->addSubview(std::make_shared<ItemList>(
      CGRectMake(margin, listBottom, panelWidth - 2 * margin, listHeight), itemsOf(panel)));
  if (accessory) content->addSubview(accessory);
  // The buttons are placed from the right edge: two of width 84 put the prompt at 560 - 20 - 84 =
  // 456 and Cancel at 456 - 12 - 84 = 360.
  prompt->setFrameOrigin({panelWidth - margin - prompt->frame().size.width, 16});
  cancel->setFrameOrigin({prompt->frame().origin.x - 12 - cancel->frame().size.width, 16});
  content->addSubview(cancel);
  content->addSubview(prompt);
  return window;
}

}  // namespace platform
