// What global shortcuts cost with 100 registrations: a key-down to its action through the hot-key
// service, the event tap's match of an option key-down on macOS 15.1, and a key's layout text.

#include <benchmark/benchmark.h>

#include "Sources/QVShortcutView/QVShortcutManager.h"
#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/coregraphics/CGEventTap.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/PrivacyFacts.h"
#include "tests/support/PrivacyGrants.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/SystemVersion.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using QVShortcutView::QVShortcut;
using QVShortcutView::QVShortcutManager;

constexpr std::uint64_t option = 0x80000, command = 0x100000, control = 0x40000;
constexpr int registrationCount = 100;

// 100 shortcuts: command, control-command and option with every key code from 0 on.
std::vector<QVShortcut::Ref> shortcuts() {
  std::vector<QVShortcut::Ref> all;
  const std::uint64_t flags[] = {command, control | command, option};
  for (int i = 0; i < registrationCount; ++i)
    all.push_back(QVShortcut::make(static_cast<std::uint16_t>(i / 3), flags[i % 3]));
  return all;
}

void KeyDownToAction(benchmark::State& state) {
  testsupport::TemporaryRoot root;
  testsupport::useSystemVersion(root, "26.1");
  platform::ScopedManualDispatch dispatch;
  auto manager = QVShortcutManager::make();
  long runs = 0;
  for (const auto& shortcut : shortcuts()) manager->register_(shortcut, [&runs] { ++runs; });
  const auto pressed = QVShortcut::make(20, control | command);
  for (auto _ : state) {
    platform::HotKeyService::press(pressed->carbonKeyCode(), pressed->carbonFlags());
    dispatch.runUntilIdle();
  }
  if (runs != static_cast<long>(state.iterations())) state.SkipWithError("an action did not run once per press");
}
BENCHMARK(KeyDownToAction);

void TapMatch(benchmark::State& state) {
  testsupport::TemporaryRoot root;
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.example.bench"}});
  testsupport::useSystemVersion(root, "15.1");
  testsupport::setPrivacyGrant(root, platform::kTCCServiceAccessibility, true);
  platform::ScopedNotificationTransport transport(std::make_shared<platform::LoopbackNotificationTransport>());
  platform::ScopedManualDispatch dispatch;
  auto manager = QVShortcutManager::make();
  for (const auto& shortcut : shortcuts()) manager->register_(shortcut, [] {});
  // An option key-down that no registration has: the whole table is walked, nothing is scheduled.
  auto event = platform::CGEventCreateKeyboardEvent(nullptr, 120, true);
  platform::CGEventSetFlags(event, option);
  for (auto _ : state) benchmark::DoNotOptimize(platform::EventTaps::filter(event));
}
BENCHMARK(TapMatch);

void KeyCodeString(benchmark::State& state) {
  testsupport::TemporaryRoot root;
  const QVShortcut k(40, option | command);
  benchmark::DoNotOptimize(k.keyCodeString());  // the keymap is compiled once, before timing
  for (auto _ : state) benchmark::DoNotOptimize(k.keyCodeString());
}
BENCHMARK(KeyCodeString);

}  // namespace
