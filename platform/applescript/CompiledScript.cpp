/*
 * Turns a property list into a table of named handlers and answers calls from that table. Loading
 * passes each entry through handlerIn and gives up at the first form that does not match, so a
 * call can use a handler's fields without checking their shape again. execute takes the name and
 * arguments out of an event, and call looks up the handler and builds the reply or the error.
 * Placeholders are filled in at call time, so one loaded script serves calls with different
 * arguments.
 */
#include "platform/applescript/CompiledScript.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/foundation/Numeric.h"
#include "platform/foundation/PropertyList.h"

namespace platform {
namespace {

using Arguments = std::vector<NSAppleEventDescriptor::Ref>;

ScriptError notAScript() { return {errOSACantLoad, "The script could not be loaded."}; }

ScriptError notUnderstood(const std::string& message) {
  return {errAEEventNotHandled, "«script» doesn’t understand the “" + message + "” message."};
}

// Arrays are checked item by item to the bottom. Since every other kind is refused here, the
// default branch of descriptorOf meets nothing but numbers.
bool isScriptValue(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::String:
    case Value::Kind::Boolean:
    case Value::Kind::Integer:
    case Value::Kind::Unsigned:
    case Value::Kind::Real:
    case Value::Kind::Date:
      return true;
    case Value::Kind::Array:
      for (const auto& item : *value.array())
        if (!isScriptValue(item)) return false;
      return true;
    default:
      return false;
  }
}

// None for a real and for an integer beyond 32 bits. For 3000000000 the caller decides what that
// means: descriptorOf falls back to a real, while handlerIn and errorIn refuse the form.
std::optional<long> integerIn(const Value& value) {
  if (auto signedValue = value.integer()) return checkedCast<std::int32_t>(*signedValue);
  if (auto unsignedValue = value.unsignedInteger()) return checkedCast<std::int32_t>(*unsignedValue);
  return std::nullopt;
}

// Exactly two entries, with both keys found, leaves no room for an unknown key.
std::optional<ScriptError> errorIn(const Value& value) {
  const Value::Dict* form = value.dict();
  if (!form || form->size() != 2) return std::nullopt;
  const Value* number = value.find("number");
  const Value* message = value.find("message");
  auto code = number ? integerIn(*number) : std::nullopt;
  if (!code || !message || !message->string()) return std::nullopt;
  return ScriptError{static_cast<int>(*code), *message->string()};
}

std::optional<CompiledScript::Handler> handlerIn(const Value& value) {
  using Handler = CompiledScript::Handler;
  const Value::Dict* form = value.dict();
  if (!form || form->size() != 1) return std::nullopt;
  const auto& [kind, content] = *form->begin();
  if (kind == "return" && isScriptValue(content)) return Handler{Handler::Kind::Return, content, 0, {}};
  if (kind == "returnArgument") {
    auto position = integerIn(content);
    // Only the lower bound can be tested at load time; call compares the position with the number
    // of arguments it is given.
    if (!position || *position < 1) return std::nullopt;
    return Handler{Handler::Kind::ReturnArgument, {}, *position, {}};
  }
  if (kind == "error") {
    auto error = errorIn(content);
    if (!error) return std::nullopt;
    return Handler{Handler::Kind::Error, {}, 0, *error};
  }
  return std::nullopt;
}

// The argument as "{n}" shows it; none when it has no text form.
std::optional<std::string> argumentText(const NSAppleEventDescriptor& argument) {
  const DescType type = argument.descriptorType();
  if (type == typeUnicodeText) return argument.stringValue();
  if (type == typeSInt32) return std::to_string(argument.int32Value());
  if (type == typeBoolean) return argument.booleanValue() ? "true" : "false";
  if (type == typeIEEE64BitFloatingPoint) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double:
    // 0.1 gives "0.1" and 2.0 gives "2". That always fits in 64 characters.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, argument.doubleValue()).ptr;
    return std::string(buffer, end);
  }
  return std::nullopt;
}

// Makes a single pass and never rescans what it inserted. With the argument "{2}", the text "a
// {1}!" has open at 2 and close at 4, so the result is "a {2}!" even when a second argument
// exists.
std::string substituted(const std::string& text, const Arguments& arguments) {
  std::string result;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    // A brace pairs with the first closing one after it, so "{a {1}" is one placeholder from 0 to
    // 5, is no number, and is copied whole. With either brace missing, the loop ends and the rest
    // is appended unchanged below.
    const std::size_t close = open == std::string::npos ? open : text.find('}', open);
    if (close == std::string::npos) break;
    result.append(text, at, open - at);
    const std::string_view digits(text.data() + open + 1, close - open - 1);
    std::size_t position = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), position);
    // from_chars stops at the first character that is no digit, so "1x" parses as 1; requiring the
    // end pointer to reach the end of the digits rejects it. A number too large for size_t fails
    // through ec.
    const bool isNumber = !digits.empty() && parsed.ec == std::errc{} && parsed.ptr == digits.data() + digits.size();
    std::optional<std::string> replacement;
    if (isNumber && position >= 1 && position <= arguments.size()) replacement = argumentText(*arguments[position - 1]);
    result.append(replacement ? *replacement : text.substr(open, close - open + 1));
    at = close + 1;
  }
  result.append(text, at, std::string::npos);
  return result;
}

NSAppleEventDescriptor::Ref descriptorOf(const Value& value, const Arguments& arguments) {
  switch (value.kind()) {
    case Value::Kind::String:
      return NSAppleEventDescriptor::descriptorWithString(substituted(*value.string(), arguments));
    case Value::Kind::Boolean:
      return NSAppleEventDescriptor::descriptorWithBoolean(*value.boolean());
    case Value::Kind::Date:
      return NSAppleEventDescriptor::descriptorWithDate(*value.date());
    case Value::Kind::Array: {
      auto list = NSAppleEventDescriptor::listDescriptor();
      // Index 0 appends, as in Apple's descriptor lists, where positions count from 1; the items
      // keep their order.
      for (const auto& item : *value.array()) list->insertDescriptor(descriptorOf(item, arguments), 0);
      return list;
    }
    default:
      if (auto integer = integerIn(value)) return NSAppleEventDescriptor::descriptorWithInt32(static_cast<std::int32_t>(*integer));
      return NSAppleEventDescriptor::descriptorWithDouble(value.doubleValue());
  }
}

// A direct object that is no list counts as the only argument, and an event without one has no
// arguments.
Arguments argumentsOf(const NSAppleEventDescriptor& event) {
  auto direct = event.paramDescriptorForKeyword(keyDirectObject);
  if (!direct) return {};
  if (direct->isList()) return direct->items();
  return {direct};
}

}  // namespace

Value::Dict ScriptError::errorInfo() const {
  return {{NSAppleScriptErrorNumber, number}, {NSAppleScriptErrorMessage, message}};
}

std::variant<CompiledScript, ScriptError> CompiledScript::fromBytes(const Bytes& bytes) {
  if (bytes.size() > maxFileSize) return notAScript();
  auto file = PropertyList::parse(bytes);
  const Value::Dict* top = file ? file->dict() : nullptr;
  if (!top || top->size() != 2) return notAScript();
  const Value* version = file->find("QVScript");
  const Value* handlerForms = file->find("handlers");
  // integer() gives an optional, and an empty one differs from 1, so a version of another kind is
  // refused along with other numbers.
  if (!version || version->integer() != 1 || !handlerForms || !handlerForms->dict()) return notAScript();
  std::map<std::string, Handler> handlers;
  for (const auto& [name, form] : *handlerForms->dict()) {
    auto handler = handlerIn(form);
    if (!handler) return notAScript();
    handlers.emplace(name, std::move(*handler));
  }
  return CompiledScript(std::move(handlers));
}

std::variant<CompiledScript, ScriptError> CompiledScript::load(const std::string& hostPath) {
  std::ifstream file(hostPath, std::ios::binary);
  if (!file) return notAScript();
  Bytes bytes;
  char buffer[4096];
  // The last read usually comes up short and fails, yet still leaves bytes to keep. A file of 5000
  // bytes gives 4096, then a failed read with 904, then a read with a count of 0 that ends the
  // loop.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + file.gcount());
    // Tested after each block, so a huge file is dropped at most one block past the limit instead
    // of being read in full.
    if (bytes.size() > maxFileSize) return notAScript();
  }
  // A folder opens, but reads nothing.
  if (file.bad()) return notAScript();
  return fromBytes(bytes);
}

ScriptResult CompiledScript::execute(const NSAppleEventDescriptor* event) const {
  if (!event) return call("run", {});
  if (!event->isAppleEvent() || event->eventClass() != kASAppleScriptSuite || event->eventID() != kASSubroutineEvent)
    return {nullptr, notUnderstood(fourCharText(event->eventClass()).value_or("????") + "/" +
                                   fourCharText(event->eventID()).value_or("????"))};
  auto name = event->paramDescriptorForKeyword(keyASSubroutineName);
  auto text = name ? name->stringValue() : std::nullopt;
  // An event whose name is missing or has no text form is answered as an unknown message with an
  // empty name.
  if (!text) return {nullptr, notUnderstood("")};
  return call(*text, argumentsOf(*event));
}

ScriptResult CompiledScript::call(const std::string& name, const Arguments& arguments) const {
  auto found = handlers_.find(name);
  if (found == handlers_.end()) return {nullptr, notUnderstood(name)};
  const Handler& handler = found->second;
  switch (handler.kind) {
    case Handler::Kind::Return:
      return {descriptorOf(handler.value, arguments), std::nullopt};
    case Handler::Kind::ReturnArgument:
      if (handler.argument > static_cast<long>(arguments.size()))
        return {nullptr, ScriptError{errAENoSuchObject, "Can’t get item " + std::to_string(handler.argument) +
                                                            " of the arguments."}};
      // The caller's own descriptor goes back without conversion, so types that have no script
      // value pass through as well.
      return {arguments[static_cast<std::size_t>(handler.argument - 1)], std::nullopt};
    case Handler::Kind::Error:
      return {nullptr, ScriptError{handler.error.number, substituted(handler.error.message, arguments)}};
  }
  // No enumerator leads here; the return covers a kind outside the enum and gives the general
  // error with an empty message.
  return {nullptr, ScriptError{}};
}

}  // namespace platform
