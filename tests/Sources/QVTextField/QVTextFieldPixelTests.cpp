#include <gtest/gtest.h>

#include "Sources/QVTextField/QVTextField.h"
#include "platform/appkit/Snapshot.h"
#include "platform/appkit/TextMeasurer.h"

// fontconfig keeps its caches where LeakSanitizer does not look, so the blocks that pango's
// first layout makes it allocate look lost at exit; they live as long as the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

TEST(QVTextFieldPixels, TheTextsInkLiesInsideTheCentredDrawingRectangle) {
  platform::ScopedTextMeasurer fonts(std::make_shared<platform::PangoTextMeasurer>());
  auto field = QVTextField::QVTextField::make(platform::CGRectMake(0, 0, 200, 60));
  field->setStringValue("Hg 2026");
  platform::CGRect line = field->cell()->drawingRectForBounds(field->bounds());
  ASSERT_LT(line.size.height, 40) << "centred, not the whole field";
  auto image = platform::Snapshot::image(*field, 1);
  ASSERT_NE(image, nullptr);
  int inkRows = 0;
  for (int row = 2; row < 58; ++row)
    for (int column = 4; column < 196; ++column) {
      auto pixel = image->pixelAt(column, row);
      if (pixel.red > 128) continue;  // the white background
      ++inkRows;
      double y = 60 - row - 0.5;  // the field is not flipped: rows count from its top
      EXPECT_GE(y, line.origin.y) << "row " << row;
      EXPECT_LE(y, line.origin.y + line.size.height) << "row " << row;
      break;
    }
  EXPECT_GT(inkRows, 5) << "the text was drawn";
}

}  // namespace
