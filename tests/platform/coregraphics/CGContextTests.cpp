/*
 * Checks the recording context, which rasterises nothing: drawing calls append operations to a
 * list and update a current graphics state. State changes are recorded with the values they result
 * in, so an operation can be read without adding up earlier ones. Saved states and transparency
 * layers nest, and a closing call undoes only its own kind.
 */
#include "platform/coregraphics/CGContext.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CGContextTest, RecordsOperationsWithTheStateTheyResolvedTo) {
  auto context = CGContext::recording(CGSizeMake(100, 50));
  context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
  context->translateCTM(10, 5);
  context->scaleCTM(2, 2);
  context->fillRect(CGRectMake(0, 0, 4, 4));
  const auto& operations = context->operations();
  ASSERT_EQ(operations.size(), 4u);
  EXPECT_EQ(std::get<cgop::SetFillColor>(operations[0]).color, CGColorCreateSRGB(1, 0, 0, 1));
  // Holds the combined matrix and not just the scaling step. The later scale acts on points first,
  // so the translation stays 10, 5.
  EXPECT_EQ(std::get<cgop::SetCTM>(operations[2]).ctm, (CGAffineTransform{2, 0, 0, 2, 10, 5}));
  const auto& fill = std::get<cgop::DrawPath>(operations[3]);
  EXPECT_EQ(fill.mode, CGPathDrawingMode::fill);
  // The path keeps its user-space coordinates; the transform is not worked into them.
  EXPECT_EQ(fill.path.boundingBox(), CGRectMake(0, 0, 4, 4));
  // 4 × 2 + 10 = 18 and 4 × 2 + 5 = 13.
  EXPECT_EQ(CGPointApplyAffineTransform({4, 4}, context->getCTM()), (CGPoint{18, 13}));
}

TEST(CGContextTest, RestoringPutsTheSavedStateBackAndAnUnmatchedRestoreIsIgnored) {
  auto context = CGContext::recording();
  context->setLineWidth(3);
  context->saveGState();
  context->setLineWidth(7);
  context->translateCTM(5, 5);
  context->restoreGState();
  EXPECT_EQ(context->gstate().lineWidth, 3);
  EXPECT_EQ(context->getCTM(), CGAffineTransformIdentity);
  const auto recorded = context->operations().size();
  // The only save has been used up and no layer is open, so neither call may record anything.
  context->restoreGState();
  context->endTransparencyLayer();
  EXPECT_EQ(context->operations().size(), recorded);
}

TEST(CGContextTest, ARestoreDoesNotEndATransparencyLayer) {
  auto context = CGContext::recording();
  context->setAlpha(0.5);
  context->beginTransparencyLayer();
  // The layer will be composited at 0.5 as a whole, so drawing inside it starts again at full
  // alpha.
  EXPECT_EQ(context->gstate().alpha, 1);
  // The innermost open entry is a layer and not a saved state, so this changes nothing.
  context->restoreGState();
  EXPECT_EQ(context->gstate().alpha, 1);
  context->endTransparencyLayer();
  EXPECT_EQ(context->gstate().alpha, 0.5);
}

TEST(CGContextTest, TheClipBoxIsInUserSpace) {
  auto context = CGContext::recording(CGSizeMake(100, 80));
  EXPECT_EQ(context->getClipBoundingBox(), CGRectMake(0, 0, 100, 80));
  context->translateCTM(10, 10);
  context->clipToRect(CGRectMake(0, 0, 20, 30));
  context->clipToRect(CGRectMake(10, 0, 50, 10));
  // The clips intersect: x from 10 to 20 and y from 0 to 10, in the translated space.
  EXPECT_EQ(context->getClipBoundingBox(), CGRectMake(10, 0, 10, 10));
  context->scaleCTM(2, 2);
  // The clip itself has not moved; doubling the scale halves its user-space numbers.
  EXPECT_EQ(context->getClipBoundingBox(), CGRectMake(5, 0, 5, 5));
}

TEST(CGContextTest, EmptyTextAndMissingImagesAreNotRecorded) {
  auto context = CGContext::recording();
  context->drawText("", CGTextStyle{}, CGColorBlack, CGRectMake(0, 0, 10, 10));
  context->drawImage(CGRectMake(0, 0, 10, 10), nullptr);
  EXPECT_TRUE(context->operations().empty());
}

}  // namespace
}  // namespace platform
