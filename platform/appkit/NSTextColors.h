#pragma once
// The text colours of the system catalog that depend on the appearance: the label colour of
// primary text, the secondary label colour of less important text, and the placeholder-text
// colour of hints and of text being entered.

#include "platform/appkit/NSColor.h"

namespace platform {

NSColor::Ref NSLabelColor();
NSColor::Ref NSSecondaryLabelColor();
NSColor::Ref NSPlaceholderTextColor();

}  // namespace platform
