/*
 * Holds both ends of the exchange with the script tool: answer runs the script, encode turns the
 * result into bytes, and decode reads those bytes back for the application. Failures to load, read
 * or write become script errors inside the message, while decode gives none for anything that does
 * not have the exact form.
 */
#include "platform/applescript/ScriptToolMessage.h"

#include "platform/applescript/DescriptorPropertyList.h"
#include "platform/foundation/Numeric.h"
#include "platform/foundation/PropertyList.h"

namespace platform::ScriptToolMessage {
namespace {

Bytes encoded(const Value& message) {
  return PropertyList::serialize(message, PropertyList::Format::Binary).value_or(Bytes{});
}

Bytes encodedError(const ScriptError& error) {
  return encoded(Value::Dict{{"error", Value::Dict{{"number", error.number}, {"message", error.message}}}});
}

// The size test together with the two lookups rules out extra keys. A number beyond int, such as
// 5000000000, is refused, not cut down.
std::optional<ScriptError> decodedError(const Value& form) {
  const Value* number = form.find("number");
  const Value* message = form.find("message");
  auto code = number && number->integer() ? checkedCast<int>(*number->integer()) : std::nullopt;
  if (!form.dict() || form.dict()->size() != 2 || !code || !message || !message->string()) return std::nullopt;
  return ScriptError{*code, *message->string()};
}

}  // namespace

ScriptResult answer(const std::string& hostPath, const Bytes& standardInput) {
  // The script is loaded before the input is looked at, so a bad script is reported even when the
  // event is unreadable too.
  auto loaded = CompiledScript::load(hostPath);
  if (auto* error = std::get_if<ScriptError>(&loaded)) return {nullptr, *error};
  const auto& script = std::get<CompiledScript>(loaded);
  if (standardInput.empty()) return script.execute(nullptr);
  auto event = DescriptorPropertyList::parse(standardInput);
  if (!event) return {nullptr, ScriptError{errOSAGeneralError, "The event could not be read."}};
  return script.execute(event.get());
}

Bytes encode(const ScriptResult& result) {
  if (result.error) return encodedError(*result.error);
  // A result with neither error nor reply takes the same path as a reply that has no property-list
  // form, so the receiver still gets a number and a message.
  auto reply = result.reply ? DescriptorPropertyList::propertyList(*result.reply) : std::nullopt;
  if (!reply) return encodedError({errOSAGeneralError, "The reply could not be written."});
  return encoded(Value::Dict{{"reply", std::move(*reply)}});
}

std::optional<ScriptResult> decode(const Bytes& standardOutput) {
  auto message = PropertyList::parse(standardOutput);
  const Value::Dict* form = message ? message->dict() : nullptr;
  // Exactly one key is allowed, so a message with both "reply" and "error" is refused and the
  // order of the lookups below does not matter.
  if (!form || form->size() != 1) return std::nullopt;
  if (const Value* reply = message->find("reply")) {
    auto descriptor = DescriptorPropertyList::descriptor(*reply);
    if (!descriptor) return std::nullopt;
    return ScriptResult{descriptor, std::nullopt};
  }
  if (const Value* error = message->find("error")) {
    auto decoded = decodedError(*error);
    if (!decoded) return std::nullopt;
    return ScriptResult{nullptr, decoded};
  }
  return std::nullopt;
}

}  // namespace platform::ScriptToolMessage
