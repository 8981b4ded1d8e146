/*
 * Calls selectors of a class that is known only at run time. Each call takes the lock, has the
 * client made if need be, looks the selector up in the client's class and invokes its
 * implementation through a function pointer. The returned word passes through decode(), which
 * turns it into the requested type. Every outcome is logged with the same description of the call.
 */
#include "helper/smc/PowerUIClient.h"

#include <dlfcn.h>

#include <type_traits>

#include "helper/smc/BatteryControlLog.h"
#include "platform/objc/DynamicLoader.h"
#include "platform/objc/NSError.h"

namespace helper {

namespace {

constexpr const char* callFunction = "call(_:arguments:_:)";

using AllocImplementation = platform::id (*)(platform::Class, platform::SEL);
using InitImplementation = platform::id (*)(platform::id, platform::SEL, const std::string&);
using SelectorImplementation = std::uintptr_t (*)(platform::id, platform::SEL, platform::NSErrorRef*);

// The runtime hands out an untyped implementation pointer; the chosen function type must match the
// method's real signature, which the compiler cannot check.
template <class Function>
Function implementationOf(platform::Method method) {
  return reinterpret_cast<Function>(platform::method_getImplementation(method));
}

std::string argumentText(const platform::Value& value) {
  // Asked first so that a Boolean is logged as a word rather than in its general description.
  if (auto boolean = value.boolean()) return *boolean ? "true" : "false";
  return value.description();
}

// "PowerUI disableSmartCharging:, 参数: [a: 1, b: 2]": entries in ascending key order.
std::string describeCall(const std::string& selector, const platform::Value::Dict& arguments) {
  std::string text = "PowerUI " + selector + ", 参数: [";
  bool first = true;
  for (const auto& [key, value] : arguments) {
    if (!first) text += ", ";
    first = false;
    text += key + ": " + argumentText(value);
  }
  return text + "]";
}

constexpr std::uintptr_t lowByte = 0xff;

template <class Result>
Result decode(const std::string& selector, std::uintptr_t word) {
  if constexpr (std::is_same_v<Result, bool>) {
    // The one selector whose answer is a whole word; the others answer a one-byte Boolean.
    if (selector == "isMCLCurrentlyEnabled:") return word == 1;
    // A one-byte Boolean leaves the upper bits of the word undefined: 0x1200 must read as false,
    // which a test of the whole word would get wrong.
    return (word & lowByte) != 0;
  } else {
    // The result lies in 0...255, enough for a percentage; 0x150 gives 0x50, which is 80.
    return static_cast<Result>(word & lowByte);
  }
}

template <class Result>
std::string resultText(Result value) {
  if constexpr (std::is_same_v<Result, bool>) {
    return value ? "true" : "false";
  } else {
    return std::to_string(value);
  }
}

}  // namespace

platform::id PowerUIClient::makeClient() {
  if (!platform::dlopen(frameworkPath, RTLD_NOW)) return nullptr;
  platform::Class cls = platform::NSClassFromString(clientClassName);
  if (!cls) return nullptr;
  platform::SEL allocSelector = platform::NSSelectorFromString("alloc");
  platform::SEL initSelector = platform::NSSelectorFromString("initWithClientName:");
  platform::Method alloc = platform::class_getClassMethod(cls, allocSelector);
  platform::Method init = platform::class_getInstanceMethod(cls, initSelector);
  // Both methods are checked before anything is allocated, so no uninitialised object is left
  // behind.
  if (!alloc || !init) return nullptr;
  platform::id allocated = implementationOf<AllocImplementation>(alloc)(cls, allocSelector);
  if (!allocated) return nullptr;
  // The initialiser's result is the client, not `allocated`: an Objective-C initialiser may return
  // another object or null.
  return implementationOf<InitImplementation>(init)(allocated, initSelector, clientName);
}

platform::id PowerUIClient::smartChargeClient() {
  // Needed besides lock_, because this method is public and can be entered without that lock. A
  // null result is kept too.
  std::call_once(made_, [this] { client_ = makeClient(); });
  return client_;
}

template <class Result>
std::optional<Result> PowerUIClient::call(const std::string& selector, const platform::Value::Dict& arguments) {
  std::lock_guard lock(lock_);
  const std::string description = describeCall(selector, arguments);
  platform::id client = smartChargeClient();
  platform::SEL name = platform::NSSelectorFromString(selector);
  // A null client or an unknown selector ends in the same "unavailable" branch, before any pointer
  // is called.
  platform::Method method = client ? platform::class_getInstanceMethod(platform::object_getClass(client), name) : nullptr;
  if (!method) {
    BatteryControlLog::write(QVKit::__QVLogStyle::failure, callFunction, __LINE__, description + " 接口不可用");
    return std::nullopt;
  }
  platform::NSErrorRef error;
  std::uintptr_t word = implementationOf<SelectorImplementation>(method)(client, name, &error);
  // The error decides, not the word: an answer of false without an error is returned as false, not
  // as none.
  if (error) {
    BatteryControlLog::write(QVKit::__QVLogStyle::failure, callFunction, __LINE__,
                             description + ", 失败：" + error->localizedDescription());
    return std::nullopt;
  }
  Result value = decode<Result>(selector, word);
  BatteryControlLog::write(QVKit::__QVLogStyle::Default, callFunction, __LINE__,
                           description + ", 返回值: " + resultText(value));
  return value;
}

// The template's body is visible only here, so the two result types must be instantiated for
// callers elsewhere to link; another type needs its own line.
template std::optional<bool> PowerUIClient::call<bool>(const std::string&, const platform::Value::Dict&);
template std::optional<std::int64_t> PowerUIClient::call<std::int64_t>(const std::string&, const platform::Value::Dict&);

}  // namespace helper
