/*
 * Answers read-only queries for a fixed table of system variables. A query's arguments are
 * checked, its name is looked up in the table, and the value comes from the facts file or, when
 * the root is "/", from the Linux function in the same row. The value is then turned into raw
 * bytes and copied out. The facts are asked for again at each lookup; nothing here keeps them
 * between calls.
 */
#include "platform/darwin/Sysctl.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/darwin/LinuxHardware.h"
#include "platform/foundation/Facts.h"
#include "platform/foundation/Numeric.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

enum class Kind { Text, Int32, Int64 };
using Answer = std::variant<std::string, std::int32_t, std::int64_t>;

// One row of the table; kind decides which facts are accepted, and linux must give an answer of
// the matching type, since its result is not checked against kind.
struct Variable {
  std::string_view name;
  Kind kind;
  std::function<std::optional<Answer>()> linux;
};

std::optional<Answer> orNone(std::optional<std::string> text) {
  if (!text) return std::nullopt;
  return Answer(std::move(*text));
}

const std::vector<Variable>& variables() {
  static const auto* known = new std::vector<Variable>{
      {"hw.model", Kind::Text, [] { return orNone(LinuxHardware::dmi("product_name")); }},
      {"machdep.cpu.brand_string", Kind::Text,
       [] { return orNone(LinuxHardware::cpuBrand(LinuxHardware::cpuinfo())); }},
      {"hw.physicalcpu", Kind::Int32,
       []() -> std::optional<Answer> {
         auto cores = LinuxHardware::physicalCores(LinuxHardware::cpuinfo());
         // An unknown core count makes the name fail with ENOENT instead of reporting 0 cores.
         if (!cores) return std::nullopt;
         return Answer(std::int32_t{*cores});
       }},
      {"hw.logicalcpu", Kind::Int32,
       [] { return std::optional<Answer>(std::int32_t{LinuxHardware::onlineProcessors()}); }},
      {"hw.ncpu", Kind::Int32,
       [] { return std::optional<Answer>(std::int32_t{LinuxHardware::configuredProcessors()}); }},
      {"hw.memsize", Kind::Int64,
       [] { return std::optional<Answer>(saturatingCast<std::int64_t>(LinuxHardware::physicalMemory())); }},
  };
  return *known;
}

// The fact as the variable's type; a value of another type counts as missing.
std::optional<Answer> fromFacts(const Variable& variable) {
  auto facts = PropertyList::readFile(Root::map(Facts::SysctlFacts));
  const Value* value = facts ? facts->find(std::string(variable.name)) : nullptr;
  if (!value) return std::nullopt;
  if (variable.kind == Kind::Text) {
    if (!value->string()) return std::nullopt;
    return Answer(*value->string());
  }
  std::optional<std::int64_t> integer = value->integer();
  // When the value also reads as unsigned, that reading replaces the signed one; if it does not
  // convert to int64, the fact counts as missing.
  if (auto unsignedInteger = value->unsignedInteger()) integer = checkedCast<std::int64_t>(*unsignedInteger);
  if (!integer) return std::nullopt;
  if (variable.kind == Kind::Int64) return Answer(*integer);
  // A number too large for an int32 variable counts as missing instead of being cut short:
  // 4294967297 would otherwise turn into 1.
  auto narrow = checkedCast<std::int32_t>(*integer);
  if (!narrow) return std::nullopt;
  return Answer(*narrow);
}

std::optional<Answer> answer(std::string_view name) {
  for (const auto& variable : variables()) {
    if (variable.name != name) continue;
    // A fact of the wrong type or range falls through to Linux here, exactly as an absent one
    // does.
    if (auto fact = fromFacts(variable)) return fact;
    if (Root::path() == "/") return variable.linux();
    return std::nullopt;
  }
  return std::nullopt;
}

std::string bytesOf(const Answer& value) {
  return std::visit(
      [](const auto& held) {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::string>) {
          // The extra byte is the NUL that c_str() guarantees, so "abc" is handed out as 4 bytes.
          return std::string(held.c_str(), held.size() + 1);
        } else {
          std::string bytes(sizeof held, '\0');
          std::memcpy(bytes.data(), &held, sizeof held);
          return bytes;
        }
      },
      value);
}

int failWith(int error) {
  errno = error;
  return -1;
}

}  // namespace

int sysctlbyname(const char* name, void* oldp, std::size_t* oldlenp, const void* newp, std::size_t newlen) {
  // Writing is refused before anything else is looked at, so an attempt with a null name still
  // gives EPERM.
  if (newp != nullptr || newlen != 0) return failWith(EPERM);
  if (name == nullptr || oldlenp == nullptr) return failWith(EINVAL);
  auto value = answer(name);
  if (!value) return failWith(ENOENT);
  const std::string bytes = bytesOf(*value);
  if (oldp != nullptr) {
    // A buffer that is too small leaves both it and *oldlenp untouched, so the caller must ask
    // with a null oldp to learn the size. A larger one is accepted: an int32 in an 8-byte buffer
    // sets *oldlenp to 4.
    if (*oldlenp < bytes.size()) return failWith(ENOMEM);
    std::memcpy(oldp, bytes.data(), bytes.size());
  }
  *oldlenp = bytes.size();
  return 0;
}

}  // namespace platform
