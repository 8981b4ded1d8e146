// The folder-authorisation panel for a home folder: asked for on macOS 15.0, the application
// allowing the root option (the root button shows), and coarsened to it on 26.1 from a folder
// inside it (no root button); light and dark. The texts are a stand-in for the host application's bundle.
#include <unistd.h>

#include <filesystem>

#include "Sources/QVFileAccess/QVFileAccess.h"
#include "platform/appkit/FilePanelWindow.h"
#include "platform/appkit/NSAlert.h"
#include "platform/foundation/Root.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

constexpr const char* standInTexts =
    "\"File access prompt\" = \"Authorize\";\n"
    "\"File access title\" = \"Authorize Folder Access\";\n"
    "\"File access message\" = \"%@ needs access to this folder to keep its settings in it. Click Authorize to "
    "allow it.\";\n"
    "\"Authorization root directory\" = \"Authorize Whole Disk\";\n"
    "\"Authorization root directory message\" = \"So that %@ need not ask for each folder.\";\n";

// A home folder with the usual folders, a file and a hidden file, and the application with its
// texts. One root serves every state (the module finds its bundle once, by its place on the host),
// and it is the root in use only while a panel is made: the window reads the folder when it is
// made, and the entries after these find the Mac as it was.
class HomeFolderMac {
 public:
  HomeFolderMac() {
    static const auto root = [] {
      auto made = std::make_unique<testsupport::TemporaryRoot>();
      made->addUser("tester", getuid());
      for (const char* folder :
           {"Applications", "Desktop", "Documents", "Downloads", "Movies", "Music", "Pictures", "Projects"})
        std::filesystem::create_directories(made->host(std::string("/Users/tester/") + folder));
      made->writeFile("/Users/tester/notes.txt", "notes");
      made->writeFile("/Users/tester/.zshrc", "");
      return made;
    }();
    platform::Root::overrideForTesting(root->hostPath());
    application_ = std::make_unique<testsupport::ScopedMainBundle>(
        *root, platform::Value::Dict{{"CFBundleIdentifier", "com.Tolvane.Voltmere"}, {"CFBundleName", "Voltmere"}},
        "/Applications/Voltmere.app");
    application_->writeResource("QVCategoryKit_QVFileAccess.bundle/en.lproj/Localizable.strings", standInTexts);
  }
  ~HomeFolderMac() {
    application_.reset();
    platform::Root::overrideForTesting(std::nullopt);
  }
  HomeFolderMac(const HomeFolderMac&) = delete;
  HomeFolderMac& operator=(const HomeFolderMac&) = delete;

 private:
  std::unique_ptr<testsupport::ScopedMainBundle> application_;
};

Subject authorisationPanel(int major, int minor, const std::string& requested, bool dark) {
  HomeFolderMac mac;
  platform::NSAlert::ScriptedAnswers script({});
  auto access = QVFileAccess::QVFileAccess::make(platform::OperatingSystemVersion{major, minor, 0});
  access->allowRootOption = true;
  access->requestAccess(requested, false, nullptr);
  auto shown = platform::NSModalScript::shown();
  if (shown.empty() || !shown.back().filePanel) return platform::NSView::Ref();
  auto window = platform::FilePanelWindow::make(*shown.back().filePanel);
  window->setAppearance(platform::NSAppearance(dark ? platform::NSAppearanceNameDarkAqua : platform::NSAppearanceNameAqua));
  window->makeKeyAndOrderFront(nullptr);
  return window;
}

const std::string projects = "/Users/tester/Projects/report";

Registration withRootButton({"folder-authorisation-root-button",
                             "QVFileAccess on macOS 15.0 with allowRootOption, asked for the home folder: the "
                             "folder offered alone (its items dimmed), the root button and its text below.",
                             {{"light", [] { return authorisationPanel(15, 0, "/Users/tester", false); }},
                              {"dark", [] { return authorisationPanel(15, 0, "/Users/tester", true); }}}});
Registration withoutRootButton({"folder-authorisation-home",
                                "QVFileAccess on macOS 26.1, asked for a folder inside the home folder: the request "
                                "coarsened to the home folder, every item inside it dimmed, no root button.",
                                {{"light", [] { return authorisationPanel(26, 1, projects, false); }},
                                 {"dark", [] { return authorisationPanel(26, 1, projects, true); }}}});

}  // namespace

}  // namespace gallery
