// The collection view, the filtering text fields and the scrolling label.
#include "Sources/QVCollectionView/QVCollectionView.h"
#include "Sources/QVScrollLabel/QVScrollLabel.h"
#include "Sources/QVTextField/QVTextField.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/quartzcore/CALayer.h"
#include "tools/gallery/Backdrop.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

using platform::CGRectMake;

// An item drawn as a coloured tile, framed in dark grey while selected.
class TileItem : public platform::NSCollectionViewItem {
 public:
  // The index is the item's place in its section and must not be negative, since it selects from
  // the colour array.
  explicit TileItem(platform::NSInteger index) : index_(index) {}
  void loadView() override {
    static const platform::CGColor colors[] = {
        platform::CGColorCreateSRGB(0.95, 0.35, 0.3, 1), platform::CGColorCreateSRGB(0.98, 0.7, 0.2, 1),
        platform::CGColorCreateSRGB(0.3, 0.75, 0.4, 1), platform::CGColorCreateSRGB(0.25, 0.55, 0.95, 1),
        platform::CGColorCreateSRGB(0.6, 0.4, 0.85, 1)};
    auto tile = std::make_shared<platform::NSView>();
    tile->setWantsLayer(true);
    // Five colours serve eleven tiles by wrapping round: items 0, 5 and 10 share the first colour,
    // item 4 takes the last.
    tile->layer()->setBackgroundColor(colors[index_ % 5]);
    tile->layer()->setCornerRadius(6);
    // Only the colour of the frame is fixed here. A layer's border width starts at 0, so nothing
    // shows until setSelected widens it.
    tile->layer()->setBorderColor(platform::CGColorCreateGenericGray(0.15, 1));
    setView(tile);
  }
  // The base class records the selection first; then the border goes to 3 points or back to 0, so
  // deselecting fully undoes the frame.
  void setSelected(bool selected) override {
    NSCollectionViewItem::setSelected(selected);
    view()->layer()->setBorderWidth(selected ? 3 : 0);
  }

 private:
  platform::NSInteger index_;
};

// The direction decides both the flow and what is shown of it: the vertical one gets a selection,
// the horizontal one a scroll offset. Handlers are assigned before reloadData, which needs them
// for the count and the tiles, and selecting or scrolling waits until the items are loaded.
Subject collection(platform::NSCollectionViewScrollDirection direction) {
  auto layout = std::make_shared<platform::NSCollectionViewFlowLayout>();
  layout->setScrollDirection(direction);
  layout->setSectionInset(platform::NSEdgeInsetsMake(10, 10, 10, 10));
  auto view = QVCollectionView::QVCollectionView::make(layout);
  view->setFrame(CGRectMake(0, 0, 190, 130));
  view->numberOfItemsHandler = [](auto&, long) { return 11; };
  view->itemHandler = [](auto&, const platform::NSIndexPath& path) { return std::make_shared<TileItem>(path.item); };
  view->layout();
  view->reloadData();
  if (direction == platform::NSCollectionViewScrollDirection::Vertical) {
    // The path is section 0, item 4; counting from zero, that is the fifth tile.
    view->collectionView()->selectItemsAtIndexPaths({{0, 4}});
  } else {
    view->scrollView()->contentView()->scrollToPoint({85, 0});
  }
  return backdrop(view, {210, 150});
}

Registration collectionEntry({
    "collection-view",
    "A vertical flow of eleven tiles with the fifth selected, and a horizontal flow scrolled sideways.",
    {{"vertical-selected", [] { return collection(platform::NSCollectionViewScrollDirection::Vertical); }},
     {"horizontal-scrolled", [] { return collection(platform::NSCollectionViewScrollDirection::Horizontal); }}},
});

// The plain and the secure field are set up by the same calls, so the class is a template
// parameter that callers must name; it cannot be deduced from the arguments.
template <class Field>
Subject field(const std::string& text, bool lineFeed, platform::CGFloat height) {
  auto made = Field::make(CGRectMake(0, 0, 200, height));
  made->setPlaceholderString("Digits only");
  // The C++ literal stands for the regular expression \d, a single digit. The sample texts consist
  // of digits alone, and the expression is assigned before the text.
  made->matchesRegexString = "\\d";
  made->setLineFeed(lineFeed);
  made->setStringValue(text);
  // The backdrop is 20 points larger each way: a field 30 high gets 50, the 44 high one gets 64.
  return backdrop(made, {220, height + 20});
}

Registration textFieldEntry({
    "text-field",
    "Filtering text fields with their line centred: empty with a placeholder, filled, with lineFeed on, secure.",
    {{"placeholder", [] { return field<QVTextField::QVTextField>("", false, 30); }},
     {"filled", [] { return field<QVTextField::QVTextField>("2026", false, 30); }},
     {"line-feed", [] { return field<QVTextField::QVTextField>("0123456789", true, 44); }},
     {"secure", [] { return field<QVTextField::QVSecureTextField>("4711", false, 30); }}},
});

// A label too narrow for its text, `seconds` into a hover (none: at rest).
Subject scrollLabel(std::optional<double> seconds) {
  auto label = QVScrollLabel::QVScrollLabel::make(CGRectMake(0, 0, 200, 24));
  label->setStringValue("A label far too narrow for all of this text, scrolling on hover");
  label->setTextColor(platform::NSColor::colorWithWhite(0.1, 1));
  label->layout();
  // An absent value means no hover at all, which differs from 0, a hover that has just begun.
  if (seconds) {
    label->mouseEntered(platform::NSEvent{});
    // Time is moved by hand, so the state 30 seconds in costs no waiting. If the shared clock is
    // not a ManualClock the cast gives null and the label is drawn as the hover starts.
    if (auto clock = std::dynamic_pointer_cast<platform::ManualClock>(platform::Clock::shared()))
      clock->advance(platform::durationFromSeconds(*seconds));
  }
  return backdrop(label, {220, 44});
}

Registration scrollLabelEntry({
    "scroll-label",
    "The scrolling label at rest (cut in the middle), halfway through a pass, and at the end of it.",
    {{"rest", [] { return scrollLabel(std::nullopt); }},
     {"mid-pass", [] { return scrollLabel(2.0); }},
     {"end", [] { return scrollLabel(30.0); }}},
});

}  // namespace

}  // namespace gallery
