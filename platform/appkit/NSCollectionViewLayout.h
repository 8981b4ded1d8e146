#pragma once
// Collection view layouts. A layout is asked to prepare itself for a collection view (at every
// reload and layout pass) and then answers where each item and supplementary view goes and how
// large the document is.
//
// NSCollectionViewFlowLayout lays each section out in lines: its header, the section inset, the
// items in lines (left to right and then down when vertical, top to bottom and then right when
// horizontal) separated by the inter-item and line spacings, then its footer. Each metric comes from
// the collection view's delegate when it is a flow-layout delegate, else from the layout's own
// properties. NSCollectionViewGridLayout keeps its properties only and places nothing.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/appkit/NSEdgeInsets.h"
#include "platform/appkit/NSIndexPath.h"
#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/Object.h"

namespace platform {

class NSCollectionView;

inline constexpr const char* NSCollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* NSCollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

class NSCollectionViewLayout : public Object {
 public:
  using Ref = std::shared_ptr<NSCollectionViewLayout>;

  virtual void prepareLayout(NSCollectionView& /*collectionView*/) {}
  virtual CGSize collectionViewContentSize() const { return CGSizeZero; }
  // None where the layout places nothing.
  virtual std::optional<CGRect> frameForItem(const NSIndexPath& /*indexPath*/) const { return std::nullopt; }
  virtual std::optional<CGRect> frameForSupplementaryView(const std::string& /*kind*/,
                                                          const NSIndexPath& /*indexPath*/) const {
    return std::nullopt;
  }
  std::string className() const override { return "NSCollectionViewLayout"; }
};

enum class NSCollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

class NSCollectionViewFlowLayout : public NSCollectionViewLayout {
 public:
  using Ref = std::shared_ptr<NSCollectionViewFlowLayout>;

  CGSize itemSize() const { return itemSize_; }
  void setItemSize(CGSize size) { itemSize_ = size; }
  NSEdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(NSEdgeInsets inset) { sectionInset_ = inset; }
  CGFloat minimumLineSpacing() const { return minimumLineSpacing_; }
  void setMinimumLineSpacing(CGFloat spacing) { minimumLineSpacing_ = spacing; }
  CGFloat minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(CGFloat spacing) { minimumInteritemSpacing_ = spacing; }
  CGSize headerReferenceSize() const { return headerReferenceSize_; }
  void setHeaderReferenceSize(CGSize size) { headerReferenceSize_ = size; }
  CGSize footerReferenceSize() const { return footerReferenceSize_; }
  void setFooterReferenceSize(CGSize size) { footerReferenceSize_ = size; }
  NSCollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
  void setScrollDirection(NSCollectionViewScrollDirection direction) { scrollDirection_ = direction; }

  void prepareLayout(NSCollectionView& collectionView) override;
  CGSize collectionViewContentSize() const override { return contentSize_; }
  std::optional<CGRect> frameForItem(const NSIndexPath& indexPath) const override;
  std::optional<CGRect> frameForSupplementaryView(const std::string& kind, const NSIndexPath& indexPath) const override;
  std::string className() const override { return "NSCollectionViewFlowLayout"; }

 private:
  CGSize itemSize_{50, 50};
  NSEdgeInsets sectionInset_;
  CGFloat minimumLineSpacing_ = 10;
  CGFloat minimumInteritemSpacing_ = 10;
  CGSize headerReferenceSize_;
  CGSize footerReferenceSize_;
  NSCollectionViewScrollDirection scrollDirection_ = NSCollectionViewScrollDirection::Vertical;

  CGSize contentSize_;
  std::map<NSIndexPath, CGRect> itemFrames_;
  std::map<std::pair<std::string, NSInteger>, CGRect> supplementaryFrames_;
};

class NSCollectionViewGridLayout : public NSCollectionViewLayout {
 public:
  using Ref = std::shared_ptr<NSCollectionViewGridLayout>;

  NSInteger maximumNumberOfRows = 0;
  NSInteger maximumNumberOfColumns = 0;
  CGSize minimumItemSize;
  CGSize maximumItemSize;
  CGFloat minimumLineSpacing = 0;
  CGFloat minimumInteritemSpacing = 0;
  NSEdgeInsets margins;
  std::string className() const override { return "NSCollectionViewGridLayout"; }
};

}  // namespace platform
