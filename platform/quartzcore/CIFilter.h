#pragma once
// CIFilter, headless: filters made by name from a registry that holds "CIColorClamp" (tests may
// take it out, as a system without the filter would be), with vector inputs by key. A filter
// applies itself to premultiplied ARGB pixels, which is how the snapshot draws a view's content
// filters. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/coregraphics/CGGeometry.h"

namespace platform {

struct CIVector {
  CGFloat x = 0;
  CGFloat y = 0;
  CGFloat z = 0;
  CGFloat w = 0;
  static CIVector vectorWithXYZW(CGFloat x, CGFloat y, CGFloat z, CGFloat w) { return {x, y, z, w}; }
  bool operator==(const CIVector&) const = default;
};

class CIFilter {
 public:
  using Ref = std::shared_ptr<CIFilter>;
  using Factory = std::function<Ref()>;

  virtual ~CIFilter() = default;

  // A new filter of that name; none when the registry has no such name.
  static Ref filterWithName(const std::string& name);
  // Replaces any filter of that name; an empty factory takes the name out.
  static void registerFilter(const std::string& name, Factory factory);

  const std::string& name() const { return name_; }
  // Every input back to its default value.
  virtual void setDefaults() = 0;
  // A key the filter does not have is ignored.
  void setValue(const CIVector& value, const std::string& key);
  std::optional<CIVector> valueForKey(const std::string& key) const;

  // Filters one premultiplied ARGB pixel (0xAARRGGBB).
  virtual std::uint32_t apply(std::uint32_t pixel) const = 0;

 protected:
  explicit CIFilter(std::string name) : name_(std::move(name)) {}
  std::map<std::string, CIVector> inputs_;

 private:
  std::string name_;
};

// "CIColorClamp": each colour channel limited to ["inputMinComponents", "inputMaxComponents"]
// (red, green, blue, alpha), defaults (0, 0, 0, 0) and (1, 1, 1, 1).
class CIColorClampFilter : public CIFilter {
 public:
  CIColorClampFilter();
  void setDefaults() override;
  std::uint32_t apply(std::uint32_t pixel) const override;
};

// Tests: takes a filter out of the registry for the scope and puts it back after.
class ScopedFilterRemoval {
 public:
  explicit ScopedFilterRemoval(std::string name);
  ~ScopedFilterRemoval();
  ScopedFilterRemoval(const ScopedFilterRemoval&) = delete;
  ScopedFilterRemoval& operator=(const ScopedFilterRemoval&) = delete;

 private:
  std::string name_;
  CIFilter::Factory previous_;
};

}  // namespace platform
