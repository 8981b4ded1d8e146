// The plug-in's one class, PowerUISmartChargeClient, as the object runtime sees it: "alloc",
// "initWithClientName:" and the four smart-charging selectors, each taking an error out-parameter
// and answering one machine word.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/objc/NSError.h"
#include "platform/objc/Runtime.h"
#include "platform/powerui/SmartChargeService.h"

namespace platform::powerui {
namespace {

// The smart-charging selectors ignore self, so the name is all that one client does not share with
// the others; the charging state sits in SmartChargeService.
struct SmartChargeClient : objc_object {
  std::string clientName;
};

// Clients live as long as the plug-in, as the framework's own do.
struct Clients {
  std::mutex mutex;
  // Holding each client by pointer keeps its address fixed while the vector grows, so the raw
  // pointers that alloc gives out stay valid.
  std::vector<std::unique_ptr<SmartChargeClient>> all;
};

Clients& clients() {
  // Never deleted, so no destructor runs at exit while another thread still holds a client.
  static Clients* const shared = new Clients;
  return *shared;
}

constexpr std::uintptr_t yes = 1;
constexpr std::uintptr_t no = 0;

// The behaviour's answer for a selector that does not behave normally.
std::uintptr_t answerSpecially(const SelectorBehaviour& behaviour, NSErrorRef* error) {
  if (behaviour.kind == SelectorBehaviour::Kind::answer) return behaviour.answer;
  // Kinds other than answer fail the call; a selector marked missing after its IMP was fetched
  // also ends up here.
  if (error) *error = std::make_shared<NSError>(errorDomain, 1, behaviour.errorDescription);
  return no;
}

id alloc(Class cls, SEL) {
  // With no error out-parameter to fill, alloc returns null for every special kind, even answer.
  if (SmartChargeService::shared().record("alloc")) return nullptr;
  auto client = std::make_unique<SmartChargeClient>();
  client->isa = cls;
  // Held until the return, so that back() is still this client and not one another thread has just
  // added.
  std::lock_guard lock(clients().mutex);
  clients().all.push_back(std::move(client));
  return clients().all.back().get();
}

id initWithClientName(id self, SEL, const std::string& name) {
  if (SmartChargeService::shared().record("initWithClientName:", name)) return nullptr;
  if (self) static_cast<SmartChargeClient*>(self)->clientName = name;
  return self;
}

std::uintptr_t disableSmartCharging(id, SEL, NSErrorRef* error) {
  // record releases the service's mutex before update takes it again, so another thread may change
  // the state between the two.
  if (auto special = SmartChargeService::shared().record("disableSmartCharging:")) return answerSpecially(*special, error);
  return SmartChargeService::shared().update([](SmartChargeState& state) {
    state.smartChargingEnabled = false;
    return yes;
  });
}

std::uintptr_t isMCLCurrentlyEnabled(id, SEL, NSErrorRef* error) {
  if (auto special = SmartChargeService::shared().record("isMCLCurrentlyEnabled:")) return answerSpecially(*special, error);
  // A plain read also goes through update, because that is what holds the lock.
  return SmartChargeService::shared().update(
      [](SmartChargeState& state) { return state.managedLimitEnabled ? yes : no; });
}

std::uintptr_t enableMCL(id, SEL, NSErrorRef* error) {
  if (auto special = SmartChargeService::shared().record("enableMCL:")) return answerSpecially(*special, error);
  return SmartChargeService::shared().update([](SmartChargeState& state) {
    state.managedLimitEnabled = true;
    return yes;
  });
}

std::uintptr_t getMCLLimitWithError(id, SEL, NSErrorRef* error) {
  if (auto special = SmartChargeService::shared().record("getMCLLimitWithError:")) return answerSpecially(*special, error);
  // A failed call answers 0 as well, so a limit of 0 is told from a failure only by the error.
  return SmartChargeService::shared().update(
      [](SmartChargeState& state) { return static_cast<std::uintptr_t>(state.managedLimit); });
}

template <class Function>
IMP implementation(Function function) {
  // The cast drops the signature: a caller must cast back to the exact function type before
  // calling.
  return reinterpret_cast<IMP>(function);
}

IMP classMethod(const char* selector) {
  std::string name(selector);
  if (name != "alloc" || SmartChargeService::shared().isMissing(name)) return nullptr;
  return implementation(&alloc);
}

IMP instanceMethod(const char* selector) {
  std::string name(selector);
  // Asked at lookup and not logged, so a missing selector looks just like an unknown one.
  if (SmartChargeService::shared().isMissing(name)) return nullptr;
  if (name == "initWithClientName:") return implementation(&initWithClientName);
  if (name == "disableSmartCharging:") return implementation(&disableSmartCharging);
  if (name == "isMCLCurrentlyEnabled:") return implementation(&isMCLCurrentlyEnabled);
  if (name == "enableMCL:") return implementation(&enableMCL);
  if (name == "getMCLLimitWithError:") return implementation(&getMCLLimitWithError);
  return nullptr;
}

// Static, because the image keeps a pointer to this array; the count in the image must match its
// entries.
const qv_objc_class_definition classes[] = {{smartChargeClientClass, &classMethod, &instanceMethod}};
const qv_objc_image_definition image{classes, 1};

}  // namespace
}  // namespace platform::powerui

extern "C" __attribute__((visibility("default"))) const qv_objc_image_definition* qv_objc_image() {
  return &platform::powerui::image;
}

// The same service the selectors use, so a state or behaviour set here applies to the next call.
extern "C" __attribute__((visibility("default"))) platform::powerui::Control* qv_powerui_control() {
  return &platform::powerui::SmartChargeService::shared();
}
