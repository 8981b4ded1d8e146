#pragma once
// The PowerUI plug-in's own switchboard, for tests and the demo: the state of the system's smart
// charging as the plug-in keeps it, how each selector behaves, and a log of the latest calls it
// received. The plug-in exports `qv_powerui_control`, which answers the one Control of the loaded plug-in;
// look it up with dlsym on the plug-in's handle.
//
// The state lives in the plug-in for as long as the process has it loaded, whatever client or
// call changed it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::powerui {

inline constexpr const char* controlSymbol = "qv_powerui_control";
inline constexpr const char* smartChargeClientClass = "PowerUISmartChargeClient";
inline constexpr const char* errorDomain = "com.apple.powerui.smartcharging";

struct SmartChargeState {
  bool smartChargingEnabled = true;
  bool managedLimitEnabled = false;
  std::uint8_t managedLimit = 100;
  bool operator==(const SmartChargeState&) const = default;
};

struct SelectorBehaviour {
  enum class Kind {
    normal,   // does its work
    missing,  // the class has no such method
    error,    // reports an error with `errorDescription` and answers 0 (alloc and init: no object)
    answer,   // answers the machine word `answer` and changes nothing
  };
  Kind kind = Kind::normal;
  std::string errorDescription;
  std::uintptr_t answer = 0;
};

struct SmartChargeCall {
  std::string selector;
  std::string argument;  // the client name of "initWithClientName:", empty otherwise
  bool operator==(const SmartChargeCall&) const = default;
};

class Control {
 public:
  // The first state, every selector normal, an empty call log.
  virtual void reset() = 0;
  virtual SmartChargeState state() const = 0;
  virtual void setState(const SmartChargeState& state) = 0;
  // For "alloc", "initWithClientName:" and the client's four selectors.
  virtual void setBehaviour(const std::string& selector, const SelectorBehaviour& behaviour) = 0;
  // The latest 1024 calls since the last reset, oldest first.
  virtual std::vector<SmartChargeCall> calls() const = 0;
  // Waits until the selector has been called `count` times since the last reset; false on timeout.
  virtual bool waitForCalls(const std::string& selector, std::size_t count, std::chrono::milliseconds timeout) = 0;

 protected:
  ~Control() = default;
};

using ControlFunction = Control* (*)();

}  // namespace platform::powerui
