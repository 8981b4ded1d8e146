/*
 * Pins down how preference changes travel between memory and the property list file of a domain.
 * Reads use a copy of the file that is loaded once, overlaid with pending sets and removals;
 * synchronising merges those into what the file holds at that moment and makes later reads see the
 * result. The helpers fix one domain, user and host, and they play the other process by writing
 * the file directly. Order therefore matters: anything written after the first read stays unseen
 * until a synchronise.
 */
#include "platform/corefoundation/CFPreferences.h"

#include <gtest/gtest.h>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

constexpr const char* domain = "com.example.preferences";

class CFPreferencesTest : public ::testing::Test {
 protected:
  std::optional<Value> copy(const std::string& key) {
    return CFPreferencesCopyValue(key, domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
  }
  // An empty optional removes the key instead of storing something.
  void set(const std::string& key, std::optional<Value> value) {
    CFPreferencesSetValue(key, std::move(value), domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
  }
  bool synchronize() { return CFPreferencesSynchronize(domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost); }

  std::string file() const { return Root::map(UserDefaults::pathOfDomain(domain)); }
  // What another process leaves in the file.
  void writeFile(const Value::Dict& values) {
    root_.writeFile(UserDefaults::pathOfDomain(domain), "");
    ASSERT_TRUE(PropertyList::writeFile(file(), Value(values), PropertyList::Format::XML));
  }
  // Goes round the preferences functions to show what was really written. A missing file, an
  // unreadable one and one that holds no dictionary all give nullopt.
  std::optional<Value::Dict> onDisk() const {
    auto stored = PropertyList::readFile(file());
    if (!stored || !stored->dict()) return std::nullopt;
    return *stored->dict();
  }

  testsupport::TemporaryRoot root_;
};

TEST_F(CFPreferencesTest, ChangesArePendingUntilSynchronised) {
  writeFile({{"kept", Value(1)}, {"removed", Value(2)}});
  // This first read loads the file, so it has to come before the rewrite below for the merge to be
  // put to the test.
  EXPECT_EQ(copy("kept"), Value(1));
  set("added", Value(3));
  set("removed", std::nullopt);
  EXPECT_EQ(copy("added"), Value(3));
  EXPECT_EQ(copy("removed"), std::nullopt);
  EXPECT_EQ(onDisk(), (Value::Dict{{"kept", Value(1)}, {"removed", Value(2)}}));

  writeFile({{"kept", Value(1)}, {"removed", Value(2)}, {"theirs", Value(4)}});
  ASSERT_TRUE(synchronize());
  // The file held kept, removed and theirs; setting added and dropping removed leaves these three.
  // Writing back the copy loaded at the start would have lost theirs.
  EXPECT_EQ(onDisk(), (Value::Dict{{"added", Value(3)}, {"kept", Value(1)}, {"theirs", Value(4)}}))
      << "merged over what another process wrote";
  EXPECT_EQ(copy("theirs"), Value(4));
}

TEST_F(CFPreferencesTest, ASynchroniseWithNothingPendingReadsTheFileAgain) {
  EXPECT_EQ(copy("key"), std::nullopt);
  ASSERT_TRUE(synchronize()) << "no file is no error";
  writeFile({{"key", Value("new")}});
  EXPECT_EQ(copy("key"), std::nullopt) << "read once, kept until synchronised";
  ASSERT_TRUE(synchronize());
  EXPECT_EQ(copy("key"), Value("new"));
}

TEST_F(CFPreferencesTest, AFileThatIsNoDictionaryCannotBeSynchronised) {
  root_.writeFile(UserDefaults::pathOfDomain(domain), "garbage");
  EXPECT_EQ(copy("key"), std::nullopt);
  set("key", Value(1));
  // There is no dictionary to merge into, so the call fails and keeps the change instead of
  // dropping it.
  EXPECT_FALSE(synchronize());
  EXPECT_EQ(copy("key"), Value(1)) << "still pending";
}

TEST_F(CFPreferencesTest, OnlyTheCurrentUserOnAnyHostAndPlainDomainNames) {
  writeFile({{"key", Value(1)}});
  struct Case {
    std::string domain;
    std::string_view user;
    std::string_view host;
  };
  // Three cases vary the user or the host and three the domain. The domain becomes part of a file
  // path, so an empty name or one that climbs to a parent directory is refused.
  const std::vector<Case> refused{{domain, kCFPreferencesAnyUser, kCFPreferencesAnyHost},
                                  {domain, kCFPreferencesCurrentUser, kCFPreferencesCurrentHost},
                                  {domain, "someone", kCFPreferencesAnyHost},
                                  {"", kCFPreferencesCurrentUser, kCFPreferencesAnyHost},
                                  {"..", kCFPreferencesCurrentUser, kCFPreferencesAnyHost},
                                  {"../../etc/x", kCFPreferencesCurrentUser, kCFPreferencesAnyHost}};
  for (const auto& request : refused) {
    EXPECT_EQ(CFPreferencesCopyValue("key", request.domain, request.user, request.host), std::nullopt) << request.domain;
    // Setting returns nothing to check, so the refusal shows in the failed synchronise and in the
    // final read, which still finds 1.
    CFPreferencesSetValue("key", Value(2), request.domain, request.user, request.host);
    EXPECT_FALSE(CFPreferencesSynchronize(request.domain, request.user, request.host)) << request.domain;
  }
  EXPECT_EQ(copy("key"), Value(1));
}

TEST_F(CFPreferencesTest, SynchronisingCanBeMadeToFail) {
  {
    ScopedPreferencesSynchronizeFault fault(1);
    // With nothing pending this succeeds in spite of the fault; the failure comes with the first
    // change to write.
    EXPECT_TRUE(synchronize());
    set("key", Value(1));
    EXPECT_FALSE(synchronize());
    EXPECT_EQ(onDisk(), std::nullopt);
    EXPECT_EQ(copy("key"), Value(1));
  }
  // The failed call kept the change, so a retry writes it without another set.
  EXPECT_TRUE(synchronize());
  EXPECT_EQ(onDisk(), (Value::Dict{{"key", Value(1)}}));
}

}  // namespace
}  // namespace platform
