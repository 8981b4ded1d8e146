#pragma once
// QVAppleScript: runs handlers of the host application's own compiled scripts. In a sandbox
// ("APP_SANDBOX_CONTAINER_ID" in the environment, read on every call) the copy in the
// application's scripts folder runs as a user script task, and a missing copy is installed first
// (a confirmation, then an open panel fixed to that folder, the copy, a toast) and the call made
// again; outside a sandbox the script runs from the application bundle. Replies, handlers and
// toasts come on the main thread; only a bundle script is loaded and run on a global queue.
//
// Only names of one path component are ever joined to a folder: any other name is never run
// nor installed (its copy fails with the failure line).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Sources/QVAppleScript/HandlerEvent.h"
#include "platform/appkit/NSOpenSavePanelDelegate.h"
#include "platform/applescript/NSAppleEventDescriptor.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/objc/NSError.h"

namespace QVAppleScript {

class QVAppleScript : public platform::Object, public platform::NSOpenSavePanelDelegate {
 public:
  using CompletionHandler =
      std::function<void(platform::NSAppleEventDescriptor::Ref reply, platform::NSErrorRef error)>;
  using InstallHandler = std::function<void(bool installed)>;

  // The scripts folder, made when missing; none (with the line "获取脚本安装路径失败：" and the
  // reason) when the application has none.
  static std::optional<platform::URL> getScriptLocalURL();
  // Whether the folder holds a file of that name, as given (no ".scpt" added).
  static bool scriptFileHasInstalled(const std::string& fileName);
  static void executeScript(const std::string& fileName, const std::optional<std::string>& funcName,
                            const std::optional<Arguments>& arguments, CompletionHandler completionHandler);
  static void installScript(const std::string& fileName, InstallHandler handler);
  static void installScripts(const std::vector<std::string>& fileNames, InstallHandler handler);
  static void beginInstallScript(const std::string& fileName, InstallHandler handler);
  static void beginInstallScripts(const std::vector<std::string>& fileNames, InstallHandler handler);

  // The one delegate of every install panel, made on first use.
  static const std::shared_ptr<QVAppleScript>& panelDelegate();
  // "panel:shouldEnableURL:": only the scripts folder itself can be chosen.
  bool shouldEnable(platform::NSSavePanel& panel, const platform::URL& url) override;

 private:
  static void executeInstalled(const platform::URL& script, const std::optional<std::string>& funcName,
                               const std::optional<Arguments>& arguments, CompletionHandler completionHandler);
  static void executeFromBundle(const std::string& fileName, const std::optional<std::string>& funcName,
                                const std::optional<Arguments>& arguments, CompletionHandler completionHandler);
  static bool copyScripts(const std::vector<std::string>& fileNames, const platform::URL& folder);
  static void showInstallErrorPathAlert(const std::vector<std::string>& fileNames, InstallHandler handler);
};

}  // namespace QVAppleScript
