// voltmere-app: a stand-in for the main application, for the demo and the tests. It is what the
// helper admits once signed like the real one (identifier "com.Tolvane.Voltmere", the makers'
// team), and it is "the main application running" while it runs.
//
//   voltmere-app settings KEY=VALUE...   merge into the settings file (true/false, whole numbers)
//   voltmere-app start                   ask the helper to start, then quit
//   voltmere-app uninstall               ask the helper to uninstall itself; prints true or false
//   voltmere-app post refresh|uninstall-plugin
//                                        post the main application's notification
//   voltmere-app run                     start, then keep running: prints "temperature N" for every
//                                        report of the helper, and takes the commands above (without
//                                        the program name) one per line on standard input; quits
//                                        at the end of the input
//
// Every answer is one line on standard output; the exit status is 0 when the request went.

#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Sources/QVCFNotificationManager/QVCFNotificationCenter.h"
#include "platform/dispatch/DispatchMain.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/EmbeddedInfoPlist.h"
#include "tools/voltmere-app/HelperClient.h"
#include "tools/voltmere-app/SettingsFile.h"

QV_EMBEDDED_INFO_PLIST(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleIdentifier</key>
	<string>com.Tolvane.Voltmere</string>
	<key>CFBundleName</key>
	<string>Voltmere</string>
</dict>
</plist>
)");

namespace {

using QVCFNotificationManager::QVCFNotificationCenter;

constexpr const char* temperatureReport = "NotificationNameSMCBatteryInfoUpdated_Battery";
const std::map<std::string, std::string> notifications{
    {"refresh", "NotificationNameNeedRefreshBatteryControl"},
    {"uninstall-plugin", "NotificationNameUninstallPlugIn"},
};

void say(const std::string& line) { std::cout << line << std::endl; }

int usage() {
  std::cerr << "usage: voltmere-app settings KEY=VALUE... | start | uninstall | post refresh|uninstall-plugin | run\n";
  return 2;
}

int settings(const std::vector<std::string>& assignments) {
  std::string error;
  auto changes = voltmere::SettingsFile::parseAssignments(assignments, error);
  if (!changes || !voltmere::SettingsFile::update(*changes, error)) {
    say("settings failed: " + error);
    return 1;
  }
  say("settings written");
  return 0;
}

int start(voltmere::HelperClient& client) {
  bool started = client.start();
  say(started ? "started" : "refused");
  return started ? 0 : 1;
}

int uninstall(voltmere::HelperClient& client) {
  auto answer = client.uninstall();
  say(answer ? (*answer ? "uninstall true" : "uninstall false") : "uninstall no answer");
  return answer.value_or(false) ? 0 : 1;
}

int post(const std::vector<std::string>& words) {
  auto name = words.size() == 1 ? notifications.find(words[0]) : notifications.end();
  if (name == notifications.end()) return usage();
  QVCFNotificationCenter::shared().postCFNotification(name->second, std::nullopt);
  say("posted " + name->second);
  return 0;
}

// One command; `client` is the running application's connection (made on first need otherwise).
int command(const std::vector<std::string>& words, std::unique_ptr<voltmere::HelperClient>& client) {
  if (words.empty()) return usage();
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  if (words[0] == "settings") return settings(rest);
  if (words[0] == "post") return post(rest);
  if (words[0] != "start" && words[0] != "uninstall") return usage();
  if (!client) client = std::make_unique<voltmere::HelperClient>();
  return words[0] == "start" ? start(*client) : uninstall(*client);
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

int run() {
  auto observer = std::make_shared<platform::Object>();
  QVCFNotificationCenter::shared().addObserver(
      observer, temperatureReport, [](const QVCFNotificationManager::UserInfo& info, const QVCFNotificationManager::Sender&) {
        if (!info) return;
        auto temperature = info->find("temperature");
        if (temperature != info->end() && temperature->second.isNumber()) {
          std::ostringstream line;
          line << "temperature " << temperature->second.doubleValue();
          say(line.str());
        }
      });
  auto client = std::make_unique<voltmere::HelperClient>();
  int status = start(*client);
  std::atomic<bool> inputEnded{false};
  std::thread reader([&] {
    for (std::string line; std::getline(std::cin, line);) {
      auto words = wordsOf(line);
      if (words.empty()) continue;
      // One after the other, off the main queue, which keeps delivering the helper's reports.
      command(words, client);
    }
    platform::DispatchQueue::main()->async([&] { inputEnded = true; });
  });
  platform::runMainQueueUntil([&] { return inputEnded.load(); }, std::chrono::hours(24 * 365));
  reader.join();
  QVCFNotificationCenter::shared().removeObserver(*observer);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() == 1 && words[0] == "run") return run();
  std::unique_ptr<voltmere::HelperClient> client;
  return command(words, client);
}
