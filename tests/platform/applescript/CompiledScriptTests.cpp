// The script runner: the file form, handlers, arguments and errors; NSAppleScript in-process.

#include "platform/applescript/CompiledScript.h"

#include <gtest/gtest.h>

#include "platform/applescript/NSAppleScript.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/CompiledScriptFile.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

using Descriptor = NSAppleEventDescriptor;
using testsupport::returning;

// Reads the result unchecked, so the value must be one that a property list can hold.
Bytes binary(const Value& value) { return *PropertyList::serialize(value, PropertyList::Format::Binary); }

// Goes through bytes and the real loader, so scripts built in a test meet the same checks as those
// read from a file. If loading fails, the expectation records it and std::get then throws, which
// ends the test.
CompiledScript script(const Value::Dict& handlers) {
  auto loaded = CompiledScript::fromBytes(binary(Value::Dict{{"QVScript", 1}, {"handlers", handlers}}));
  EXPECT_TRUE(std::holds_alternative<CompiledScript>(loaded));
  return std::get<CompiledScript>(std::move(loaded));
}

// Builds the event that calls a handler by name, with the arguments as a list in the direct
// object. Inserting at position 0 appends, so they keep their order.
Descriptor::Ref call(const std::string& name, std::vector<Descriptor::Ref> arguments) {
  auto event = Descriptor::appleEventWithEventClass(kASAppleScriptSuite, kASSubroutineEvent, nullptr,
                                                   kAutoGenerateReturnID, kAnyTransactionID);
  event->setParamDescriptor(Descriptor::descriptorWithString(name), keyASSubroutineName);
  auto list = Descriptor::listDescriptor();
  for (const auto& argument : arguments) list->insertDescriptor(argument, 0);
  event->setParamDescriptor(list, keyDirectObject);
  return event;
}

TEST(CompiledScript, AnythingButTheScriptFormFailsToLoad) {
  // A valid handler table, so that a file using it fails for the one defect its label names and
  // not for its handlers.
  const Value handlers = Value::Dict{{"a", returning(1)}};
  const std::pair<const char*, Bytes> files[] = {
      {"empty", {}},
      {"text", {'h', 'i'}},
      {"an array", binary(Value::Array{})},
      {"version 2", binary(Value::Dict{{"QVScript", 2}, {"handlers", handlers}})},
      {"a Boolean version", binary(Value::Dict{{"QVScript", true}, {"handlers", handlers}})},
      {"no handlers", binary(Value::Dict{{"QVScript", 1}})},
      {"an extra key", binary(Value::Dict{{"QVScript", 1}, {"handlers", handlers}, {"x", 1}})},
      {"two forms in one handler",
       binary(Value::Dict{{"QVScript", 1},
                          {"handlers", Value::Dict{{"a", Value::Dict{{"return", 1}, {"returnArgument", 1}}}}}})},
      {"data returned", binary(Value::Dict{{"QVScript", 1}, {"handlers", Value::Dict{{"a", returning(Bytes{1})}}}})},
      {"argument 0",
       binary(Value::Dict{{"QVScript", 1}, {"handlers", Value::Dict{{"a", Value::Dict{{"returnArgument", 0}}}}}})},
      {"an error without a message",
       binary(Value::Dict{{"QVScript", 1},
                          {"handlers", Value::Dict{{"a", Value::Dict{{"error", Value::Dict{{"number", 5}}}}}}}})},
  };
  for (const auto& [name, bytes] : files) {
    auto loaded = CompiledScript::fromBytes(bytes);
    // Must be fatal: std::get on a script that did load would throw before the label was printed.
    ASSERT_TRUE(std::holds_alternative<ScriptError>(loaded)) << name;
    EXPECT_EQ(std::get<ScriptError>(loaded).number, -2702) << name;
  }
}

TEST(CompiledScript, HandlersReturnValuesArgumentsAndErrors) {
  // Placeholders count from one. Those without a matching argument, such as {9} when three are
  // given, and those that hold no number stay in the text as written.
  auto loaded = script({
      {"greet", returning("Hello {1}, {2} and {3}; {9} {x} {}")},
      {"values", returning(Value::Array{true, 7, 2.5, std::int64_t{1} << 40})},
      {"second", Value::Dict{{"returnArgument", 2}}},
      {"fail", Value::Dict{{"error", Value::Dict{{"number", 42}, {"message", "no {1}"}}}}},
  });
  // The temporary event lives until the end of the full expression, so the raw pointer stays valid
  // while execute runs.
  auto greeting = loaded.execute(call("greet", {Descriptor::descriptorWithString("Ann"),
                                                Descriptor::descriptorWithInt32(7),
                                                Descriptor::descriptorWithBoolean(false)})
                                     .get());
  ASSERT_TRUE(greeting.reply);
  EXPECT_EQ(greeting.reply->stringValue(), "Hello Ann, 7 and false; {9} {x} {}");

  auto values = loaded.execute(call("values", {}).get()).reply;
  ASSERT_TRUE(values && values->isList());
  EXPECT_EQ(values->descriptorAtIndex(1)->descriptorType(), typeBoolean);
  EXPECT_EQ(values->descriptorAtIndex(2)->descriptorType(), typeSInt32);
  EXPECT_EQ(values->descriptorAtIndex(3)->doubleValue(), 2.5);
  // The fourth value is 2 to the power 40, too large for a 32-bit integer, so it comes back as a
  // double, which still holds it exactly.
  EXPECT_EQ(values->descriptorAtIndex(4)->descriptorType(), typeIEEE64BitFloatingPoint) << "past 32 bits";

  auto argument = Descriptor::descriptorWithDouble(0.25);
  // The argument comes back with its type and value unchanged, not converted to text.
  auto second = loaded.execute(call("second", {Descriptor::descriptorWithInt32(1), argument}).get());
  EXPECT_TRUE(sameDescriptor(second.reply, argument));
  // One argument is passed where the handler wants the second. That is an error of the call, so
  // loading the script did not report it.
  auto missing = loaded.execute(call("second", {Descriptor::descriptorWithInt32(1)}).get());
  EXPECT_EQ(missing.error, (ScriptError{-1728, "Can’t get item 2 of the arguments."}));

  auto failed = loaded.execute(call("fail", {Descriptor::descriptorWithString("luck")}).get());
  EXPECT_FALSE(failed.reply);
  // Placeholders are filled in error messages too: "no {1}" with "luck" gives "no luck".
  EXPECT_EQ(failed.error, (ScriptError{42, "no luck"}));
}

TEST(CompiledScript, UnknownHandlersOtherEventsAndRun) {
  auto loaded = script({{"run", returning("ran")}});
  // Without an event, the handler named "run" is executed.
  EXPECT_EQ(loaded.execute(nullptr).reply->stringValue(), "ran");
  EXPECT_EQ(loaded.execute(call("other", {}).get()).error,
            (ScriptError{-1708, "«script» doesn’t understand the “other” message."}));
  // This event is no handler call by name. It is refused with the same number as an unknown
  // handler and does not fall back to "run".
  auto open = Descriptor::appleEventWithEventClass(fourCharCode("aevt"), fourCharCode("odoc"), nullptr, 0, 0);
  EXPECT_EQ(loaded.execute(open.get()).error->number, -1708);
  EXPECT_EQ(script({}).execute(nullptr).error->number, -1708) << "no run handler";
  auto unnamed = call("x", {});
  // Setting a parameter to null takes it out, which leaves a handler call without a name.
  unnamed->setParamDescriptor(nullptr, keyASSubroutineName);
  EXPECT_EQ(loaded.execute(unnamed.get()).error->number, -1708);
}

TEST(NSAppleScript, LoadsFromAFileURLUnderTheRootAndReportsErrorInformation) {
  testsupport::TemporaryRoot root;
  // Written through the host path of the temporary root, then loaded below by its path inside that
  // root.
  ASSERT_TRUE(testsupport::writeCompiledScript(
      root.host("/Scripts/a.scpt"),
      {{"run", returning("ran")}, {"fail", Value::Dict{{"error", Value::Dict{{"number", -10}, {"message", "m"}}}}}}));
  Value::Dict errorInfo;
  auto loaded = NSAppleScript::initWithContentsOfURL(URL::fileURLWithPath("/Scripts/a.scpt"), &errorInfo);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->executeAndReturnError(&errorInfo)->stringValue(), "ran");
  // The dictionary has been passed to a load and a run by now; success must leave it empty.
  EXPECT_TRUE(errorInfo.empty());
  // A script error gives a null result and fills the dictionary with its number and message.
  EXPECT_FALSE(loaded->executeAppleEvent(*call("fail", {}), &errorInfo));
  EXPECT_EQ(errorInfo, (Value::Dict{{"NSAppleScriptErrorNumber", -10}, {"NSAppleScriptErrorMessage", "m"}}));

  root.writeFile("/Scripts/b.scpt", "not a script");
  for (const char* path : {"/Scripts/missing.scpt", "/Scripts/b.scpt", "/Scripts"}) {
    // Cleared on each round, so the number found afterwards comes from this path. A missing file,
    // a text file and a directory all give -2702.
    errorInfo.clear();
    EXPECT_FALSE(NSAppleScript::initWithContentsOfURL(URL::fileURLWithPath(path), &errorInfo)) << path;
    EXPECT_EQ(errorInfo.at("NSAppleScriptErrorNumber"), -2702) << path;
  }
}

}  // namespace
}  // namespace platform
