/*
 * Keeps one process-wide table of event handlers and one of hot keys, and turns a simulated key
 * press into handler calls. A press first copies the matching registrations, then builds an event
 * for each and sends it to the dispatcher target, where handlers are tried from the newest back
 * until one takes it. A single mutex guards both tables and the test counters. It is not
 * recursive, so it is let go before a handler runs. The handles given to callers are addresses of
 * heap entries, valid until the entry is removed.
 */
#include "platform/carbon/CarbonEvents.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>

#include "platform/foundation/ProcessInfo.h"

namespace platform {

// Has no state: a target is told apart by its address alone.
struct OpaqueEventTarget {};
struct OpaqueEventHandlerCall {};
struct OpaqueEventHandler {
  EventTargetRef target;
  HotKeyService::InstalledHandler installed;
};
struct OpaqueEventHotKey {
  HotKeyService::Registration registration;
};

namespace {

struct Service {
  std::mutex mutex;
  OpaqueEventTarget dispatcher;
  std::list<std::unique_ptr<OpaqueEventHandler>> handlers;  // in installation order
  std::list<std::unique_ptr<OpaqueEventHotKey>> hotKeys;
  // Counts of living ScopedRefusal and ScopedInstallFailure objects, not flags, so that nested
  // ones work: with two alive, the end of one leaves 1 and the failure still holds.
  int refusals = 0;
  int installFailures = 0;
};

Service& service() {
  static Service instance;
  return instance;
}

// The systems whose hot-key service refuses option and option-shift combinations.
bool refusesOptionOnly() {
  const auto version = ProcessInfo::processInfo().operatingSystemVersion();
  // The upper bound is exclusive: 15.2.1 refuses, 15.3.0 does not.
  return version >= OperatingSystemVersion{15, 0, 0} && version < OperatingSystemVersion{15, 3, 0};
}

bool isOptionOnly(std::uint32_t modifiers) {
  // Masking drops alphaLock and unknown bits, so option with caps lock (0xC00) is reduced to 0x800
  // and counts as option alone, while command-option (0x900) does not.
  const std::uint32_t held = modifiers & (cmdKey | shiftKey | optionKey | controlKey);
  return held == optionKey || held == (optionKey | shiftKey);
}

// Class and kind must both match one entry of the list; a handler installed with no types matches
// nothing.
bool handles(const OpaqueEventHandler& handler, const Event& event) {
  return std::any_of(handler.installed.types.begin(), handler.installed.types.end(), [&](const EventTypeSpec& type) {
    return type.eventClass == event.eventClass() && type.eventKind == event.eventKind();
  });
}

}  // namespace

EventTargetRef GetEventDispatcherTarget() { return &service().dispatcher; }

OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, std::size_t numTypes,
                             const EventTypeSpec* typeList, void* userData, EventHandlerRef* outRef) {
  if (!target || !handler || (numTypes > 0 && !typeList)) return paramErr;
  auto& all = service();
  std::lock_guard lock(all.mutex);
  if (all.installFailures > 0) return paramErr;
  auto installed = std::make_unique<OpaqueEventHandler>(
      OpaqueEventHandler{target, {handler, userData, std::vector<EventTypeSpec>(typeList, typeList + numTypes)}});
  // The address stays good after the move below, because moving the unique_ptr leaves the handler
  // where it is on the heap.
  if (outRef) *outRef = installed.get();
  all.handlers.push_back(std::move(installed));
  return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef handler) {
  auto& all = service();
  std::lock_guard lock(all.mutex);
  // The handle is compared as an address and not dereferenced, so null or an already removed
  // handle ends in paramErr.
  auto found = std::find_if(all.handlers.begin(), all.handlers.end(), [&](auto& entry) { return entry.get() == handler; });
  if (found == all.handlers.end()) return paramErr;
  all.handlers.erase(found);
  return noErr;
}

OSType GetEventClass(EventRef event) { return event ? event->eventClass() : 0; }
std::uint32_t GetEventKind(EventRef event) { return event ? event->eventKind() : 0; }

OSStatus SetEventParameter(EventRef event, OSType name, OSType type, std::size_t size, const void* data) {
  if (!event || (size > 0 && !data)) return paramErr;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The bytes are copied, so the caller's buffer may go away afterwards. Setting a name again
  // replaces both its type and its data.
  event->parameters_[name] = Event::Parameter{type, Bytes(bytes, bytes + size)};
  return noErr;
}

OSStatus GetEventParameter(EventRef event, OSType name, OSType desiredType, OSType* outActualType,
                           std::size_t bufferSize, std::size_t* outActualSize, void* outData) {
  if (!event) return paramErr;
  auto found = event->parameters_.find(name);
  if (found == event->parameters_.end()) return eventParameterNotFoundErr;
  const auto& parameter = found->second;
  // Type and size are reported before the checks below, so a caller can pass a null outData to
  // learn the size, or read the real type after errAECoercionFail.
  if (outActualType) *outActualType = parameter.type;
  if (outActualSize) *outActualSize = parameter.data.size();
  if (parameter.type != desiredType) return errAECoercionFail;
  if (!outData) return noErr;
  if (bufferSize < parameter.data.size()) return paramErr;
  // An empty vector may give a null data pointer, which memcpy must not receive.
  if (!parameter.data.empty()) std::memcpy(outData, parameter.data.data(), parameter.data.size());
  return noErr;
}

OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target) {
  if (!event || !target) return paramErr;
  // Matching handlers are copied under the lock and called without it, so a handler may install or
  // remove handlers or hot keys without deadlock. Such changes take effect from the next send.
  std::vector<HotKeyService::InstalledHandler> chosen;
  {
    auto& all = service();
    std::lock_guard lock(all.mutex);
    for (auto entry = all.handlers.rbegin(); entry != all.handlers.rend(); ++entry)
      if ((*entry)->target == target && handles(**entry, *event)) chosen.push_back((*entry)->installed);
  }
  OpaqueEventHandlerCall call;
  for (const auto& handler : chosen) {
    const OSStatus status = handler.handler(&call, event, handler.userData);
    // Any other status ends the search, errors included, and becomes the result.
    if (status != eventNotHandledErr) return status;
  }
  return eventNotHandledErr;
}

OSStatus RegisterEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID hotKeyID,
                             EventTargetRef target, std::uint32_t options, EventHotKeyRef* outRef) {
  if (!target || !outRef) return paramErr;
  // Tested ahead of the refusal count and the duplicate check, so an option-only combination gives
  // eventHotKeyInvalidErr even while a ScopedRefusal lives.
  if (refusesOptionOnly() && isOptionOnly(modifiers)) return eventHotKeyInvalidErr;
  auto& all = service();
  std::lock_guard lock(all.mutex);
  if (all.refusals > 0) return eventHotKeyExistsErr;
  const bool taken = std::any_of(all.hotKeys.begin(), all.hotKeys.end(), [&](auto& hotKey) {
    return hotKey->registration.keyCode == keyCode && hotKey->registration.modifiers == modifiers;
  });
  // Exclusivity is asked of the new registration and not stored: a second plain registration of a
  // taken combination succeeds, and a press then sends an event for both.
  if (taken && (options & kEventHotKeyExclusive)) return eventHotKeyExistsErr;
  all.hotKeys.push_back(std::make_unique<OpaqueEventHotKey>(OpaqueEventHotKey{{keyCode, modifiers, hotKeyID}}));
  *outRef = all.hotKeys.back().get();
  return noErr;
}

OSStatus UnregisterEventHotKey(EventHotKeyRef hotKey) {
  auto& all = service();
  std::lock_guard lock(all.mutex);
  auto found = std::find_if(all.hotKeys.begin(), all.hotKeys.end(), [&](auto& entry) { return entry.get() == hotKey; });
  if (found == all.hotKeys.end()) return paramErr;
  all.hotKeys.erase(found);
  return noErr;
}

namespace HotKeyService {

bool press(std::uint32_t keyCode, std::uint32_t modifiers) {
  // The identifiers are gathered before the first send, so a handler that unregisters a hot key
  // does not disturb this loop; the events already chosen still go out.
  std::vector<EventHotKeyID> pressed;
  for (const auto& registration : registrations())
    if (registration.keyCode == keyCode && registration.modifiers == modifiers) pressed.push_back(registration.hotKeyID);
  for (const auto& hotKeyID : pressed) {
    // The event lives on the stack for one send, so a handler must not keep the pointer.
    Event event(kEventClassKeyboard, kEventHotKeyPressed);
    SetEventParameter(&event, kEventParamDirectObject, typeEventHotKeyID, sizeof hotKeyID, &hotKeyID);
    SendEventToEventTarget(&event, GetEventDispatcherTarget());
  }
  return !pressed.empty();
}

std::vector<Registration> registrations() {
  auto& all = service();
  std::lock_guard lock(all.mutex);
  std::vector<Registration> result;
  for (const auto& hotKey : all.hotKeys) result.push_back(hotKey->registration);
  return result;
}

std::vector<InstalledHandler> installedHandlers() {
  auto& all = service();
  std::lock_guard lock(all.mutex);
  std::vector<InstalledHandler> result;
  for (const auto& handler : all.handlers) result.push_back(handler->installed);
  return result;
}

ScopedRefusal::ScopedRefusal() {
  std::lock_guard lock(service().mutex);
  ++service().refusals;
}
ScopedRefusal::~ScopedRefusal() {
  std::lock_guard lock(service().mutex);
  --service().refusals;
}

ScopedInstallFailure::ScopedInstallFailure() {
  std::lock_guard lock(service().mutex);
  ++service().installFailures;
}
ScopedInstallFailure::~ScopedInstallFailure() {
  std::lock_guard lock(service().mutex);
  --service().installFailures;
}

}  // namespace HotKeyService

}  // namespace platform
