#pragma once
// One simulated Mac for the whole program (the module's bundle and the application's name are read
// once per process): the main application "Voltmere" 1.2.9 with the module's translations, a
// throwaway TLS authority the Mac trusts, and system 15.0.0. Each test gets a manual clock, an
// HTTPS store of its own on the loopback server, and recorders for alerts, opened addresses,
// terminations, offers and printed lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Sources/QVUpdateManager/QVUpdateManager.h"
#include "platform/appkit/ApplicationLauncher.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/CapturingLogSink.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/network/URLSession.h"
#include "platform/storekit/StoreEndpoints.h"
#include "tests/support/Eventually.h"
#include "tests/support/LoopbackHTTPServer.h"
#include "tests/support/Preferences.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TLSCertificates.h"
#include "tests/support/TemporaryRoot.h"

namespace QVUpdateManager {

using Reply = testsupport::LoopbackHTTPServer::Reply;

class UpdateCheckMac : public ::testing::Environment {
 public:
  static constexpr const char* appPath = "/Applications/Voltmere.app";

  void SetUp() override {
    root = std::make_unique<testsupport::TemporaryRoot>();
    root->addUser("tester", getuid());
    mainBundle = std::make_unique<testsupport::ScopedMainBundle>(
        *root,
        platform::Value::Dict{{"CFBundleIdentifier", "com.Tolvane.Voltmere"},
                              {"CFBundleName", "Voltmere"},
                              {"CFBundleShortVersionString", "1.2.9"}},
        appPath);
    mainBundle->writeResource("QVCategoryKit_QVUpdateManager.bundle/en.lproj/Localizable.strings",
                              "\"Expire Tips\" = \"%@ has expired (%s %n 100%%)\";\n"
                              "\"OS Expire Tips\" = \"%1$@ does not run on this system\";\n");
    trusted = std::make_unique<testsupport::TLSCertificates>(root->hostPath() + "/tls/trusted");
    trusted->installAnchor();
    testsupport::useSystemVersion(*root, "15.0.0");
  }
  void TearDown() override {
    trusted.reset();
    mainBundle.reset();
    root.reset();
  }

  static std::unique_ptr<testsupport::TemporaryRoot> root;
  static std::unique_ptr<testsupport::ScopedMainBundle> mainBundle;
  static std::unique_ptr<testsupport::TLSCertificates> trusted;
};

// What one check left behind.
struct Outcome {
  std::vector<UpdateOffer> offers;
  std::vector<platform::NSAlert::Shown> alerts;
  std::vector<std::string> opened;
  int terminations = 0;
};

class UpdateCheckTest : public ::testing::Test {
 protected:
  static constexpr double june2025 = 1748736000.0;  // 2025-06-01T00:00:00Z
  static constexpr const char* appID = "1512345678";

  UpdateCheckTest() {
    dispatch.clock().setWallTime(june2025);
    platform::UserDefaults::standard().removeObject("QVUpdateSkipVersion");
    testsupport::setGlobalPreference("AppleLocale", "zh_CN");
    pointStoreAt(server);
    auto& manager = QVUpdateManager::shared();
    manager.setAppStoreUrl(std::nullopt);
    manager.setOfflineDownloadUrl(std::nullopt);
  }

  // The store's lookup service is `store`; the store application and web pages stay the real ones.
  static void pointStoreAt(const testsupport::LoopbackHTTPServer& store) {
    platform::Value::Dict lookup{{"scheme", "https"}, {"host", "127.0.0.1"}, {"port", store.port()}};
    auto file = platform::PropertyList::serialize(platform::Value::Dict{{"lookup", lookup}},
                                                  platform::PropertyList::Format::XML);
    UpdateCheckMac::root->writeFile(platform::StoreEndpoints::overridePath, std::string(file->begin(), file->end()));
  }

  void serve(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }
  void serveLookup(const std::string& json) { serve("/lookup", Reply::withBody(json)); }
  std::string policyAddress() const { return server.baseURL() + "/policy.xml"; }

  // Waits until every request has been answered and handled, then runs the main queue; what
  // happened since the last settle().
  Outcome settle() {
    EXPECT_TRUE(testsupport::eventually(
        [&] {
          dispatch.runUntilIdle();
          return platform::URLSession::tasksInFlight() == 0;
        },
        std::chrono::seconds(20)));
    dispatch.runUntilIdle();
    Outcome outcome{since(offers.offers(), seen_.offers),
                    since(answers->shown(), seen_.alerts),
                    {},
                    launcher.terminations() - seen_.terminations};
    for (const auto& url : since(workspace.openedURLs(), seen_.opened)) outcome.opened.push_back(url.absoluteString());
    seen_.terminations = launcher.terminations();
    return outcome;
  }

  platform::ScopedManualDispatch dispatch;
  // Alerts answer these in order, then NSModalResponseAbort (nobody chooses).
  void scriptAnswers(std::deque<platform::NSModalResponse> responses) {
    answers.reset();
    answers = std::make_unique<platform::NSAlert::ScriptedAnswers>(std::move(responses));
    seen_.alerts = 0;
  }

  std::unique_ptr<platform::NSAlert::ScriptedAnswers> answers =
      std::make_unique<platform::NSAlert::ScriptedAnswers>(std::deque<platform::NSModalResponse>{});
  platform::ApplicationLauncher::Recorder launcher;
  platform::NSWorkspace::Recorder workspace;
  QVUpdateManager::PresentedOffers offers;
  platform::ScopedLogCapture printed;
  testsupport::LoopbackHTTPServer server{[this](const std::string& path) { return replyFor(path); },
                                         UpdateCheckMac::trusted->serverIdentity()};

 private:
  struct Seen {
    std::size_t offers = 0;
    std::size_t alerts = 0;
    std::size_t opened = 0;
    int terminations = 0;
  };

  // The entries after the first `seen`, which then counts them all.
  template <class T>
  static std::vector<T> since(const std::vector<T>& all, std::size_t& seen) {
    std::vector<T> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())), all.end());
    seen = all.size();
    return fresh;
  }

  Reply replyFor(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto found = replies_.find(path.substr(0, path.find('?')));
    return found == replies_.end() ? Reply::withBody("not here", 404) : found->second;
  }

  std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  Seen seen_;
};

// A lookup reply with one result.
inline std::string lookupReply(const std::string& version, const std::string& notes = "Faster charging.") {
  return R"({"resultCount": 1, "results": [{"version": ")" + version + R"(", "releaseNotes": ")" + notes + R"("}]})";
}

// The informative texts of the three policy alerts, as translated for "Voltmere".
inline const std::string forceUpdateText = "Force Update Tips";
inline const std::string dateExpiredText = "Voltmere has expired (%s %n 100%)";
inline const std::string systemExpiredText = "Voltmere does not run on this system";

}  // namespace QVUpdateManager
