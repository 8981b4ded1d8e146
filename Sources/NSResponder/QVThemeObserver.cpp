/*
 * Watches for theme changes of the system and of the application and passes them to the handlers
 * found for the owning responder. Registration waits for start, with a flag for each source, and
 * the destructor undoes it by the same flags. A callback asks for the owner, looks up its handler
 * and only then works out light or dark from the current settings, since the notice itself is not
 * read for it.
 */
#include "Sources/NSResponder/QVThemeObserver.h"

#include "Sources/NSResponder/ThemeHandlers.h"
#include "platform/appkit/NSApplication.h"
#include "platform/corefoundation/DistributedNotificationCenter.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/UserDefaults.h"

namespace NSResponder {
namespace {

constexpr const char* themeNotification = "AppleInterfaceThemeChangedNotification";
constexpr const char* appearanceKey = "effectiveAppearance";

// The second text must already be lower case. Only A to Z are folded, so the locale plays no part:
// "Dark" matches "dark", while "Darker" fails on length.
bool equalsIgnoringASCIICase(const std::string& text, const std::string& lowercase) {
  if (text.size() != lowercase.size()) return false;
  for (std::size_t index = 0; index < text.size(); ++index) {
    char c = text[index];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowercase[index]) return false;
  }
  return true;
}

bool systemIsDark() {
  auto global = platform::UserDefaults::standard().persistentDomain(platform::UserDefaults::globalDomainName);
  // macOS leaves the style entry out in light mode, so a missing domain, a missing entry or one
  // that is not text all count as light.
  if (!global) return false;
  auto style = global->find("AppleInterfaceStyle");
  return style != global->end() && style->second.string() && equalsIgnoringASCIICase(*style->second.string(), "dark");
}

bool applicationIsDark() {
  // Best match reduces the current appearance, which may be another variant, to one of the two
  // names.
  auto match = platform::NSApplication::shared().effectiveAppearance().bestMatchFromAppearancesWithNames(
      {platform::NSAppearanceNameDarkAqua, platform::NSAppearanceNameAqua});
  return match == platform::NSAppearanceNameDarkAqua;
}

}  // namespace

QVThemeObserver::QVThemeObserver(const std::shared_ptr<platform::NSResponder>& owner, bool observeSystem,
                                 bool observeApp)
    : owner_(owner), observeSystem_(observeSystem), observeApp_(observeApp) {}

QVThemeObserver::~QVThemeObserver() {
  if (observeSystem_) platform::DistributedNotificationCenter::defaultCenter().removeObserver(*this);
  // The lock gives null when the application is gone or start never ran, so no removal is tried
  // without an observed object.
  if (auto application = observedApplication_.lock(); observeApp_ && application)
    platform::KeyValueObserving::removeObserver(*application, *this, appearanceKey);
}

// Must run after construction, once a shared pointer holds the observer, because the centre can
// only observe for such an object. Each call registers again, so one call is enough.
void QVThemeObserver::start() {
  if (observeSystem_) {
    platform::DistributedNotificationCenter::defaultCenter().addObserver(
        *this, [](platform::Object& observer, const platform::Notification&) {
          // The cast holds because this observer registers itself; the callback captures nothing
          // and gets the observer at delivery.
          static_cast<QVThemeObserver&>(observer).systemNotification();
        },
        themeNotification);
  }
  if (observeApp_) {
    auto& application = platform::NSApplication::shared();
    // Remembers which object is observed, so the destructor removes the observation from that one
    // without asking for the shared application again.
    observedApplication_ = application.shared_from_this();
    platform::KeyValueObserving::addObserver(
        application, *this, appearanceKey, platform::NSKeyValueObservingOptionNew,
        [](platform::Object& observer, const std::string& keyPath, platform::Object&, const platform::KeyValueChange&) {
          static_cast<QVThemeObserver&>(observer).appearanceChanged(keyPath);
        });
  }
}

void QVThemeObserver::systemNotification() {
  auto responder = owner();
  if (!observeSystem_ || !responder) return;
  if (auto handler = systemThemeChangedHandler(*responder)) handler(*responder, systemIsDark());
}

void QVThemeObserver::appearanceChanged(const std::string& keyPath) {
  auto responder = owner();
  // The key path is compared as text, and other properties are ignored.
  if (!observeApp_ || !responder || keyPath != appearanceKey) return;
  if (auto handler = appThemeChangedHandler(*responder)) handler(*responder, applicationIsDark());
}

}  // namespace NSResponder
