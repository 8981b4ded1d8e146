#include "Sources/QVLanguage/QVLanguage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/appkit/ApplicationLauncher.h"
#include "platform/appkit/NSAlert.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CapturingLogSink.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryRoot.h"

namespace QVLanguage {
namespace {

using platform::Value;

constexpr const char* appPath = "/Applications/Voltmere.app";
constexpr const char* key = "AppleLanguages";

void installMainBundle(const testsupport::TemporaryRoot& root) {
  std::filesystem::create_directories(root.host("/etc"));  // addUser appends to an existing folder only
  // The account gets the real uid of the process, so a lookup by uid finds it in the simulated
  // root.
  root.addUser("tester", getuid());
  root.writeFile(std::string(appPath) + "/Contents/Info.plist",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                 "<string>com.Tolvane.Voltmere</string></dict></plist>");
  platform::Bundle::setMainForTesting(platform::Bundle::atPath(appPath));
}

constexpr const char* bundleFolder = "/Applications/Voltmere.app/Contents/Resources/QVCategoryKit_QVLanguage.bundle";

// One simulated Mac for the whole program: the module's bundle is looked up once per process.
class SimulatedMac : public ::testing::Environment {
 public:
  // The root has to exist first, as both the main bundle and the translations are written into it.
  void SetUp() override {
    root = std::make_unique<testsupport::TemporaryRoot>();
    installMainBundle(*root);
    // Four keys have a translation. "Cancel" has none, so the prompt shows that key itself.
    root->writeFile(std::string(bundleFolder) + "/en.lproj/Localizable.strings",
                    "\"Follow System\" = \"跟随系统\";\n\"Kind tips\" = \"温馨提示\";\n"
                    "\"Restart app tips\" = \"重启后生效\";\n\"Restart\" = \"重启\";\n");
  }
  void TearDown() override {
    // The main bundle is dropped before the root, so it doesn't outlast the folder it was loaded
    // from.
    platform::Bundle::setMainForTesting(nullptr);
    root.reset();
  }

  // Static, so tests can reach the simulated files without holding the environment object.
  static std::unique_ptr<testsupport::TemporaryRoot> root;
};

std::unique_ptr<testsupport::TemporaryRoot> SimulatedMac::root;
// Registers the environment during static initialization, ahead of the test run. GoogleTest takes
// ownership and deletes the object, so this pointer must not be deleted; the variable is there to
// make the call happen.
[[maybe_unused]] auto* const simulatedMac = ::testing::AddGlobalTestEnvironment(new SimulatedMac);

class QVLanguageTest : public ::testing::Test {
 protected:
  QVLanguageTest() { clearStoredChoice(); }

  static void clearStoredChoice() {
    defaults().removeObject(key);
    defaults().synchronize();
  }
  static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
  // Reads the app's own persistent domain instead of asking for the key, so a value from another
  // defaults domain can't pass for a stored choice. A missing domain and a missing key both give
  // no value.
  static std::optional<Value> storedOnDisk() {
    auto stored = defaults().persistentDomain(defaults().domain());
    if (!stored) return std::nullopt;
    auto found = stored->find(key);
    if (found == stored->end()) return std::nullopt;
    return found->second;
  }
  // Synchronizes at once, so the value is in the persistent domain before the code under test
  // runs.
  static void store(Value value) {
    defaults().set(key, std::move(value));
    defaults().synchronize();
  }
};

// keptAfterwards tells whether an entry is still stored after the read: reading drops malformed
// entries but keeps well-formed ones it doesn't recognize.
struct StoredCase {
  const char* name;
  std::optional<Value> stored;
  LanguageType expected;
  bool keptAfterwards;
};

class CurrentLanguageTest : public QVLanguageTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(CurrentLanguageTest, ReadsTheFirstEntryExactly) {
  if (GetParam().stored) store(*GetParam().stored);
  EXPECT_EQ(QVLanguage::currentLanguageType(), GetParam().expected);
  EXPECT_EQ(storedOnDisk().has_value(), GetParam().keptAfterwards);
  // An entry that is kept must also be unchanged: reading "zh-Hans-CN" doesn't rewrite it.
  if (GetParam().keptAfterwards) {
    EXPECT_EQ(storedOnDisk(), GetParam().stored);
  }
}

// An empty list gives a stored empty array, which is a different case from no stored value.
Value texts(std::initializer_list<const char*> codes) {
  Value::Array array;
  for (const char* code : codes) array.push_back(Value(code));
  return Value(array);
}

// The first entry must equal a known code exactly: "ja" before "en" gives Japanese, while
// "zh-Hans-CN" and "EN" match nothing and mean followSystem, though they stay stored. An empty
// text, an empty array, an array with a number in it and a bare text are removed. The names become
// part of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CurrentLanguageTest,
    ::testing::Values(StoredCase{"absent", std::nullopt, LanguageType::followSystem, false},
                      StoredCase{"japaneseFirst", texts({"ja", "en"}), LanguageType::japanese, true},
                      StoredCase{"portuguese", texts({"pt-PT"}), LanguageType::portuguese, true},
                      StoredCase{"regional", texts({"zh-Hans-CN"}), LanguageType::followSystem, true},
                      StoredCase{"otherCase", texts({"EN"}), LanguageType::followSystem, true},
                      StoredCase{"emptyText", texts({""}), LanguageType::followSystem, false},
                      StoredCase{"emptyArray", texts({}), LanguageType::followSystem, false},
                      StoredCase{"notAllText", Value(Value::Array{Value("en"), Value(3)}), LanguageType::followSystem, false},
                      StoredCase{"notAnArray", Value("en"), LanguageType::followSystem, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QVLanguageTest, ReadingAnAbsentChoiceWritesNothing) {
  // The helper reads the language on every pass: no change, no write.
  auto file = SimulatedMac::root->host(platform::UserDefaults::pathOfDomain(defaults().domain()));
  // With the file gone beforehand, any write by the reads below would show up as a new file.
  std::filesystem::remove(file);
  EXPECT_EQ(QVLanguage::currentLanguageType(), LanguageType::followSystem);
  EXPECT_EQ(QVLanguage::currentLanguageType(), LanguageType::followSystem);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(QVLanguageTest, LanguagesListTheTenChoicesWithTheLocalizedFirstTitle) {
  auto languages = QVLanguage::languages();
  ASSERT_EQ(languages.size(), 10u);
  EXPECT_EQ(languages[0].title, "跟随系统");
  EXPECT_EQ(languages[0].code, "");
  EXPECT_EQ(languages[3].title, "🇬🇧 English");
  // The raw value of a type equals its row, which lets callers, and the tests below, pick a
  // language by its index in the list.
  for (std::size_t row = 0; row < languages.size(); ++row) {
    EXPECT_EQ(rawValue(languages[row].languageType), row);
    EXPECT_EQ(languages[row].code, QVLanguage::code(languages[row].languageType));
  }
  // 9 is the last valid raw value; 10 and -1 lie just outside the range and give no type.
  EXPECT_EQ(languageTypeFromRaw(9), LanguageType::german);
  EXPECT_FALSE(languageTypeFromRaw(10));
  EXPECT_FALSE(languageTypeFromRaw(-1));
}

TEST_F(QVLanguageTest, ChangingWithoutThePromptStoresOrRemovesAndNeverCallsBack) {
  // No answers are scripted, since no alert may appear on this path.
  platform::NSAlert::ScriptedAnswers alerts({});
  bool called = false;
  QVLanguage::changeLanguage(LanguageType::korean, false, [&](bool) { called = true; });
  EXPECT_EQ(storedOnDisk(), texts({"ko"}));
  // Following the system is expressed by having no entry, so this removes the "ko" stored above
  // instead of writing an empty code.
  QVLanguage::changeLanguage(LanguageType::followSystem);
  EXPECT_FALSE(storedOnDisk());
  EXPECT_FALSE(called);
  EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(QVLanguageTest, ChoosingTheCurrentRowDoesNothing) {
  platform::NSAlert::ScriptedAnswers alerts({platform::NSAlertFirstButtonReturn});
  bool called = false;
  // The row is compared with the type passed in, not with the stored choice. Nothing is stored
  // here, so a comparison with the store would see a change, write it and show the prompt.
  QVLanguage::changeLanguage(QVLanguage::languages()[4], LanguageType::japanese, [&](bool) { called = true; });
  EXPECT_FALSE(storedOnDisk());
  EXPECT_FALSE(called);
  EXPECT_TRUE(alerts.shown().empty());
}

// One answer to the prompt and its consequences. launchFailure is the error text the recorder
// reports for the launch, and launches counts the ones that went through, so a failed attempt
// leaves it at 0.
struct PromptCase {
  const char* name;
  platform::NSModalResponse answer;
  std::optional<std::string> launchFailure;
  bool completion;
  std::size_t launches;
  int terminations;
  std::vector<std::string> printed;
};

class PromptTest : public QVLanguageTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptTest, TheRestartPromptDecidesTheRelaunch) {
  platform::NSAlert::ScriptedAnswers alerts({GetParam().answer});
  platform::ApplicationLauncher::Recorder launcher(GetParam().launchFailure);
  platform::ScopedLogCapture capture;
  std::optional<bool> completed;
  // Row 1 differs from the current type passed in, so the change is stored and the prompt appears.
  QVLanguage::changeLanguage(QVLanguage::languages()[1], LanguageType::followSystem, [&](bool restart) { completed = restart; });

  // Expected for each answer, Cancel included: the prompt decides about the restart, not about the
  // change.
  EXPECT_EQ(storedOnDisk(), texts({"zh-Hans"}));
  EXPECT_EQ(completed, GetParam().completion);
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_EQ(alerts.shown()[0], (platform::NSAlert::Shown{platform::NSAlertStyle::Warning, "温馨提示", "重启后生效",
                                                           {"重启", "Cancel"}}));
  EXPECT_EQ(launcher.launchedBundles().size(), GetParam().launches);
  // The list is empty when the launch was cancelled or failed, so its first element may be read
  // only in the other case.
  if (GetParam().launches) {
    EXPECT_EQ(launcher.launchedBundles()[0], appPath);
  }
  EXPECT_EQ(launcher.terminations(), GetParam().terminations);
  EXPECT_EQ(capture.messages(), GetParam().printed);
}

// The callback reports the answer, not the outcome, so it gets true even when the relaunch fails.
// The app terminates only after a successful launch; on failure it keeps running and the error is
// logged.
INSTANTIATE_TEST_SUITE_P(
    Answers, PromptTest,
    ::testing::Values(PromptCase{"restart", platform::NSAlertFirstButtonReturn, std::nullopt, true, 1, 1, {}},
                      PromptCase{"cancel", platform::NSAlertSecondButtonReturn, std::nullopt, false, 0, 0, {}},
                      PromptCase{"relaunchFails", platform::NSAlertFirstButtonReturn, std::string("no such file"), true,
                                 0, 0, {"重启app失败:no such file"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QVLanguageTest, AMissingBundleStopsTheProgramButNotTheLanguageRead) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, which has not looked for the bundle yet
  // The child process runs the environment's SetUp again, so the bundle exists there until the
  // block removes it. The pattern requires "language read" ahead of the bundle message, which
  // proves that currentLanguageType returned without the bundle and that languages() was the call
  // that stopped the program. The group (.|\n)* lets the match span several lines.
  EXPECT_DEATH(
      {
        std::filesystem::remove_all(SimulatedMac::root->host(bundleFolder));
        QVLanguage::currentLanguageType();
        std::fprintf(stderr, "language read\n");
        QVLanguage::languages();
      },
      "language read(.|\n)*unable to find bundle named QVCategoryKit_QVLanguage");
}

}  // namespace
}  // namespace QVLanguage
