/*
 * Turns JSON text into a Value in one pass and keeps no document in between. nlohmann's parser
 * sends its events to the builder: a scalar goes straight to add, the start of a container pushes
 * it on a stack, and its end pops it and adds it to the container around it. A handler that
 * returns false ends the parse, and the message left in error_ becomes the Error. A fresh builder
 * serves one read, since its result is moved out.
 */
#include "platform/foundation/JSONReader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace platform::JSONReader {
namespace {

using json = nlohmann::json;

// Builds the Value straight from nlohmann's event parser, which is iterative: no
// intermediate document, and nesting past the limit stops the parse at once.
class ValueBuilder {
 public:
  bool null() { return add(Value()); }
  bool boolean(bool value) { return add(Value(value)); }
  // nlohmann reports only negative integers here.
  bool number_integer(json::number_integer_t value) { return add(Value(value)); }
  // 9223372036854775807 still becomes an Integer; 9223372036854775808 is one past int64 and
  // becomes Unsigned.
  bool number_unsigned(json::number_unsigned_t value) {
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return add(Value(static_cast<std::int64_t>(value)));
    return add(Value(value));
  }
  // Integers too large for 64 bits arrive here too, as nlohmann falls back to a double for them.
  bool number_float(json::number_float_t value, const json::string_t&) { return add(Value(value)); }
  bool string(json::string_t& value) { return add(Value(std::move(value))); }
  bool binary(json::binary_t&) { return false; }  // JSON text has no binary values
  bool start_object(std::size_t) { return open(Value::Dict{}); }
  bool key(json::string_t& key) {
    keys_.push_back(std::move(key));
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Value::Array{}); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const json::exception& error) {
    error_ = error.what();
    return false;
  }

  Value takeResult() { return std::move(result_); }
  const std::string& error() const { return error_; }

 private:
  bool open(Value container) {
    // Tested before the push, so exactly maxNestingDepth containers may be open at once and the
    // next one is refused.
    if (open_.size() == Value::maxNestingDepth) {
      error_ = "JSON text nested deeper than " + std::to_string(Value::maxNestingDepth) + " levels";
      return false;
    }
    open_.push_back(std::move(container));
    return true;
  }

  bool close() {
    // Popped before add runs, so that open_.back() is then the parent, or the stack is empty and
    // the value is the result.
    Value finished = std::move(open_.back());
    open_.pop_back();
    return add(std::move(finished));
  }

  bool add(Value value) {
    if (open_.empty()) {
      result_ = std::move(value);
    } else if (auto array = open_.back().array()) {
      array->push_back(std::move(value));
    } else {
      // In {"a":{"b":1}} the keys wait as a, b; the 1 takes b, and the finished inner dictionary
      // then takes a.
      open_.back().dict()->insert_or_assign(std::move(keys_.back()), std::move(value));  // the last duplicate wins
      keys_.pop_back();
    }
    return true;
  }

  std::vector<Value> open_;  // the containers being filled, innermost last
  std::vector<std::string> keys_;  // the pending key of every open dictionary
  Value result_;
  std::string error_;
};

}  // namespace

std::variant<Value, Error> read(std::string_view text) {
  ValueBuilder builder;
  if (!json::sax_parse(text, &builder)) return Error{builder.error()};
  return builder.takeResult();
}

std::variant<Value, Error> readWithoutFragments(std::string_view text) {
  auto result = read(text);
  auto* value = std::get_if<Value>(&result);
  if (value && !value->array() && !value->dict())
    return Error{"JSON text did not start with array or object and option to allow fragments not set."};
  return result;
}

}  // namespace platform::JSONReader
