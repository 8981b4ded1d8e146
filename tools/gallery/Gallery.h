#pragma once
// The gallery: every control and window that draws, in its main states, rendered offscreen. Each
// entry registers itself (one registration object per entries file) with a name and its states;
// a state makes what is to be drawn, a view or a window, at the moment of drawing.

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/appkit/NSView.h"
#include "platform/appkit/NSWindow.h"

namespace gallery {

using Subject = std::variant<platform::NSView::Ref, platform::NSWindow::Ref>;

struct State {
  std::string name;
  std::function<Subject()> make;
};

struct Entry {
  std::string name;
  std::string description;
  std::vector<State> states;
};

std::vector<Entry>& entries();

struct Registration {
  explicit Registration(Entry entry) { entries().push_back(std::move(entry)); }
};

// Renders every state of every entry at `scale` into `folder` as "<entry>-<state>.png", with an
// index.html showing them all. Returns the names of the states that did not render (made nothing,
// threw, drew nothing or could not be written); those are left out of the page.
std::vector<std::string> render(const std::string& folder, platform::CGFloat scale);

}  // namespace gallery
