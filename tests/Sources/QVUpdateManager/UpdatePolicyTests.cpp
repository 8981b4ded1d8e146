/*
 * Runs the update check against policy files served from a loopback HTTPS server and reduces what
 * appears on screen to one verdict. Most tests follow the same path: serve the replies, script the
 * alert answers, start a check through the shared manager, then call settle(), which waits for the
 * requests and returns only what is new since the last call. Several of them run the store edition
 * and the direct-download edition one after the other on the same policy. The others cover failed
 * or unusable policy addresses, the exact moment of expiry and what the alerts do when answered.
 */
#include "tests/Sources/QVUpdateManager/UpdateCheckFixture.h"

namespace QVUpdateManager {
namespace {

using platform::NSAlert;

enum class Verdict { offer, nothing, forceUpdate, dateExpired, systemExpired };

// Kept apart from the elements so that the entity test can put a DOCTYPE between the declaration
// and the root element.
const std::string xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The default identifier is the one the fixture gives the main bundle. Passing another shows that
// a policy for a different application is ignored.
std::string policyElement(const std::string& elements, const std::string& bundleId = "com.Tolvane.Voltmere") {
  return "<Policy><Name>Voltmere</Name><BundleId>" + bundleId + "</BundleId>" + elements + "</Policy>";
}

std::string policy(const std::string& elements, const std::string& bundleId = "com.Tolvane.Voltmere") {
  return xmlDeclaration + policyElement(elements, bundleId);
}

// What a check left on screen, as one verdict.
Verdict verdictOf(const Outcome& outcome) {
  // An offer takes precedence over any alert. Otherwise the first alert decides, since its
  // informative text tells the three policy alerts apart.
  if (!outcome.offers.empty()) return Verdict::offer;
  if (outcome.alerts.empty()) return Verdict::nothing;
  const std::string& text = outcome.alerts.front().informativeText;
  if (text == forceUpdateText) return Verdict::forceUpdate;
  if (text == dateExpiredText) return Verdict::dateExpired;
  if (text == systemExpiredText) return Verdict::systemExpired;
  ADD_FAILURE() << "an alert nobody expects: " << text;
  return Verdict::nothing;
}

// Each rule alone and the first of several, for both editions. The application is Voltmere 1.2.9
// on system 15.0.0, on 2025-06-01; the store offers 1.3.
TEST_F(UpdateCheckTest, ThePolicyFileDecidesForBothEditions) {
  // Both verdicts come from the same served file; the editions differ in how they react to it.
  struct Row {
    const char* name;
    std::string file;
    Verdict store;
    Verdict offline;
  };
  // Versions compare number by number: 1.2.10 is above 1.2.9, although as text it would sort
  // below, and a system limit of 15 equals 15.0.0 and so counts as reached. The force flag acts
  // only on the store edition, while minimum, date and system act on both. The rules apply in the
  // order force, minimum, date, system, whatever their order in the file: in "first of several"
  // the flag is false, so minimum 2 against 1.2.9 decides. Ill-formed files and files for other
  // applications count as having no rule.
  const Row rows[] = {
      {"no rule", policy(""), Verdict::offer, Verdict::nothing},
      {"force TRUE", policy("<ForceUpdateToTheLatest>TRUE</ForceUpdateToTheLatest>"), Verdict::forceUpdate,
       Verdict::nothing},
      {"force True", policy("<ForceUpdateToTheLatest> True </ForceUpdateToTheLatest>"), Verdict::forceUpdate,
       Verdict::nothing},
      {"force 1", policy("<ForceUpdateToTheLatest>1</ForceUpdateToTheLatest>"), Verdict::forceUpdate, Verdict::nothing},
      {"force yes", policy("<ForceUpdateToTheLatest>yes</ForceUpdateToTheLatest>"), Verdict::offer, Verdict::nothing},
      {"minimum above", policy("<MiniVersion>1.2.10</MiniVersion>"), Verdict::forceUpdate, Verdict::forceUpdate},
      {"minimum equal", policy("<MiniVersion>1.2.9</MiniVersion>"), Verdict::offer, Verdict::nothing},
      {"the first of a name counts", policy("<MiniVersion>1.0</MiniVersion><MiniVersion>9</MiniVersion>"),
       Verdict::offer, Verdict::nothing},
      {"minimum blank", policy("<MiniVersion> \n </MiniVersion>"), Verdict::offer, Verdict::nothing},
      {"date passed", policy("<ExpiredDate>2025-01-01</ExpiredDate>"), Verdict::dateExpired, Verdict::dateExpired},
      {"date to come", policy("<ExpiredDate>2025-06-02</ExpiredDate>"), Verdict::offer, Verdict::nothing},
      {"date unreadable", policy("<ExpiredDate>2025-1-1x</ExpiredDate>"), Verdict::offer, Verdict::nothing},
      {"system 15.0.0", policy("<ExpiredOSVersion>15.0.0</ExpiredOSVersion>"), Verdict::systemExpired,
       Verdict::systemExpired},
      {"system 15", policy("<ExpiredOSVersion>15</ExpiredOSVersion>"), Verdict::systemExpired, Verdict::systemExpired},
      {"system 14.7", policy("<ExpiredOSVersion>14.7</ExpiredOSVersion>"), Verdict::systemExpired,
       Verdict::systemExpired},
      {"system 15.0.1", policy("<ExpiredOSVersion>15.0.1</ExpiredOSVersion>"), Verdict::offer, Verdict::nothing},
      {"first of several",
       policy("<ExpiredOSVersion>14</ExpiredOSVersion><ExpiredDate>2025-01-01</ExpiredDate>"
              "<MiniVersion>2</MiniVersion><ForceUpdateToTheLatest>false</ForceUpdateToTheLatest>"),
       Verdict::forceUpdate, Verdict::forceUpdate},
      {"date before system", policy("<ExpiredOSVersion>14</ExpiredOSVersion><ExpiredDate>2025-01-01</ExpiredDate>"),
       Verdict::dateExpired, Verdict::dateExpired},
      {"deeper elements are not read", policy("<Rules><MiniVersion>9</MiniVersion></Rules>"), Verdict::offer,
       Verdict::nothing},
      {"another application", policy("<MiniVersion>9</MiniVersion>", "com.example.Other"), Verdict::offer,
       Verdict::nothing},
      {"empty BundleId", policy("<MiniVersion>9</MiniVersion>", ""), Verdict::offer, Verdict::nothing},
      {"no BundleId", "<Policy><MiniVersion>9</MiniVersion></Policy>", Verdict::offer, Verdict::nothing},
      {"ill-formed", "<Policy><MiniVersion>9</MiniVersion>", Verdict::offer, Verdict::nothing},
      {"ill-formed inside", policy("<Name>Tom & Jerry</Name><ForceUpdateToTheLatest>true</ForceUpdateToTheLatest>"),
       Verdict::offer, Verdict::nothing},
      {"undeclared entity", policy("<MiniVersion>&nine;</MiniVersion><ForceUpdateToTheLatest>1</ForceUpdateToTheLatest>"),
       Verdict::offer, Verdict::nothing},
      {"no root element", "<?xml version=\"1.0\"?>", Verdict::offer, Verdict::nothing},
  };
  for (const auto& row : rows) {
    // The row's name is added to any failure below, including those reported from inside settle().
    SCOPED_TRACE(row.name);
    serve("/policy.xml", Reply::withBody(row.file));
    serveLookup(lookupReply("1.3"));

    // No scripted answers means that nobody chooses a button. The call also starts a fresh alert
    // record, so alerts from the previous check cannot leak into this one.
    scriptAnswers({});
    QVUpdateManager::shared().set(appID, policyAddress(), std::nullopt, false);
    // The store edition needs this second call to start its check; for the direct-download edition
    // setOffline() alone is enough.
    QVUpdateManager::shared().checkAppStoreUpdates(false);
    EXPECT_EQ(verdictOf(settle()), row.store) << "store edition";

    scriptAnswers({});
    QVUpdateManager::shared().setOffline(policyAddress(), std::nullopt, "https://voltmere.example/download");
    EXPECT_EQ(verdictOf(settle()), row.offline) << "direct-download edition";
  }
}

TEST_F(UpdateCheckTest, AnExternalEntityInThePolicyIsNeverLoaded) {
  // The file really exists with a minimum that would force the update, so a parser that followed
  // the entity would be caught by the verdict.
  UpdateCheckMac::root->writeFile("/private/tmp/minimum.txt", "9");
  serve("/policy.xml", Reply::withBody(xmlDeclaration + "<!DOCTYPE Policy [<!ENTITY minimum SYSTEM \"file://" +
                                       UpdateCheckMac::root->host("/private/tmp/minimum.txt") + "\">]>" +
                                       policyElement("<MiniVersion>&minimum;</MiniVersion>"
                                                     "<ExpiredDate>2025-01-01</ExpiredDate>")));
  serveLookup(lookupReply("1.3"));
  // Expanded, the minimum would be 9 and force the update; refused, the file would give the normal
  // offer. Taken as written, "&minimum;" orders before 1.2.9 and the passed date decides.
  QVUpdateManager::shared().set(appID, policyAddress(), std::nullopt, false);
  QVUpdateManager::shared().checkAppStoreUpdates(false);
  EXPECT_EQ(verdictOf(settle()), Verdict::dateExpired);
}

TEST_F(UpdateCheckTest, AFailedPolicyRequestTestsOnlyTheLocalExpiryDate) {
  serveLookup(lookupReply("1.3"));
  struct Row {
    const char* name;
    std::string policyAddress;
    std::optional<std::string> expiredDate;
    Verdict verdict;
  };
  // The port belongs to the TLS server, but the scheme is plain HTTP. The request is expected to
  // fail before it is sent, so the server should see nothing of it.
  const std::string plainPolicy = "http://127.0.0.1:" + std::to_string(server.port()) + "/policy.xml";
  // When the policy cannot be fetched, a passed local date still expires the application. A later
  // date leads to nothing at all, not even the offer of version 1.3 that the store has ready.
  const Row rows[] = {
      {"plain HTTP, expired", plainPolicy, "2025-01-01", Verdict::dateExpired},
      {"plain HTTP, not expired", plainPolicy, "2026-01-01", Verdict::nothing},
      {"relative, expired", "policy.xml", "2025-01-01", Verdict::dateExpired},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    scriptAnswers({});
    QVUpdateManager::shared().set(appID, row.policyAddress, row.expiredDate, true);
    QVUpdateManager::shared().checkAppStoreUpdates(false);
    EXPECT_EQ(verdictOf(settle()), row.verdict) << "store edition";

    scriptAnswers({});
    QVUpdateManager::shared().setOffline(row.policyAddress, row.expiredDate, "https://voltmere.example/download");
    EXPECT_EQ(verdictOf(settle()), row.verdict) << "direct-download edition";
  }
  // Three rows give three requests, one store lookup each; the direct-download runs add none.
  EXPECT_EQ(server.requests().size(), std::size(rows));  // the lookups; no policy request ever left
}

TEST_F(UpdateCheckTest, ThePolicyAddressMustFormAURLForAnythingToHappen) {
  // An empty address counts as having no policy, so the passed date is tested without any request.
  QVUpdateManager::shared().setOffline("", "2025-01-01", "https://voltmere.example/download");
  EXPECT_EQ(verdictOf(settle()), Verdict::dateExpired);  // no policy: the local date at once

  scriptAnswers({});
  // The space keeps this address from forming a URL. Unlike the empty address it stops the whole
  // check, so even the passed date raises no alert.
  QVUpdateManager::shared().setOffline("https://voltmere.example/policy file.xml", "2025-01-01",
                                       "https://voltmere.example/download");
  EXPECT_EQ(verdictOf(settle()), Verdict::nothing);  // neither a request nor the expiry test
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdateCheckTest, AnExpiryDateIsTheStartOfThatDayInShanghai) {
  auto& manager = QVUpdateManager::shared();
  // Midnight in Shanghai is eight hours ahead of UTC, so 1 January there begins at 16:00 UTC on 31
  // December.
  const double startOfDay = 1735660800.0;  // 2024-12-31T16:00:00Z
  EXPECT_EQ(manager.dateWith("2025-01-01"), platform::Date::fromUnixTime(startOfDay));
  // Text that is not a real date in the expected form gives no date; 30 February is refused and
  // not carried over into March.
  for (const char* text : {"2025-1-1x", "2025-02-30", "01/01/2025", ""}) EXPECT_FALSE(manager.dateWith(text)) << text;

  // One second before the start of the day nothing happens, while at the exact start the
  // application has expired: the limit itself counts as passed.
  dispatch.clock().setWallTime(startOfDay - 1);
  manager.setOffline(std::nullopt, "2025-01-01", "https://voltmere.example/download");
  EXPECT_EQ(verdictOf(settle()), Verdict::nothing);
  dispatch.clock().setWallTime(startOfDay);
  manager.setOffline(std::nullopt, "2025-01-01", "https://voltmere.example/download");
  EXPECT_EQ(verdictOf(settle()), Verdict::dateExpired);
}

TEST_F(UpdateCheckTest, EveryPolicyAlertOffersItsAddressAndThenEndsTheApplication) {
  struct Row {
    const char* name;
    platform::NSModalResponse answer;
    std::string address;
    std::vector<std::string> opened;
  };
  // Only the first button opens the address. With an empty address there is nothing to open, but
  // the application still ends.
  const Row rows[] = {
      {"first button",
       platform::NSAlertFirstButtonReturn,
       "https://voltmere.example/download",
       {"https://voltmere.example/download"}},
      {"Quit", platform::NSAlertSecondButtonReturn, "https://voltmere.example/download", {}},
      {"unusable address", platform::NSAlertFirstButtonReturn, "", {}},
  };
  auto& manager = QVUpdateManager::shared();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // One answer for each of the three alerts below, which use them up in order.
    scriptAnswers({row.answer, row.answer, row.answer});
    manager.showForceUpdateAlert(row.address);
    manager.showDateExpiredAlert(row.address);
    manager.showOSVersionExpiredAlert(row.address);
    Outcome outcome = settle();
    // The alerts are expected in the order of the calls. In the date text the translation's %s and
    // %n stay as written; only the name is filled in and the doubled percent sign becomes one, so
    // translated text cannot make the formatter read arguments that were not passed.
    const std::vector<NSAlert::Shown> expected = {
        {platform::NSAlertStyle::Warning, "Kind tips", forceUpdateText, {"Click to update", "Quit"}},
        {platform::NSAlertStyle::Warning, "Kind tips", dateExpiredText, {"Click to download", "Quit"}},
        {platform::NSAlertStyle::Warning, "Kind tips", systemExpiredText, {"Click to update", "Quit"}},
    };
    EXPECT_EQ(outcome.alerts, expected);
    std::vector<std::string> expectedURLs;
    // Each of the three alerts opens the address by itself, so the row's list is repeated three
    // times: three entries for the first button, none for the other rows.
    for (int alert = 0; alert < 3; ++alert)
      expectedURLs.insert(expectedURLs.end(), row.opened.begin(), row.opened.end());
    EXPECT_EQ(outcome.opened, expectedURLs);
    // settle() counts from the previous call, so each row sees its own three terminations and not
    // a running total.
    EXPECT_EQ(outcome.terminations, 3);  // each ends the application (the end itself is final)
  }
}

}  // namespace
}  // namespace QVUpdateManager
