#pragma once
// Carbon event handlers and global hot keys, as far as hot keys need them. One event dispatcher
// target per process holds the installed handlers; registered hot keys live in one table. The key
// pipeline of the simulated Mac (and tests) presses a combination with HotKeyService::press, which
// sends a hot-key-pressed event to the dispatcher target for each registration of it. On macOS 15.0
// up to 15.3 (not included) the service refuses combinations of option, or option and shift, alone.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/appkit/NSHFSFileTypes.h"
#include "platform/carbon/TextInputSources.h"
#include "platform/foundation/Value.h"

namespace platform {

inline constexpr OSType kEventClassKeyboard = HFSTypeCode("keyb");
inline constexpr std::uint32_t kEventHotKeyPressed = 5;
inline constexpr std::uint32_t kEventHotKeyReleased = 6;
inline constexpr OSType kEventParamDirectObject = HFSTypeCode("----");
inline constexpr OSType typeEventHotKeyID = HFSTypeCode("hkid");

inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus eventNotHandledErr = -9874;
inline constexpr OSStatus eventParameterNotFoundErr = -9870;
inline constexpr OSStatus eventHotKeyExistsErr = -9878;
inline constexpr OSStatus eventHotKeyInvalidErr = -9879;
inline constexpr OSStatus errAECoercionFail = -1700;

// Carbon modifier-key values.
inline constexpr std::uint32_t cmdKey = 0x100;
inline constexpr std::uint32_t shiftKey = 0x200;
inline constexpr std::uint32_t alphaLock = 0x400;
inline constexpr std::uint32_t optionKey = 0x800;
inline constexpr std::uint32_t controlKey = 0x1000;

// Refuse a combination that is registered already.
inline constexpr std::uint32_t kEventHotKeyExclusive = 1;

struct EventTypeSpec {
  OSType eventClass;
  std::uint32_t eventKind;
};

struct EventHotKeyID {
  OSType signature;
  std::uint32_t id;
};

// An event with typed parameters.
class Event {
 public:
  Event(OSType eventClass, std::uint32_t eventKind) : class_(eventClass), kind_(eventKind) {}
  OSType eventClass() const { return class_; }
  std::uint32_t eventKind() const { return kind_; }

 private:
  friend OSStatus SetEventParameter(Event*, OSType, OSType, std::size_t, const void*);
  friend OSStatus GetEventParameter(Event*, OSType, OSType, OSType*, std::size_t, std::size_t*, void*);
  struct Parameter {
    OSType type;
    Bytes data;
  };
  OSType class_;
  std::uint32_t kind_;
  std::map<OSType, Parameter> parameters_;
};
using EventRef = Event*;

struct OpaqueEventTarget;
using EventTargetRef = OpaqueEventTarget*;
struct OpaqueEventHandlerCall;
using EventHandlerCallRef = OpaqueEventHandlerCall*;
struct OpaqueEventHandler;
using EventHandlerRef = OpaqueEventHandler*;
struct OpaqueEventHotKey;
using EventHotKeyRef = OpaqueEventHotKey*;

using EventHandlerUPP = OSStatus (*)(EventHandlerCallRef, EventRef, void* userData);

EventTargetRef GetEventDispatcherTarget();
OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, std::size_t numTypes,
                             const EventTypeSpec* typeList, void* userData, EventHandlerRef* outRef);
OSStatus RemoveEventHandler(EventHandlerRef handler);

OSType GetEventClass(EventRef event);
std::uint32_t GetEventKind(EventRef event);
OSStatus SetEventParameter(EventRef event, OSType name, OSType type, std::size_t size, const void* data);
// The parameter must have the desired type (no coercion) and fit the buffer.
OSStatus GetEventParameter(EventRef event, OSType name, OSType desiredType, OSType* outActualType,
                           std::size_t bufferSize, std::size_t* outActualSize, void* outData);
// The target's handlers for the event's type, newest first, until one handles it; eventNotHandledErr
// when none does.
OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target);

OSStatus RegisterEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID hotKeyID,
                             EventTargetRef target, std::uint32_t options, EventHotKeyRef* outRef);
OSStatus UnregisterEventHotKey(EventHotKeyRef hotKey);

namespace HotKeyService {

struct Registration {
  std::uint32_t keyCode;
  std::uint32_t modifiers;
  EventHotKeyID hotKeyID;
};

struct InstalledHandler {
  EventHandlerUPP handler;
  void* userData;
  std::vector<EventTypeSpec> types;
};

// Sends a hot-key-pressed event for every registration of the combination; true when there was one
// (the press is then the service's, whether or not a handler took it).
bool press(std::uint32_t keyCode, std::uint32_t modifiers);
std::vector<Registration> registrations();
std::vector<InstalledHandler> installedHandlers();

// Tests: while one lives, registrations are refused with eventHotKeyExistsErr.
class ScopedRefusal {
 public:
  ScopedRefusal();
  ~ScopedRefusal();
  ScopedRefusal(const ScopedRefusal&) = delete;
  ScopedRefusal& operator=(const ScopedRefusal&) = delete;
};

// Tests: while one lives, InstallEventHandler fails with paramErr.
class ScopedInstallFailure {
 public:
  ScopedInstallFailure();
  ~ScopedInstallFailure();
  ScopedInstallFailure(const ScopedInstallFailure&) = delete;
  ScopedInstallFailure& operator=(const ScopedInstallFailure&) = delete;
};

}  // namespace HotKeyService

}  // namespace platform
