/*
 * Runs store checks against a loopback HTTPS server and compares what they leave behind: offers,
 * alerts, printed lines, requests and terminations. A test serves a reply, configures the shared
 * manager with set() and starts checkAppStoreUpdates(); the results are complete only once
 * settle() has waited for the requests and run the main queue. Because settle() reports just what
 * is new since its last call, one test can run many rows in turn. Configuration lives in the
 * shared manager and in the user defaults, so rows and tests set what they depend on.
 */
#include "tests/Sources/QVUpdateManager/UpdateCheckFixture.h"

#include "platform/appkit/NSApplication.h"

namespace QVUpdateManager {
namespace {

using platform::NSAlert;
using Offers = std::vector<UpdateOffer>;

// The text carries the version of the simulated application, so a change of that version has to be
// made here too.
const NSAlert::Shown latestVersionAlert{platform::NSAlertStyle::Warning, "Kind tips", "1.2.9 Latest version", {"Sure"}};

TEST_F(UpdateCheckTest, TheLookupReplyDecidesBetweenTheWindowTheLatestVersionAlertAndNothing) {
  struct Row {
    const char* name;
    std::string reply;
    // False stands for a check that was asked for. Only such a check answers with the
    // latest-version alert; a background check with nothing to offer stays silent.
    bool background;
    // Shows up as the last field of the offer only in a background check; an asked check gives
    // false there even when skipping is enabled.
    bool isSkipEnable;
    // Silences a background check for exactly this version: with "1.2.10" stored, 1.3 is still
    // offered. An asked check ignores it.
    std::optional<std::string> skippedVersion;
    Offers offers;
    // An object without a usable result, such as one with a Boolean count or without release
    // notes, is treated as "nothing newer". A top-level array leads to neither an offer nor an
    // alert, even when asked.
    bool latestVersionAlert;
  };
  const std::string newer = lookupReply("1.3");
  // Versions are compared by number and not as text: 1.2.10 comes after 1.2.9, while 1.02.9 is not
  // newer than 1.2.9.
  const Row rows[] = {
      {"newer, background, skip enabled", newer, true, true, std::nullopt, {{"1.3", "Faster charging.", true}}, false},
      {"newer, asked, skip enabled", newer, false, true, std::nullopt, {{"1.3", "Faster charging.", false}}, false},
      {"newer, background, skip disabled",
       newer,
       true,
       false,
       std::nullopt,
       {{"1.3", "Faster charging.", false}},
       false},
      {"1.2.10 after 1.2.9",
       lookupReply("1.2.10"),
       true,
       false,
       std::nullopt,
       {{"1.2.10", "Faster charging.", false}},
       false},
      {"equal, asked", lookupReply("1.2.9"), false, true, std::nullopt, {}, true},
      {"equal, background", lookupReply("1.2.9"), true, true, std::nullopt, {}, false},
      {"leading zero is not newer", lookupReply("1.02.9"), false, true, std::nullopt, {}, true},
      {"no results, asked", R"({"resultCount": 0, "results": []})", false, true, std::nullopt, {}, true},
      {"no results, background", R"({"resultCount": 0, "results": []})", true, true, std::nullopt, {}, false},
      {"count is a Boolean",
       R"({"resultCount": true, "results": [{"version": "2", "releaseNotes": ""}]})",
       false,
       true,
       std::nullopt,
       {},
       true},
      {"count is a whole real",
       R"({"resultCount": 1.0, "results": [{"version": "2", "releaseNotes": ""}]})",
       false,
       true,
       std::nullopt,
       {{"2", "", false}},
       false},
      {"no release notes, asked",
       R"({"resultCount": 1, "results": [{"version": "2"}]})",
       false,
       true,
       std::nullopt,
       {},
       true},
      {"no release notes, background",
       R"({"resultCount": 1, "results": [{"version": "2"}]})",
       true,
       true,
       std::nullopt,
       {},
       false},
      {"a result that is no object",
       R"({"resultCount": 2, "results": [{"version": "2", "releaseNotes": ""}, 3]})",
       false,
       true,
       std::nullopt,
       {},
       true},
      {"top-level array, asked", "[" + newer + "]", false, true, std::nullopt, {}, false},
      {"skipped, background", newer, true, true, "1.3", {}, false},
      {"skipped, asked", newer, false, true, "1.3", {{"1.3", "Faster charging.", false}}, false},
      {"another version skipped", newer, true, true, "1.2.10", {{"1.3", "Faster charging.", true}}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new recorder per row, with no scripted choices, keeps the alerts of one row out of the
    // next.
    scriptAnswers({});
    if (row.skippedVersion) {
      platform::UserDefaults::standard().set("QVUpdateSkipVersion", *row.skippedVersion);
    } else {
      // A version stored by an earlier row would otherwise still be in force.
      platform::UserDefaults::standard().removeObject("QVUpdateSkipVersion");
    }
    serveLookup(row.reply);
    QVUpdateManager::shared().set(appID, std::nullopt, std::nullopt, row.isSkipEnable);
    QVUpdateManager::shared().checkAppStoreUpdates(row.background);
    Outcome outcome = settle();
    EXPECT_EQ(outcome.offers, row.offers);
    EXPECT_EQ(outcome.alerts, row.latestVersionAlert ? std::vector{latestVersionAlert} : std::vector<NSAlert::Shown>{});
    EXPECT_EQ(outcome.terminations, 0);
  }
  EXPECT_TRUE(platform::NSApplication::shared().isActive());  // brought to the front for what it shows
}

TEST_F(UpdateCheckTest, AReplyThatIsNoJSONIsReportedOnStandardOutputOnly) {
  // An array left open cannot be parsed at all, unlike the well-formed top-level array in the
  // table above.
  serveLookup("[1");
  QVUpdateManager::shared().set(appID, std::nullopt, std::nullopt, true);
  QVUpdateManager::shared().checkAppStoreUpdates(false);
  Outcome outcome = settle();
  auto lines = printed.messages();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("JSON parsing error: ")) << lines[0];
  // The wording of the reason is left open, but there has to be one after the prefix.
  EXPECT_GT(lines[0].size(), std::string("JSON parsing error: ").size());
  EXPECT_TRUE(outcome.alerts.empty());
  EXPECT_TRUE(outcome.offers.empty());
}

TEST_F(UpdateCheckTest, TheLookupAsksForTheApplicationInTheUsersRegion) {
  serveLookup(lookupReply("1.2.9"));
  QVUpdateManager::shared().set(appID, std::nullopt, std::nullopt, true);
  QVUpdateManager::shared().checkAppStoreUpdates(true);
  testsupport::setGlobalPreference("AppleLocale", "en");  // no region
  // Configures again under the changed locale, so that the second check asks with an empty
  // country.
  QVUpdateManager::shared().set(appID, std::nullopt, std::nullopt, true);
  QVUpdateManager::shared().checkAppStoreUpdates(true);
  settle();
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  std::vector<std::string> lines;
  for (const auto& request : requests) lines.push_back(request.substr(0, request.find("\r\n")));
  // The two requests may arrive in either order. Sorting puts the one with the empty country
  // first, because '&' sorts before 'c'.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines[0], "GET /lookup?id=1512345678&country=&entity=desktopSoftware HTTP/1.1");
  EXPECT_EQ(lines[1], "GET /lookup?id=1512345678&country=cn&entity=desktopSoftware HTTP/1.1");
  // Both addresses still carry the region of the first set(), although the last one ran without a
  // region.
  EXPECT_EQ(QVUpdateManager::shared().appStoreUrl(), "itms-apps://apps.apple.com/cn/app/id1512345678");
  EXPECT_EQ(QVUpdateManager::shared().appIntroduceUrl(), "https://apps.apple.com/cn/app/id1512345678");
}

TEST_F(UpdateCheckTest, WithoutANewerVersionThePolicyFileIsNeverAskedFor) {
  serveLookup(lookupReply("1.2.9"));
  // The policy and the past date are bait: if the date were tested, the expiry alert would appear
  // in place of the latest-version one.
  serve("/policy.xml", Reply::withBody("<Policy><ForceUpdateToTheLatest>true</ForceUpdateToTheLatest></Policy>"));
  QVUpdateManager::shared().set(appID, policyAddress(), "2025-01-01", true);  // expired, but not tested
  QVUpdateManager::shared().checkAppStoreUpdates(false);
  Outcome outcome = settle();
  // The single request is the lookup itself; a second would be the policy file.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(outcome.alerts, std::vector{latestVersionAlert});
  EXPECT_EQ(outcome.terminations, 0);
}

// A store that cannot be reached safely only leads to the local expiry test.
TEST_F(UpdateCheckTest, AnUntrustedMisnamedOrSilentStoreTakesTheLocalExpiryPath) {
  testsupport::TLSCertificates unknown(UpdateCheckMac::root->hostPath() + "/tls/unknown");  // never installed
  // This authority is installed, which leaves the name as the only fault: the certificate is for
  // store.example, but the lookup goes to 127.0.0.1.
  testsupport::TLSCertificates misnamed(UpdateCheckMac::root->hostPath() + "/tls/misnamed", {"store.example"});
  misnamed.installAnchor();
  // These stores do offer a newer version, so a reply accepted by mistake would show up as an
  // offer.
  const auto answerNewer = [](const std::string&) { return Reply::withBody(lookupReply("1.3")); };
  struct Row {
    const char* name;
    testsupport::LoopbackHTTPServer::TLSIdentity identity;
    bool silent;
  };
  const Row rows[] = {
      {"CA not installed", unknown.serverIdentity(), false},
      {"name mismatch", misnamed.serverIdentity(), false},
      {"silent past the time-out", UpdateCheckMac::trusted->serverIdentity(), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    scriptAnswers({});
    // The store lives for one round only; settle() waits until no request is in flight before it
    // is destroyed. One lambda is wrapped as a Responder because both branches of the conditional
    // need a common type.
    testsupport::LoopbackHTTPServer store(
        row.silent ? testsupport::LoopbackHTTPServer::Responder([](const std::string&) { return Reply::silence(); })
                   : answerNewer,
        row.identity);
    pointStoreAt(store);
    QVUpdateManager::shared().set(appID, policyAddress(), "2025-01-01", true);
    QVUpdateManager::shared().checkAppStoreUpdates(false);
    if (row.silent) {
      // The clock moves only by hand, so the request must have reached the store before the jump.
      // A request that started after it would wait for a time-out that never comes.
      ASSERT_TRUE(testsupport::eventually([&] { return store.requests().size() == 1; }, std::chrono::seconds(20)));
      dispatch.clock().advance(std::chrono::seconds(60));
    }
    Outcome outcome = settle();
    ASSERT_EQ(outcome.alerts.size(), 1u);
    EXPECT_EQ(outcome.alerts[0].informativeText, dateExpiredText);
    EXPECT_TRUE(outcome.offers.empty());
  }
  EXPECT_TRUE(server.requests().empty());  // the policy file was never asked for

  // A reachable store leads to an ordinary offer again, which shows that the failures above leave
  // nothing behind in the shared manager.
  scriptAnswers({});
  pointStoreAt(server);
  serveLookup(lookupReply("1.3"));
  QVUpdateManager::shared().set(appID, std::nullopt, std::nullopt, true);
  QVUpdateManager::shared().checkAppStoreUpdates(false);
  EXPECT_EQ(settle().offers, (Offers{{"1.3", "Faster charging.", false}}));
}

TEST_F(UpdateCheckTest, NothingIsAskedBeforeTheStoreEditionIsConfiguredWithAnIdentifier) {
  auto& manager = QVUpdateManager::shared();
  // The manager outlives each test, so this address may come from an earlier one; the test can
  // only require that it does not change.
  const auto before = manager.appUpdateUrl();
  manager.set("", std::nullopt, std::nullopt, true);
  EXPECT_EQ(manager.appUpdateUrl(), before);  // no addresses are built for an empty identifier
  manager.setAppUpdateUrl(std::nullopt);
  manager.checkAppStoreUpdates(false);
  // Text that forms no usable address has to end the check without a request, just as a missing
  // address does.
  manager.setAppUpdateUrl("not a url at all \x01");
  manager.checkAppStoreUpdates(false);
  settle();
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace QVUpdateManager

namespace QVUpdateManager {
namespace {

// Replies are evaluated on the loading queue while the application keeps configuring the manager:
// each check works from the configuration it started with.
TEST_F(UpdateCheckTest, ReconfiguringWhileRepliesAreEvaluatedIsSafe) {
  serveLookup(lookupReply("1.3"));
  auto& manager = QVUpdateManager::shared();
  manager.set(appID, std::nullopt, std::nullopt, true);
  constexpr int checks = 20;
  for (int check = 0; check < checks; ++check) {
    manager.checkAppStoreUpdates(false);
    // The identifier stays the same while the other settings alternate right after each check has
    // started. The date lies after the test clock's June 2025, so expiry plays no part.
    manager.set(appID, check % 2 ? std::optional<std::string>("") : std::nullopt, "2030-01-01", check % 2 == 0);
    manager.setAppStoreUrl(check % 2 ? std::optional<std::string>("itms-apps://apps.apple.com/cn/app/id1")
                                     : std::nullopt);
    manager.setOfflineDownloadUrl("https://voltmere.example/download/" + std::to_string(check));
  }
  Outcome outcome = settle();
  // One offer per check shows that none was lost or doubled. The last field stays false although
  // skipping is switched on and off, because these checks do not run in the background.
  EXPECT_EQ(outcome.offers, std::vector<UpdateOffer>(checks, UpdateOffer{"1.3", "Faster charging.", false}));
  EXPECT_TRUE(outcome.alerts.empty());
}

}  // namespace
}  // namespace QVUpdateManager
