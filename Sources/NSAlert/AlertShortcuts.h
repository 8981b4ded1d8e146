#pragma once
// One-call alerts: a warning alert with the title as its message, the message (when given) as its
// informative text, an accessory view, an optional checkbox and the buttons in order (none: the
// alert's own "OK"). The answer is the button's index, 0 to 2; other answers are no index.
//
// The handler forms show a sheet on the window, or run modally without one (the handler has run
// when they return); the handler runs only for an index. The returning forms run modally and give
// −1 for no index. The checkbox state is read when the alert ends.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSWindow.h"

namespace NSAlert {

using Window = std::shared_ptr<platform::NSWindow>;

// 1000, 1001 and 1002 are 0, 1 and 2; anything else none.
std::optional<long> buttonIndex(platform::NSModalResponse response);

void show(const Window& window, const std::string& title, const std::optional<std::string>& message,
          const platform::NSView::Ref& accessoryView, const std::vector<std::string>& buttons,
          std::function<void(long index)> handler);
void show(const Window& window, const std::string& title, const std::optional<std::string>& message,
          const platform::NSView::Ref& accessoryView, const std::string& checkbox,
          const std::vector<std::string>& buttons, std::function<void(long index, bool checked)> handler);
long show(const std::string& title, const std::optional<std::string>& message,
          const platform::NSView::Ref& accessoryView, const std::vector<std::string>& buttons);
std::pair<long, bool> show(const std::string& title, const std::optional<std::string>& message,
                           const platform::NSView::Ref& accessoryView, const std::string& checkbox,
                           const std::vector<std::string>& buttons);

}  // namespace NSAlert
