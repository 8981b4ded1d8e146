#include "Sources/QVAppleScript/QVAppleScript.h"

#include <cstdio>

#include "Sources/QVAppleScript/ScriptTexts.h"
#include "Sources/QVHud/QVHud.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/applescript/NSAppleScript.h"
#include "platform/applescript/NSUserAppleScriptTask.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/ProcessInfo.h"

namespace QVAppleScript {
namespace {

using platform::NSAppleEventDescriptor;
using platform::NSErrorRef;

constexpr double toastSeconds = 1.0;

void printLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

bool isSandboxed() { return platform::ProcessInfo::processInfo().environment().contains("APP_SANDBOX_CONTAINER_ID"); }

void showSuccessToast(const std::string& key) {
  QVHud::QVHud::showSuccess(localized(key), platform::NSApplication::shared().keyWindow(), toastSeconds);
}

void showErrorToast(const std::string& key) {
  QVHud::QVHud::showError(localized(key), platform::NSApplication::shared().keyWindow(), toastSeconds);
}

// The bundle resource of that name; none for a name of more than one path component.
std::optional<std::string> bundleResource(const std::string& fileName) {
  auto main = platform::Bundle::main();
  if (!main || !isSingleComponent(fileName)) return std::nullopt;
  return main->pathForResource(fileName);
}

std::optional<platform::URL> installedScript(const std::string& fileName) {
  if (!isSingleComponent(fileName)) return std::nullopt;
  auto folder = QVAppleScript::getScriptLocalURL();
  if (!folder) return std::nullopt;
  const std::string path = folder->path() + "/" + fileName;
  if (!platform::FileManager::defaultManager().fileExists(path)) return std::nullopt;
  return platform::URL::fileURLWithPath(path);
}

// A bundle script's failure as the completion's error.
NSErrorRef errorFrom(const platform::Value::Dict& errorInfo) {
  if (errorInfo.empty()) return nullptr;
  auto number = errorInfo.find(platform::NSAppleScriptErrorNumber);
  auto message = errorInfo.find(platform::NSAppleScriptErrorMessage);
  const std::int64_t code = number != errorInfo.end() && number->second.isNumber() ? number->second.longLongValue()
                                                                                  : platform::errOSAGeneralError;
  const std::string* text = message != errorInfo.end() ? message->second.string() : nullptr;
  return std::make_shared<platform::NSError>(platform::NSOSStatusErrorDomain, code, text ? *text : "");
}

void completeOnMain(const QVAppleScript::CompletionHandler& completion, NSAppleEventDescriptor::Ref reply,
                    NSErrorRef error) {
  if (!completion) return;
  platform::DispatchQueue::main()->async(
      [completion, reply = std::move(reply), error = std::move(error)] { completion(reply, error); });
}

}  // namespace

std::optional<platform::URL> QVAppleScript::getScriptLocalURL() {
  std::string error;
  auto folder = platform::FileManager::defaultManager().applicationScriptsDirectory(&error);
  if (!folder) printLine("获取脚本安装路径失败：" + error);
  return folder;
}

bool QVAppleScript::scriptFileHasInstalled(const std::string& fileName) {
  return installedScript(fileName).has_value();
}

void QVAppleScript::executeScript(const std::string& fileName, const std::optional<std::string>& funcName,
                                  const std::optional<Arguments>& arguments, CompletionHandler completionHandler) {
  const std::string name = scriptFileName(fileName);
  if (!isSandboxed()) {
    executeFromBundle(name, funcName, arguments, std::move(completionHandler));
    return;
  }
  if (auto script = installedScript(name)) {
    executeInstalled(*script, funcName, arguments, std::move(completionHandler));
    return;
  }
  installScripts({name}, [name, funcName, arguments, completionHandler](bool installed) {
    if (installed)
      executeScript(name, funcName, arguments, completionHandler);
    else
      showErrorToast("Install failed");
  });
}

void QVAppleScript::executeInstalled(const platform::URL& script, const std::optional<std::string>& funcName,
                                     const std::optional<Arguments>& arguments, CompletionHandler completionHandler) {
  NSErrorRef error;
  auto task = platform::NSUserAppleScriptTask::initWithURL(script, &error);
  if (!task) {
    showErrorToast("Script task creation failed");
    printLine("Create apple script task error: " + (error ? error->localizedDescription() : std::string()));
    return;
  }
  task->executeWithAppleEvent(makeAppleEvent(funcName, arguments),
                              [completionHandler](NSAppleEventDescriptor::Ref reply, NSErrorRef failure) {
                                completeOnMain(completionHandler, std::move(reply), std::move(failure));
                              });
}

void QVAppleScript::executeFromBundle(const std::string& fileName, const std::optional<std::string>& funcName,
                                      const std::optional<Arguments>& arguments,
                                      CompletionHandler completionHandler) {
  auto resource = bundleResource(fileName);
  if (!resource) {
    completeOnMain(completionHandler, nullptr, nullptr);
    return;
  }
  platform::DispatchQueue::global()->async([path = *resource, funcName, arguments, completionHandler] {
    platform::Value::Dict errorInfo;
    auto script = platform::NSAppleScript::initWithContentsOfURL(platform::URL::fileURLWithPath(path), &errorInfo);
    auto event = script ? makeAppleEvent(funcName, arguments) : nullptr;
    auto reply = event ? script->executeAppleEvent(*event, &errorInfo) : nullptr;
    completeOnMain(completionHandler, reply, reply ? nullptr : errorFrom(errorInfo));
  });
}

void QVAppleScript::installScript(const std::string& fileName, InstallHandler handler) {
  installScripts({fileName}, std::move(handler));
}

void QVAppleScript::installScripts(const std::vector<std::string>& fileNames, InstallHandler handler) {
  if (fileNames.empty()) {
    if (handler) handler(false);
    return;
  }
  platform::NSAlert alert;
  alert.messageText = localized("Kind tips");
  alert.informativeText = localized("Install first");
  alert.addButton(localized("Install"));
  alert.addButton(localized("Cancel"));
  if (alert.runModal() != platform::NSAlertFirstButtonReturn) return;
  beginInstallScripts(fileNames, [handler](bool installed) {
    if (installed)
      showSuccessToast("Install succeed");
    else
      showErrorToast("Install failed");
    if (handler) handler(installed);
  });
}

void QVAppleScript::beginInstallScript(const std::string& fileName, InstallHandler handler) {
  beginInstallScripts({fileName}, std::move(handler));
}

void QVAppleScript::beginInstallScripts(const std::vector<std::string>& fileNames, InstallHandler handler) {
  auto folder = getScriptLocalURL();
  if (!folder) {
    if (handler) handler(false);
    return;
  }
  auto panel = platform::NSOpenPanel::openPanel();
  panel->directoryURL = *folder;
  panel->canChooseDirectories = true;
  panel->canChooseFiles = false;
  panel->prompt = localized("Install script");
  panel->message = localized("Install script in current folder");
  panel->setDelegate(panelDelegate());
  panel->beginWithCompletionHandler([panel, folder = *folder, fileNames, handler](platform::NSModalResponse response) {
    if (response == platform::NSModalResponseCancel) {
      printLine("User cancel install scripts");
      if (handler) handler(false);
      return;
    }
    auto chosen = panel->URL();
    if (!chosen || *chosen != folder) {
      showInstallErrorPathAlert(fileNames, handler);
      return;
    }
    const bool copied = copyScripts(fileNames, folder);
    if (handler) handler(copied);
  });
}

bool QVAppleScript::copyScripts(const std::vector<std::string>& fileNames, const platform::URL& folder) {
  auto& files = platform::FileManager::defaultManager();
  bool copied = true;
  for (const auto& name : fileNames) {
    auto fail = [&](const std::string& reason) {
      printLine("Failed to copy " + name + ": " + reason);
      copied = false;
    };
    if (!isSingleComponent(name)) {
      fail("“" + name + "” is not the name of one file.");
      continue;
    }
    auto resource = bundleResource(name);
    if (!resource) {
      copied = false;
      continue;
    }
    const std::string destination = folder.path() + "/" + name;
    std::string error;
    if (files.fileExists(destination) && !files.removeItem(destination, &error)) {
      fail(error);
      continue;
    }
    if (!files.copyItem(*resource, destination, &error)) fail(error);
  }
  return copied;
}

void QVAppleScript::showInstallErrorPathAlert(const std::vector<std::string>& fileNames, InstallHandler handler) {
  platform::NSAlert alert;
  alert.alertStyle = platform::NSAlertStyle::Warning;
  alert.messageText = localized("Kind tips");
  alert.informativeText = localized("Install error path");
  alert.addButton(localized("Reselect"));
  alert.addButton(localized("Cancel"));
  if (alert.runModal() == platform::NSAlertFirstButtonReturn) beginInstallScripts(fileNames, std::move(handler));
}

const std::shared_ptr<QVAppleScript>& QVAppleScript::panelDelegate() {
  static const auto* instance = new std::shared_ptr<QVAppleScript>(std::make_shared<QVAppleScript>());
  return *instance;
}

bool QVAppleScript::shouldEnable(platform::NSSavePanel&, const platform::URL& url) {
  auto folder = getScriptLocalURL();
  return folder && url.path() == folder->path();
}

}  // namespace QVAppleScript
