// Hot keys and event handlers of the dispatcher target, and the system's symbolic hot keys.

#include <gtest/gtest.h>

#include <vector>

#include "platform/carbon/CarbonEvents.h"
#include "platform/carbon/SymbolicHotKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// Exercises the Carbon hot-key calls against a simulated service. A test registers key
// combinations and installs Recorder handlers on the dispatcher target; HotKeyService::press()
// then plays the keyboard, and the recorded ids show which handlers the press reached. The second
// fixture reads the system's own shortcuts from a preferences file. Hot keys and handlers are
// registered outside the fixture, so tests release what they registered.
constexpr OSType signature = HFSTypeCode("TEST");

// Records the hot-key ids that reach it.
struct Recorder {
  std::vector<std::uint32_t> ids;
  // Returned to the dispatcher after the id is recorded: noErr takes the event, eventNotHandledErr
  // lets it go on to older handlers.
  OSStatus answer = noErr;

  // Static because the API takes a plain function; the recorder comes back through userData.
  static OSStatus handle(EventHandlerCallRef, EventRef event, void* userData) {
    auto& self = *static_cast<Recorder*>(userData);
    EventHotKeyID hotKeyID{};
    if (GetEventParameter(event, kEventParamDirectObject, typeEventHotKeyID, nullptr, sizeof hotKeyID, nullptr,
                          &hotKeyID) == noErr)
      self.ids.push_back(hotKeyID.id);
    return self.answer;
  }
};

class CarbonEventsTest : public ::testing::Test {
 protected:
  // The handler keeps the recorder's address, so the recorder must live until RemoveEventHandler.
  EventHandlerRef install(Recorder& recorder) {
    const EventTypeSpec pressed{kEventClassKeyboard, kEventHotKeyPressed};
    EventHandlerRef handler = nullptr;
    EXPECT_EQ(InstallEventHandler(GetEventDispatcherTarget(), Recorder::handle, 1, &pressed, &recorder, &handler), noErr);
    return handler;
  }
  // The signature is the same for each key, so id alone tells the registrations of a test apart.
  static OSStatus registerKey(std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t id, EventHotKeyRef& ref,
                              std::uint32_t options = 0) {
    return RegisterEventHotKey(keyCode, modifiers, {signature, id}, GetEventDispatcherTarget(), options, &ref);
  }

  testsupport::TemporaryRoot root_;
};

TEST_F(CarbonEventsTest, APressReachesTheNewestHandlerThatTakesIt) {
  Recorder older, newer;
  auto olderHandler = install(older);
  auto newerHandler = install(newer);
  EventHotKeyRef hotKey = nullptr;
  ASSERT_EQ(registerKey(40, cmdKey | optionKey, 7, hotKey), noErr);

  EXPECT_TRUE(HotKeyService::press(40, cmdKey | optionKey));
  // The newer handler answered noErr, which ends the press there.
  EXPECT_EQ(newer.ids, std::vector<std::uint32_t>{7});
  EXPECT_TRUE(older.ids.empty());

  newer.answer = eventNotHandledErr;  // passes it on
  // Now both handlers see the press: newer records a second 7 and older its first.
  EXPECT_TRUE(HotKeyService::press(40, cmdKey | optionKey));
  EXPECT_EQ(older.ids, std::vector<std::uint32_t>{7});

  // The modifiers must match exactly; Command without Option is another combination.
  EXPECT_FALSE(HotKeyService::press(40, cmdKey));
  EXPECT_EQ(UnregisterEventHotKey(hotKey), noErr);
  EXPECT_FALSE(HotKeyService::press(40, cmdKey | optionKey));
  // A reference is good for one release. Releasing a hot key or a handler again gives paramErr.
  EXPECT_EQ(UnregisterEventHotKey(hotKey), paramErr);
  EXPECT_EQ(RemoveEventHandler(newerHandler), noErr);
  EXPECT_EQ(RemoveEventHandler(olderHandler), noErr);
  EXPECT_EQ(RemoveEventHandler(olderHandler), paramErr);
}

TEST_F(CarbonEventsTest, ACombinationTwiceOnlyWithoutTheExclusiveOption) {
  EventHotKeyRef first = nullptr, second = nullptr, third = nullptr;
  ASSERT_EQ(registerKey(1, controlKey, 1, first), noErr);
  EXPECT_EQ(registerKey(1, controlKey, 2, second), noErr);
  // The exclusive option demands a combination nobody holds, and two registrations already hold
  // this one.
  EXPECT_EQ(registerKey(1, controlKey, 3, third, kEventHotKeyExclusive), eventHotKeyExistsErr);
  Recorder recorder;
  auto handler = install(recorder);
  // Left unhandled, a single press is delivered for both registrations, in the order they were
  // made.
  recorder.answer = eventNotHandledErr;
  HotKeyService::press(1, controlKey);
  EXPECT_EQ(recorder.ids, (std::vector<std::uint32_t>{1, 2}));
  UnregisterEventHotKey(first);
  UnregisterEventHotKey(second);
  RemoveEventHandler(handler);
}

TEST_F(CarbonEventsTest, OptionCombinationsAreRefusedOnTheAffectedSystems) {
  struct Case {
    const char* version;
    std::uint32_t modifiers;
    OSStatus status;
  };
  // The refusal needs both a version and a combination: Option alone or with Shift fails on 15.0
  // and 15.2, while adding Command or using Control alone works. Versions 14.6, 15.3 and 26.1
  // accept Option again.
  const Case cases[] = {
      {"14.6", optionKey, noErr},           {"15.0", optionKey, eventHotKeyInvalidErr},
      {"15.2", optionKey | shiftKey, eventHotKeyInvalidErr}, {"15.2", optionKey | cmdKey, noErr},
      {"15.2", controlKey, noErr},          {"15.3", optionKey, noErr},
      {"26.1", optionKey | shiftKey, noErr},
  };
  for (const auto& c : cases) {
    // Each case rewrites the version under the same root, so registration has to look it up
    // afresh.
    testsupport::useSystemVersion(root_, c.version);
    EventHotKeyRef ref = nullptr;
    EXPECT_EQ(registerKey(40, c.modifiers, 1, ref), c.status) << c.version << " " << c.modifiers;
    // A refused registration leaves ref null. A successful one is released so that the next case
    // finds the combination free.
    if (ref) UnregisterEventHotKey(ref);
  }
}

TEST_F(CarbonEventsTest, TestsCanRefuseRegistrationsAndInstallations) {
  EventHotKeyRef ref = nullptr;
  {
    // The refusal lasts as long as this object, hence the inner block.
    HotKeyService::ScopedRefusal refusal;
    EXPECT_EQ(registerKey(40, cmdKey, 1, ref), eventHotKeyExistsErr);
  }
  {
    HotKeyService::ScopedInstallFailure failure;
    const EventTypeSpec pressed{kEventClassKeyboard, kEventHotKeyPressed};
    EventHandlerRef handler = nullptr;
    Recorder recorder;
    EXPECT_EQ(InstallEventHandler(GetEventDispatcherTarget(), Recorder::handle, 1, &pressed, &recorder, &handler),
              paramErr);
  }
  // A refused registration must leave no entry behind.
  EXPECT_TRUE(HotKeyService::registrations().empty());
}

TEST_F(CarbonEventsTest, ParametersNeedTheirOwnTypeAndRoom) {
  Event event(kEventClassKeyboard, kEventHotKeyPressed);
  const EventHotKeyID id{signature, 9};
  ASSERT_EQ(SetEventParameter(&event, kEventParamDirectObject, typeEventHotKeyID, sizeof id, &id), noErr);
  EventHotKeyID read{};
  OSType actualType = 0;
  std::size_t actualSize = 0;
  // A type mismatch still reports the stored type, so a caller can learn what to ask for.
  EXPECT_EQ(GetEventParameter(&event, kEventParamDirectObject, HFSTypeCode("long"), &actualType, sizeof read,
                              &actualSize, &read),
            errAECoercionFail);
  EXPECT_EQ(actualType, typeEventHotKeyID);
  // The stored id is a signature plus a number, 4 bytes each; room for 4 is too little, and
  // nothing is cut short to fit.
  EXPECT_EQ(GetEventParameter(&event, kEventParamDirectObject, typeEventHotKeyID, nullptr, 4, nullptr, &read), paramErr);
  EXPECT_EQ(GetEventParameter(&event, HFSTypeCode("none"), typeEventHotKeyID, nullptr, sizeof read, nullptr, &read),
            eventParameterNotFoundErr);
  EXPECT_EQ(GetEventParameter(&event, kEventParamDirectObject, typeEventHotKeyID, nullptr, sizeof read, nullptr, &read),
            noErr);
  EXPECT_EQ(read.signature, signature);
  EXPECT_EQ(read.id, 9u);
  EXPECT_EQ(GetEventClass(&event), kEventClassKeyboard);
  // A null event is answered with class 0.
  EXPECT_EQ(GetEventClass(nullptr), 0u);
}

class SymbolicHotKeysTest : public ::testing::Test {
 protected:
  // The path inside the simulated Mac; the writing helpers place it under root_.
  std::string file() const { return UserDefaults::pathOfDomain("com.apple.symbolichotkeys"); }
  testsupport::TemporaryRoot root_;
};

TEST_F(SymbolicHotKeysTest, WithoutTheFileTheSystemDefaultsHold) {
  Value::Array hotKeys;
  ASSERT_EQ(CopySymbolicHotKeys(hotKeys), noErr);
  // Five built-in entries stand in for a missing file; the first is key 49 with Command.
  ASSERT_EQ(hotKeys.size(), 5u);
  EXPECT_EQ(hotKeys[0], Value(Value::Dict{{kHISymbolicHotKeyCode, 49},
                                          {kHISymbolicHotKeyModifiers, cmdKey},
                                          {kHISymbolicHotKeyEnabled, true}}));
}

TEST_F(SymbolicHotKeysTest, ReadsTheUsersEntriesWithCarbonModifiers) {
  // Builds an entry as the preferences store it: the key code is the second parameter and the
  // modifier flags the third.
  auto entry = [](bool enabled, int keyCode, std::uint64_t flags) {
    return Value(Value::Dict{{"enabled", enabled},
                             {"value", Value::Dict{{"parameters", Value::Array{65535, keyCode, flags}},
                                                   {"type", "standard"}}}});
  };
  // The flags use other bits than Carbon: 0x120000 is 0x100000 (Command) plus 0x20000 (Shift), and
  // 0x180000 is Command plus 0x80000 (Option). Entry 99 is malformed on purpose.
  testsupport::writePropertyList(
      root_, file(),
      Value::Dict{{"AppleSymbolicHotKeys", Value::Dict{{"28", entry(false, 20, 0x120000)},
                                                       {"64", entry(true, 49, 0x180000)},
                                                       {"99", Value::Dict{{"value", "broken"}}}}}});
  Value::Array hotKeys;
  ASSERT_EQ(CopySymbolicHotKeys(hotKeys), noErr);
  // Three entries went in and two come out: the broken one is skipped without failing the call,
  // and no defaults are mixed in.
  ASSERT_EQ(hotKeys.size(), 2u);
  EXPECT_EQ(hotKeys[0], Value(Value::Dict{{kHISymbolicHotKeyCode, 20},
                                          {kHISymbolicHotKeyModifiers, shiftKey | cmdKey},
                                          {kHISymbolicHotKeyEnabled, false}}));
  EXPECT_EQ(*hotKeys[1].find(kHISymbolicHotKeyModifiers), Value(optionKey | cmdKey));
}

TEST_F(SymbolicHotKeysTest, AnUnreadableFileIsAnError) {
  // The second text is a valid property list without the hot-key dictionary. That is an error as
  // well; only a missing file brings the defaults.
  for (const char* contents : {"not a property list", "<plist version=\"1.0\"><dict/></plist>"}) {
    root_.writeFile(file(), contents);
    Value::Array hotKeys;
    EXPECT_NE(CopySymbolicHotKeys(hotKeys), noErr) << contents;
  }
}

}  // namespace
}  // namespace platform
