/*
 * Checks loading images from data, files, names and bundles, drawing into and from them, and
 * writing them out again. Most tests use one picture with a red row above a blue one, so a flipped
 * or misplaced result shows in the colour read back. Pixels are read with row 0 at the top, while
 * drawing coordinates start at the bottom unless the context is flipped. Between lockFocus and
 * unlockFocus an image with a size is the current drawing target, and unlocking turns the result
 * into its pixels.
 */
#include "platform/appkit/NSImage.h"

#include <gtest/gtest.h>

#include "platform/coregraphics/CGBitmapContext.h"
#include "platform/coregraphics/CGImageSource.h"
#include "platform/foundation/Bundle.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// The fields run red, green, blue, alpha, whereas twoRows packs alpha first: 0xFF0000FF there is
// opaque blue.
constexpr CGPixel clear{0, 0, 0, 0};
constexpr CGPixel red{255, 0, 0, 255};
constexpr CGPixel blue{0, 0, 255, 255};

// 2 × 2 pixels: red on the top row, blue on the bottom one.
CGImageRef twoRows() { return CGImage::withPremultipliedARGB(2, 2, {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF}); }

// Copies by range and not as a C string, so zero bytes inside a PNG survive.
std::string asText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class NSImageTest : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so the main bundle is let go while the
  // temporary root it was read from still exists.
  ~NSImageTest() override { Bundle::setMainForTesting(nullptr); }

  // The image drawn into a fresh bitmap of the size by `draw`.
  std::shared_ptr<CGBitmapContext> drawn(int width, int height, const std::function<void()>& draw, bool flipped = false) {
    auto bitmap = CGBitmapContext::create(width, height);
    if (flipped) {
      // Together the two calls map y to height - y, so with a height of 2, y = 0 lands on the top
      // edge. The flag passed to the graphics context tells drawing code about the flip.
      bitmap->translateCTM(0, height);
      bitmap->scaleCTM(1, -1);
    }
    ScopedGraphicsContext scope(NSGraphicsContext::graphicsContextWithCGContext(bitmap, flipped));
    draw();
    return bitmap;
  }

  testsupport::TemporaryRoot root;
};

TEST_F(NSImageTest, PNGDataMakesAnImageOfItsPixelSize) {
  auto image = NSImage::imageWithData(twoRows()->pngData());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), CGSizeMake(2, 2));
  ASSERT_EQ(image->representations().size(), 1u);
  EXPECT_EQ(image->representations()[0]->pixelsWide(), 2);
  EXPECT_EQ(image->representations()[0]->colorAtX(0, 1)->blueComponent(), 1);
  // Columns run from 0 to 1, so x = 2 is outside and gives a null colour.
  EXPECT_FALSE(image->representations()[0]->colorAtX(2, 0));
  EXPECT_FALSE(NSImage::imageWithData({'n', 'o', 'p', 'e'}));
}

TEST_F(NSImageTest, FilesLoadFromTheSimulatedMac) {
  root.writeFile("/Library/Images/two.png", asText(twoRows()->pngData()));
  root.writeFile("/Library/Images/broken.png", "not a png");
  EXPECT_TRUE(NSImage::imageWithContentsOfFile("/Library/Images/two.png"));
  EXPECT_FALSE(NSImage::imageWithContentsOfFile("/Library/Images/broken.png"));
  EXPECT_FALSE(NSImage::imageWithContentsOfFile("/Library/Images/missing.png"));
}

TEST_F(NSImageTest, NamedImagesComeFromTheRegistryThenTheMainBundle) {
  root.writeFile("/Applications/Sample.app/Contents/Info.plist", "<plist version=\"1.0\"><dict/></plist>");
  root.writeFile("/Applications/Sample.app/Contents/Resources/Mark.png", asText(twoRows()->pngData()));
  Bundle::setMainForTesting(Bundle::atPath("/Applications/Sample.app"));
  // The name is given without its extension, and the lookup still finds Mark.png in the bundle's
  // resources.
  auto fromBundle = NSImage::imageNamed("Mark");
  ASSERT_TRUE(fromBundle);
  EXPECT_EQ(fromBundle->name(), "Mark");
  // The first lookup registers the loaded image, so the second returns the same object.
  EXPECT_EQ(NSImage::imageNamed("Mark"), fromBundle);
  EXPECT_FALSE(NSImage::imageNamed("Nothing"));

  auto made = std::make_shared<NSImage>(CGSizeMake(3, 3));
  EXPECT_TRUE(made->setName("Made"));
  EXPECT_EQ(NSImage::imageNamed("Made"), made);
  // A name already held by another image is refused. Setting an empty name, as below, gives the
  // name up again.
  EXPECT_FALSE(std::make_shared<NSImage>()->setName("Made"));
  EXPECT_TRUE(made->setName(""));
  EXPECT_FALSE(NSImage::imageNamed("Made"));
  // The registry is shared beyond this test, so the name is released to keep later lookups of
  // "Mark" from finding this image.
  fromBundle->setName("");
}

TEST_F(NSImageTest, ACopyHasItsOwnPixelsAndFlags) {
  auto image = NSImage::imageWithCGImage(twoRows(), CGSizeMake(1, 1));
  image->setTemplate(true);
  auto copy = image->copy();
  EXPECT_TRUE(copy->isTemplate());
  EXPECT_EQ(copy->size(), CGSizeMake(1, 1));
  copy->lockFocus();
  NSColor::blueColor()->setFill();
  // The rectangle is in points: the copy is 1 × 1 point over 2 × 2 pixels, so this covers the
  // whole picture.
  NSRectFill(CGRectMake(0, 0, 1, 1));
  copy->unlockFocus();
  EXPECT_EQ(image->cgImage()->pixelAt(0, 0), red);
  EXPECT_EQ(copy->cgImage()->pixelAt(0, 0), blue);
}

TEST_F(NSImageTest, LockFocusDrawsOverTheImageAndUnlockMakesThatItsOnlyRepresentation) {
  auto image = NSImage::imageWithCGImage(twoRows(), CGSizeZero);
  auto previous = NSGraphicsContext::currentContext();
  image->lockFocus();
  ASSERT_TRUE(NSGraphicsContext::currentContext());
  NSColor::blueColor()->setFill();
  // SourceIn paints only where the target already has opacity. Blue at the top therefore proves
  // that lockFocus drew the old pixels first; on an empty canvas the result would be clear.
  NSRectFillUsingOperation(CGRectMake(0, 0, 2, 2), NSCompositingOperation::SourceIn);
  image->unlockFocus();
  EXPECT_EQ(NSGraphicsContext::currentContext(), previous);
  ASSERT_EQ(image->representations().size(), 1u);
  EXPECT_EQ(image->cgImage()->pixelAt(0, 0), blue);
  EXPECT_EQ(image->cgImage()->pixelAt(1, 1), blue);

  auto empty = std::make_shared<NSImage>();
  // With no size there is nothing to draw on, so lockFocus leaves the current context alone, and
  // the matching unlockFocus must do no harm either.
  empty->lockFocus();
  EXPECT_EQ(NSGraphicsContext::currentContext(), previous);
  empty->unlockFocus();
  EXPECT_FALSE(empty->isValid());
}

TEST_F(NSImageTest, LockFocusFlippedDrawsFromTheTop) {
  auto image = std::make_shared<NSImage>(CGSizeMake(4, 4));
  image->lockFocusFlipped(true);
  EXPECT_TRUE(NSGraphicsContext::currentContext()->isFlipped());
  NSColor::redColor()->setFill();
  // In flipped coordinates y from 0 to 1 is the top row, so row 0 turns red and row 3 stays clear.
  NSRectFill(CGRectMake(0, 0, 4, 1));
  image->unlockFocus();
  EXPECT_EQ(image->cgImage()->pixelAt(0, 0), red);
  EXPECT_EQ(image->cgImage()->pixelAt(0, 3), clear);
}

TEST_F(NSImageTest, DrawingFromARectangleIntoARectangle) {
  auto image = NSImage::imageWithCGImage(twoRows(), CGSizeMake(2, 2));
  // The bottom half of the image (y from the bottom in image points) into the whole bitmap.
  auto bitmap = drawn(4, 4, [&] {
    // Interpolation is off because smoothing while enlarging could blend colours at the edges, and
    // the checks compare exact pixels.
    NSGraphicsContext::currentContext()->setImageInterpolation(NSImageInterpolation::None);
    image->drawInRect(CGRectMake(0, 0, 4, 4), CGRectMake(0, 0, 2, 1), NSCompositingOperation::SourceOver, 1);
  });
  EXPECT_EQ(bitmap->pixelAt(0, 0), blue);
  EXPECT_EQ(bitmap->pixelAt(3, 3), blue);

  // An empty source rectangle means the whole image.
  auto half = drawn(2, 2, [&] { image->drawAtPoint(CGPointZero, CGRectZero, NSCompositingOperation::SourceOver, 0.5); });
  // Half of 255 rounds to an alpha of 128, while red still reads 255 because pixelAt gives colour
  // that is not multiplied by alpha.
  EXPECT_EQ(half->pixelAt(0, 0), (CGPixel{255, 0, 0, 128}));
}

TEST_F(NSImageTest, RespectingFlippedKeepsTheImageUprightInFlippedContexts) {
  auto image = NSImage::imageWithCGImage(twoRows(), CGSizeMake(2, 2));
  struct Case {
    bool respectFlipped;
    CGPixel top;
  };
  // Row 0 of the bitmap is the top. Respecting the flip keeps the red row there; ignoring it turns
  // the picture upside down and brings blue to the top.
  for (const Case& c : {Case{true, red}, Case{false, blue}}) {
    auto bitmap = drawn(2, 2, [&] {
      image->drawInRect(CGRectMake(0, 0, 2, 2), CGRectZero, NSCompositingOperation::SourceOver, 1, c.respectFlipped);
    }, true);
    EXPECT_EQ(bitmap->pixelAt(0, 0), c.top) << c.respectFlipped;
  }
}

TEST_F(NSImageTest, TheTIFFRepresentationReadsBackThroughAnImageSource) {
  // The image is 1 × 1 point but holds 2 × 2 pixels, and the TIFF must keep them all: the checks
  // read column 1, which a 1 × 1 export would not have.
  auto image = NSImage::imageWithCGImage(twoRows(), CGSizeMake(1, 1));
  auto tiff = image->TIFFRepresentation();
  ASSERT_TRUE(tiff);
  auto read = CGImageSourceCreateImageAtIndex(CGImageSourceCreateWithData(*tiff), 0);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->pixelAt(1, 0), red);
  EXPECT_EQ(read->pixelAt(1, 1), blue);
  // A size alone gives no pixels, so there is nothing to write and the result is empty.
  EXPECT_FALSE(std::make_shared<NSImage>(CGSizeMake(5, 5))->TIFFRepresentation());
}

TEST_F(NSImageTest, AnIconKeepsItsTypeAndHasNoPixels) {
  NSImage icon(CGSizeMake(32, 32), "public.folder");
  EXPECT_EQ(icon.iconType(), "public.folder");
  EXPECT_FALSE(icon.isValid());
  EXPECT_FALSE(icon.cgImage());
}

class ModuleImage : public NSImageTest {
 protected:
  // The base fixture is built first, so root is ready here. The bundle is opened after its files
  // have been written.
  ModuleImage() {
    root.writeFile("/Applications/Sample.app/Contents/Resources/QVCategoryKit_QVHud.bundle/success_white@2x.png",
                   asText(twoRows()->pngData()));
    root.writeFile("/Applications/Sample.app/Contents/Resources/QVCategoryKit_QVHud.bundle/broken.png", "garbage");
    bundle = Bundle::atPath("/Applications/Sample.app/Contents/Resources/QVCategoryKit_QVHud.bundle");
  }
  std::shared_ptr<Bundle> bundle;
};

TEST_F(ModuleImage, AFileOfTheBundleLoadsByItsFullName) {
  auto image = moduleImage(*bundle, "success_white@2x.png");
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->isValid());
  // The @2x in the name does not halve the size: 2 × 2 pixels stay 2 × 2 points.
  EXPECT_EQ(image->size(), CGSizeMake(2, 2));
}

TEST_F(ModuleImage, AMissingOrUndecodableFileGivesANewEmptyImage) {
  // The last name lacks its extension and is not completed, unlike in imageNamed. Callers get an
  // empty image in these cases, never null, so they must test isValid.
  for (const char* name : {"missing.png", "broken.png", "success_white@2x"}) {
    auto image = moduleImage(*bundle, name);
    ASSERT_TRUE(image) << name;
    EXPECT_FALSE(image->isValid()) << name;
    EXPECT_EQ(image->size(), CGSizeZero) << name;
  }
  // Each failed load makes its own object, so changing one empty image cannot affect another
  // caller's.
  EXPECT_NE(moduleImage(*bundle, "missing.png"), moduleImage(*bundle, "missing.png"));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(NSBitmapImageRepTest, EveryContextOfARepresentationDrawsInItsPoints) {
  auto rep = NSBitmapImageRep::withPixelsWide(4, 4);
  ASSERT_TRUE(rep);
  rep->setSize(CGSizeMake(2, 2));
  // The second pass guards against scaling that adds up. Four pixels over two points is a factor
  // of 2; applied twice it would be 4, and the fill would reach pixel (2, 1), which must stay
  // clear.
  for (int pass = 0; pass < 2; ++pass) {
    ScopedGraphicsContext scope(NSGraphicsContext::graphicsContextWithBitmapImageRep(rep));
    NSColor::redColor()->setFill();
    NSRectFill(CGRectMake(0, 0, 1, 1));  // one point: the bottom-left 2 × 2 pixels
  }
  EXPECT_EQ(rep->colorAtX(1, 2)->redComponent(), 1);
  EXPECT_EQ(rep->colorAtX(2, 1)->alphaComponent(), 0);
  EXPECT_FALSE(NSBitmapImageRep::withPixelsWide(0, 4));
  auto png = rep->representationUsingType(NSBitmapImageFileType::PNG);
  ASSERT_TRUE(png);
  EXPECT_EQ(NSBitmapImageRep::imageRepWithData(*png)->pixelsWide(), 4);
  EXPECT_FALSE(rep->representationUsingType(NSBitmapImageFileType::JPEG));
}

}  // namespace
}  // namespace platform
