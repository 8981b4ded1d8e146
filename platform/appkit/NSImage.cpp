/*
 * Holds an image as bitmap representations under one size in points, and loads, names, copies,
 * draws and edits it. Loading goes from a path to the file's bytes, then to a representation and
 * an image around it. Drawing and export pick the representation with the most pixels. Locking
 * focus points the thread's current context at a new bitmap, and unlocking makes that bitmap the
 * image's only representation, so the two calls belong together on one thread.
 */
#include "platform/appkit/NSImage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileDescriptorIO.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

// No image file the system shows comes near this; a larger one is not read.
constexpr std::size_t largestImageFile = 64 << 20;

// Images registered by name, as the platform's name table.
std::map<std::string, NSImage::Ref>& namedImages() {
  // Allocated once and never freed, so the table stays usable while other statics are destroyed at
  // exit. It holds its images strongly.
  static auto* images = new std::map<std::string, NSImage::Ref>();
  return *images;
}

std::optional<Bytes> readFile(const std::string& hostPath) {
  const int descriptor = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  auto contents = readToEnd(descriptor, largestImageFile);
  ::close(descriptor);
  return contents;
}

NSImage::Ref imageWithRep(const NSBitmapImageRep::Ref& rep, CGSize size) {
  auto image = std::make_shared<NSImage>(size);
  if (rep) image->addRepresentation(rep);
  return image;
}

}  // namespace

NSImage::Ref NSImage::imageWithData(const std::vector<std::uint8_t>& data) {
  auto rep = NSBitmapImageRep::imageRepWithData(data);
  return rep ? imageWithRep(rep, rep->size()) : nullptr;
}

NSImage::Ref NSImage::imageWithContentsOfFile(const std::string& macPath) {
  auto data = readFile(Root::map(macPath));
  return data ? imageWithData(*data) : nullptr;
}

// A size of 0 by 0 means the representation's own size. Any other size is set on the
// representation too, so that it agrees with the image. When no representation can be made, the
// result is an image without one, not null as in imageWithData.
NSImage::Ref NSImage::imageWithCGImage(const CGImageRef& image, CGSize size) {
  auto rep = NSBitmapImageRep::withCGImage(image);
  if (!rep) return std::make_shared<NSImage>(size);
  const bool pixelSize = size.width == 0 && size.height == 0;
  if (!pixelSize) rep->setSize(size);
  return imageWithRep(rep, pixelSize ? rep->size() : size);
}

// Looks in the name table, then in the main bundle under the bare name, then with the png
// extension. A loaded image enters the table through setName, so later requests share the same
// object. A failed load is not remembered and is tried again next time.
NSImage::Ref NSImage::imageNamed(const std::string& name) {
  auto& images = namedImages();
  if (auto found = images.find(name); found != images.end()) return found->second;
  auto bundle = Bundle::main();
  auto path = bundle->pathForResource(name);
  if (!path) path = bundle->pathForResource(name, "png");
  auto image = path ? imageWithContentsOfFile(*path) : nullptr;
  if (image) image->setName(name);
  return image;
}

bool NSImage::setName(const std::string& name) {
  auto& images = namedImages();
  // The clash check comes before any change, so a refused name leaves the image registered under
  // its old one. An empty name only removes the registration.
  if (!name.empty()) {
    auto found = images.find(name);
    if (found != images.end() && found->second.get() != this) return false;
  }
  if (name_) images.erase(*name_);
  name_.reset();
  if (name.empty()) return true;
  name_ = name;
  images[name] = std::static_pointer_cast<NSImage>(shared_from_this());
  return true;
}

void NSImage::addRepresentation(const NSBitmapImageRep::Ref& rep) {
  if (rep && std::find(representations_.begin(), representations_.end(), rep) == representations_.end())
    representations_.push_back(rep);
}

void NSImage::removeRepresentation(const NSBitmapImageRep::Ref& rep) { std::erase(representations_, rep); }

// Pixel counts are widened before multiplying, since 50000 by 50000 would overflow a 32-bit int.
// On a tie the representation added first wins.
NSBitmapImageRep::Ref NSImage::bestRepresentation() const {
  auto best = std::max_element(representations_.begin(), representations_.end(), [](const auto& a, const auto& b) {
    return static_cast<long long>(a->pixelsWide()) * a->pixelsHigh() <
           static_cast<long long>(b->pixelsWide()) * b->pixelsHigh();
  });
  return best == representations_.end() ? nullptr : *best;
}

// Rebuilds each representation from its CGImage and sets its point size again, as withCGImage
// receives only the image. One that cannot be rebuilt is left out. The name stays with the
// original, because the table maps a name to one image.
NSImage::Ref NSImage::copy() const {
  auto image = std::make_shared<NSImage>(size_, iconType_);
  image->template_ = template_;
  for (const auto& rep : representations_) {
    auto copied = NSBitmapImageRep::withCGImage(rep->cgImage());
    if (!copied) continue;
    copied->setSize(rep->size());
    image->addRepresentation(copied);
  }
  return image;
}

void NSImage::lockFocus() { lockFocusFlipped(false); }

void NSImage::lockFocusFlipped(bool flipped) {
  if (focusRep_) return;
  // A fractional size rounds up to whole pixels while the representation keeps the exact size:
  // 10.5 points get 11 pixels, and the context scales by 11/10.5.
  const double width = std::ceil(size_.width), height = std::ceil(size_.height);
  // Written as a negated whole so that a NaN size is refused too.
  if (!(width >= 1 && height >= 1 && width <= 32767 && height <= 32767)) return;
  auto rep = NSBitmapImageRep::withPixelsWide(static_cast<int>(width), static_cast<int>(height));
  if (!rep) return;
  rep->setSize(size_);
  auto context = NSGraphicsContext::graphicsContextWithBitmapImageRep(rep);
  // The existing picture is drawn before the flip below, so it goes in with unflipped coordinates.
  if (auto current = bestRepresentation()) context->cgContext().drawImage({CGPointZero, size_}, current->cgImage());
  if (flipped) {
    // With a height of 20, y = 5 now lands at 15. The same CGContext is then wrapped again, so
    // that isFlipped() reports the change.
    context->cgContext().translateCTM(0, size_.height);
    context->cgContext().scaleCTM(1, -1);
    context = NSGraphicsContext::graphicsContextWithCGContext(context->cgContextRef(), true);
  }
  // Set only once the lock has succeeded, so unlockFocus does nothing after a refused one.
  focusRep_ = rep;
  previousContext_ = NSGraphicsContext::currentContext();
  NSGraphicsContext::setCurrentContext(context);
}

void NSImage::unlockFocus() {
  if (!focusRep_) return;
  representations_ = {focusRep_};
  focusRep_.reset();
  NSGraphicsContext::setCurrentContext(std::move(previousContext_));
  previousContext_.reset();
}

void NSImage::drawInRect(const CGRect& rect) const {
  drawInRect(rect, CGRectZero, NSCompositingOperation::SourceOver, 1, true);
}

void NSImage::drawInRect(const CGRect& rect, const CGRect& fromRect, NSCompositingOperation operation,
                         CGFloat fraction, bool respectFlipped) const {
  auto context = NSGraphicsContext::currentContext();
  auto rep = bestRepresentation();
  if (!context || !rep || !(size_.width > 0) || !(size_.height > 0)) return;
  auto image = rep->cgImage();
  const CGRect from = CGRectIsEmpty(fromRect) ? CGRect{CGPointZero, size_} : CGRectStandardize(fromRect);
  // The image's points (y from the bottom) onto its pixels (y from the top).
  const CGFloat sx = image->width() / size_.width, sy = image->height() / size_.height;
  // Turns y over: in a 100 by 100 point image of 200 by 200 pixels, the 50 by 25 rectangle at (0,
  // 0) becomes 100 by 50 pixels at (0, 150).
  const CGRect source{{from.origin.x * sx, (size_.height - CGRectGetMaxY(from)) * sy},
                      {from.size.width * sx, from.size.height * sy}};
  CGContext& cg = context->cgContext();
  cg.saveGState();
  cg.setBlendMode(blendModeOf(operation));
  // The fraction multiplies the alpha already in force, so 0.5 under an alpha of 0.5 draws at
  // 0.25.
  cg.setAlpha(cg.gstate().alpha * std::clamp<CGFloat>(fraction, 0, 1));
  cg.drawImage(rect, image, source, respectFlipped);
  cg.restoreGState();
}

void NSImage::drawAtPoint(const CGPoint& point, const CGRect& fromRect, NSCompositingOperation operation,
                          CGFloat fraction) const {
  // The drawn size is the source part's own size in points, so nothing is scaled in the image's
  // units.
  const CGSize drawn = CGRectIsEmpty(fromRect) ? size_ : CGRectStandardize(fromRect).size;
  drawInRect({point, drawn}, fromRect, operation, fraction, false);
}

std::optional<std::vector<std::uint8_t>> NSImage::TIFFRepresentation() const {
  auto rep = bestRepresentation();
  if (!rep) return std::nullopt;
  return rep->TIFFRepresentation();
}

CGImageRef NSImage::cgImage() const {
  auto rep = bestRepresentation();
  return rep ? rep->cgImage() : nullptr;
}

// Gives an empty image rather than null when the file is missing or unreadable, so callers can use
// the result unchecked.
NSImage::Ref moduleImage(const Bundle& bundle, const std::string& fileName) {
  auto path = bundle.pathForResource(fileName, "");
  auto image = path ? NSImage::imageWithContentsOfFile(*path) : nullptr;
  return image ? image : std::make_shared<NSImage>();
}

}  // namespace platform
