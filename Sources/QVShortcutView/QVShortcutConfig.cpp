/*
 * Starts a configuration with the localized default titles, held as plain strings that callers may
 * replace.
 */
#include "Sources/QVShortcutView/QVShortcutConfig.h"

#include "Sources/QVShortcutView/ModuleTexts.h"

namespace QVShortcutView {

QVShortcutConfig::QVShortcutConfig()
    : titleForEmpty(localized("Set shortcut keys")), titleForEmptyAndEditing(localized("Enter shortcut keys")) {}

}  // namespace QVShortcutView
