#include <gtest/gtest.h>

#include "Sources/QVScrollLabel/QVScrollLabel.h"
#include "platform/appkit/Snapshot.h"
#include "platform/appkit/TextMeasurer.h"
#include "platform/appkit/UIDriver.h"

// fontconfig keeps its caches where LeakSanitizer does not look, so the blocks that pango's
// first layout makes it allocate look lost at exit; they live as long as the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

TEST(QVScrollLabelPixels, TheTextMovesAtTheSpeedWhileScrolling) {
  platform::UIDriver driver;
  platform::ScopedTextMeasurer fonts(std::make_shared<platform::PangoTextMeasurer>());
  auto label = QVScrollLabel::QVScrollLabel::make(platform::CGRectMake(0, 0, 200, 24));
  label->setStringValue("A label far too narrow for all of this text, scrolling on hover");
  label->setTextColor(platform::NSColor::blackColor());
  label->layout();
  ASSERT_GT(label->textSize.width, 260) << "more than 50 points to scroll";
  label->mouseEntered(platform::NSEvent{});
  auto first = platform::Snapshot::image(*label, 2);
  driver.advance(platform::durationFromSeconds(1.25));  // 50 points at 40 a second: 100 pixels
  auto later = platform::Snapshot::image(*label, 2);
  ASSERT_TRUE(first && later);
  int compared = 0;
  for (int row = 0; row < later->height(); ++row)
    for (int column = 0; column + 100 < later->width(); ++column) {
      auto before = first->pixelAt(column + 100, row);
      auto now = later->pixelAt(column, row);
      if (before.alpha == 0 || now.alpha == 0) continue;  // where both show text
      ++compared;
      EXPECT_EQ(now, before) << column << ", " << row;
      if (now != before) return;
    }
  EXPECT_GT(compared, 200);
}

}  // namespace
