#include "Sources/NSButton/ButtonInitializers.h"

// The initialisers are templates over the button class; instantiating them for the platform's
// class here checks the header on its own.
template std::shared_ptr<platform::NSButton> NSButton::makeButton<platform::NSButton>(const std::string&,
                                                                                      NSControl::ClickedHandler);
