#pragma once
// How a handler call is made: the script's file name, the arguments as descriptors, and the
// subroutine event that carries them to this process's script.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/applescript/NSAppleEventDescriptor.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace QVAppleScript {

// One argument of a handler call: any value, or a URL.
using Argument = std::variant<platform::Value, platform::URL>;
using Arguments = std::vector<Argument>;

// The name with ".scpt" appended unless it ends with it (case-sensitive).
std::string scriptFileName(const std::string& fileName);
// Whether the name names one item of a folder: not empty, ".", "..", and no "/" (or NUL) in it.
// Only such names are ever joined to a folder.
bool isSingleComponent(const std::string& name);

// Text, Boolean, real, other number (its low 32 bits, as a signed integer), date and file URL, in
// this order; none for anything else.
platform::NSAppleEventDescriptor::Ref argumentDescriptor(const Argument& argument);
// Class 'ascr', ID 'psbr', aimed at this process, the name under 'snam' and the arguments under
// '----' (argument i at position i + 1; kinds without a descriptor are left out). None without a
// name.
platform::NSAppleEventDescriptor::Ref makeAppleEvent(const std::optional<std::string>& funcName,
                                                     const std::optional<Arguments>& arguments);

}  // namespace QVAppleScript
