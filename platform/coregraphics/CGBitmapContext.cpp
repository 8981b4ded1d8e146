/*
 * Draws Core Graphics operations into a cairo ARGB32 image surface. Each operation reaches
 * render(), which wraps the cairo context and the current graphics state in a short-lived
 * Renderer. Drawings set matrix, colour and operator afresh from that state between a cairo save
 * and restore, so what lasts in cairo from one operation to the next is the clip and the stack of
 * saves and groups, mirrored in cairoLevels_. Input cairo would reject is filtered out first,
 * because a cairo error sticks to the context; if one still occurs, the context is rebuilt on the
 * same surface.
 */
#include "platform/coregraphics/CGBitmapContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "platform/coregraphics/PangoText.h"
#include "platform/foundation/Numeric.h"

namespace platform {
namespace {

// Sizes are held against this before cairo is asked for a surface and before a size_t is narrowed
// to int.
constexpr int largestSide = 32767;

cairo_operator_t cairoOperator(CGBlendMode mode) {
  switch (mode) {
    case CGBlendMode::normal: return CAIRO_OPERATOR_OVER;
    case CGBlendMode::multiply: return CAIRO_OPERATOR_MULTIPLY;
    case CGBlendMode::screen: return CAIRO_OPERATOR_SCREEN;
    case CGBlendMode::overlay: return CAIRO_OPERATOR_OVERLAY;
    case CGBlendMode::darken: return CAIRO_OPERATOR_DARKEN;
    case CGBlendMode::lighten: return CAIRO_OPERATOR_LIGHTEN;
    case CGBlendMode::colorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case CGBlendMode::colorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case CGBlendMode::softLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case CGBlendMode::hardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case CGBlendMode::difference: return CAIRO_OPERATOR_DIFFERENCE;
    case CGBlendMode::exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case CGBlendMode::hue: return CAIRO_OPERATOR_HSL_HUE;
    case CGBlendMode::saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case CGBlendMode::color: return CAIRO_OPERATOR_HSL_COLOR;
    case CGBlendMode::luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case CGBlendMode::clear: return CAIRO_OPERATOR_CLEAR;
    case CGBlendMode::copy: return CAIRO_OPERATOR_SOURCE;
    case CGBlendMode::sourceIn: return CAIRO_OPERATOR_IN;
    case CGBlendMode::sourceOut: return CAIRO_OPERATOR_OUT;
    case CGBlendMode::sourceAtop: return CAIRO_OPERATOR_ATOP;
    case CGBlendMode::destinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case CGBlendMode::destinationIn: return CAIRO_OPERATOR_DEST_IN;
    case CGBlendMode::destinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case CGBlendMode::destinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case CGBlendMode::XOR: return CAIRO_OPERATOR_XOR;
    // cairo has no darker sum; darken is the nearest look.
    case CGBlendMode::plusDarker: return CAIRO_OPERATOR_DARKEN;
    case CGBlendMode::plusLighter: return CAIRO_OPERATOR_ADD;
  }
  // Reached only by a value outside the enumeration.
  return CAIRO_OPERATOR_OVER;
}

// cairo lets these touch pixels outside the drawn shape; Core Graphics never does.
bool isUnbounded(cairo_operator_t op) {
  return op == CAIRO_OPERATOR_CLEAR || op == CAIRO_OPERATOR_SOURCE || op == CAIRO_OPERATOR_IN ||
         op == CAIRO_OPERATOR_OUT || op == CAIRO_OPERATOR_DEST_IN || op == CAIRO_OPERATOR_DEST_ATOP;
}

cairo_filter_t cairoFilter(CGInterpolationQuality quality) {
  switch (quality) {
    case CGInterpolationQuality::none: return CAIRO_FILTER_NEAREST;
    case CGInterpolationQuality::low: return CAIRO_FILTER_FAST;
    case CGInterpolationQuality::high: return CAIRO_FILTER_BEST;
    default: return CAIRO_FILTER_GOOD;
  }
}

// Replaces the current path despite its name. Points pass through the matrix in force at the time,
// so useUserSpace() must come first.
void appendPath(cairo_t* cairo, const CGPath& path) {
  cairo_new_path(cairo);
  for (const auto& element : path.elements()) {
    const auto& p = element.points;
    switch (element.type) {
      case CGPathElementType::moveToPoint: cairo_move_to(cairo, p[0].x, p[0].y); break;
      case CGPathElementType::addLineToPoint: cairo_line_to(cairo, p[0].x, p[0].y); break;
      case CGPathElementType::addQuadCurveToPoint: {
        double x0, y0;
        // cairo has no quadratic curve, so it is raised to a cubic whose control points lie two
        // thirds of the way from each end to the quadratic one. From (0,0) with control (3,3) to
        // (6,0), they are (2,2) and (4,2).
        cairo_get_current_point(cairo, &x0, &y0);
        cairo_curve_to(cairo, x0 + 2.0 / 3.0 * (p[0].x - x0), y0 + 2.0 / 3.0 * (p[0].y - y0),
                       p[1].x + 2.0 / 3.0 * (p[0].x - p[1].x), p[1].y + 2.0 / 3.0 * (p[0].y - p[1].y), p[1].x, p[1].y);
        break;
      }
      case CGPathElementType::addCurveToPoint:
        cairo_curve_to(cairo, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        break;
      case CGPathElementType::closeSubpath: cairo_close_path(cairo); break;
    }
  }
}

// The state's alpha is not mixed in here; paintPattern applies it to the whole gradient.
void addStops(cairo_pattern_t* pattern, const CGGradient& gradient) {
  for (const auto& stop : gradient.stops())
    cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.red, stop.color.green, stop.color.blue,
                                      stop.color.alpha);
}

// Cuts away the half plane beyond the line through `through`, looking along `direction`:
// keeps a large square on the near side.
void clipToHalfPlane(cairo_t* cairo, CGPoint through, CGPoint direction) {
  const double length = std::hypot(direction.x, direction.y);
  // Written this way round so that NaN leaves too. With no direction there is no line, and nothing
  // is clipped.
  if (!(length > 0)) return;
  // With `through` (10,0) and `direction` (5,0), the unit vector is (1,0) and the square runs from
  // x = 10 back to x = 10 - 1e6, so x up to 10 is kept. The clip lasts until the caller restores.
  const double ux = direction.x / length, uy = direction.y / length, far = 1e6;
  const double nx = -uy * far, ny = ux * far;  // along the line
  cairo_new_path(cairo);
  cairo_move_to(cairo, through.x + nx, through.y + ny);
  cairo_line_to(cairo, through.x - nx, through.y - ny);
  cairo_line_to(cairo, through.x - nx - ux * far, through.y - ny - uy * far);
  cairo_line_to(cairo, through.x + nx - ux * far, through.y + ny - uy * far);
  cairo_close_path(cairo);
  cairo_clip(cairo);
}

bool finite(std::initializer_list<CGFloat> values) {
  return std::all_of(values.begin(), values.end(), [](CGFloat value) { return std::isfinite(value); });
}
// The braces pick the list overload above, so this does not call itself.
bool finite(const CGPoint& p) { return finite({p.x, p.y}); }
bool finite(const CGRect& r) { return finite({r.origin.x, r.origin.y, r.size.width, r.size.height}); }
bool finite(const CGPath& path) {
  return std::all_of(path.elements().begin(), path.elements().end(), [](const CGPathElement& element) {
    return std::all_of(element.points.begin(), element.points.end(), [](const CGPoint& p) { return finite(p); });
  });
}

// cairo puts itself in an error state for good on a transform it cannot invert.
bool usable(const CGAffineTransform& t) {
  // The determinant must be a normal number: a scale of (0, 1) gives 0 * 1 - 0 * 0 = 0 and is
  // refused, as are subnormal, infinite and NaN results.
  return finite({t.a, t.b, t.c, t.d, t.tx, t.ty}) && std::isnormal(t.a * t.d - t.b * t.c);
}

// Only what cairo can draw is given to it; the rest draws nothing, as a degenerate
// drawing draws nothing in Core Graphics.
bool drawable(const cgop::DrawPath& op, const CGGState& state) {
  // Line width matters only to modes that stroke, so a plain fill still draws with a NaN width in
  // the state.
  const bool strokes = op.mode == CGPathDrawingMode::stroke || op.mode == CGPathDrawingMode::fillStroke ||
                       op.mode == CGPathDrawingMode::eoFillStroke;
  return finite(op.path) && (!strokes || (std::isfinite(state.lineWidth) && state.lineWidth >= 0));
}
bool drawable(const cgop::ClearRect& op, const CGGState&) { return finite(op.rect); }
bool drawable(const cgop::DrawLinearGradient& op, const CGGState&) { return finite(op.start) && finite(op.end); }
// Equal circles pass; a negative radius does not.
bool drawable(const cgop::DrawRadialGradient& op, const CGGState&) {
  return finite(op.startCenter) && finite(op.endCenter) && finite({op.startRadius, op.endRadius}) &&
         op.startRadius >= 0 && op.endRadius >= 0;
}
// Empty rectangles are refused because drawing divides by the source's width and height.
bool drawable(const cgop::DrawImage& op, const CGGState&) {
  return finite(op.rect) && finite(op.sourceRect) && !CGRectIsEmpty(op.rect) && !CGRectIsEmpty(op.sourceRect);
}
bool drawable(const cgop::DrawText& op, const CGGState&) {
  return finite(op.rect) && std::isfinite(op.style.pointSize) && op.style.pointSize > 0;
}

// A component or opacity cairo takes: NaN as 0, clamped to 0...1.
double unit(CGFloat value) { return std::isnan(value) ? 0 : std::clamp<CGFloat>(value, 0, 1); }

// The two opacities multiply: a colour alpha of 0.5 under a state alpha of 0.5 draws at 0.25.
void setSourceColor(cairo_t* cairo, const CGColor& color, CGFloat alpha) {
  cairo_set_source_rgba(cairo, unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha) * unit(alpha));
}

}  // namespace

std::shared_ptr<CGBitmapContext> CGBitmapContext::create(int width, int height) {
  if (width < 1 || height < 1 || width > largestSide || height > largestSide) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo reports failure through an error surface, not a null pointer, so the status is what has
  // to be tested.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return std::shared_ptr<CGBitmapContext>(new CGBitmapContext(width, height, surface));
}

// Rounds up so that partial pixels are covered: 100.2 by 50 makes 101 by 50. A size that does not
// convert to int gives null, and create() refuses zero and negative ones.
std::shared_ptr<CGBitmapContext> CGBitmapContext::covering(CGFloat width, CGFloat height) {
  auto pixelsWide = checkedCast<int>(std::ceil(width));
  auto pixelsHigh = checkedCast<int>(std::ceil(height));
  if (!pixelsWide || !pixelsHigh) return nullptr;
  return create(*pixelsWide, *pixelsHigh);
}

// Takes over the caller's reference to the surface; cairo_create adds one of its own, and the
// destructor drops both.
CGBitmapContext::CGBitmapContext(int width, int height, cairo_surface_t* surface)
    : CGContext(CGSizeMake(width, height)), width_(width), height_(height), surface_(surface),
      cairo_(cairo_create(surface)) {}

CGBitmapContext::~CGBitmapContext() {
  cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

// Copies the pixels, so later drawing does not show in the image. What was drawn in a transparency
// layer still open is missing, since it reaches the surface when the layer ends.
CGImageRef CGBitmapContext::makeImage() const {
  cairo_surface_flush(surface_);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  cairo_t* cairo = cairo_create(copy);
  cairo_set_source_surface(cairo, surface_, 0, 0);
  // Replaces the pixels of the copy, alpha included, instead of blending over them.
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  CGImageRef image = CGImage::withSurface(copy);
  cairo_surface_destroy(copy);
  return image;
}

// Avoids the copy when the caller moved in the last pointer: the context ends with this call, so
// nothing can draw into the shared pixels afterwards. A caller that keeps a pointer makes the
// count at least 2 and gets a copy.
CGImageRef CGBitmapContext::imageByConsuming(std::shared_ptr<CGBitmapContext> context) {
  if (!context) return nullptr;
  if (context.use_count() > 1) return context->makeImage();
  cairo_surface_flush(context->surface_);
  return CGImage::withSurface(context->surface_);
}

CGPixel CGBitmapContext::pixelAt(int x, int y) const {
  // Pending drawing has to reach memory before the pixels are read directly.
  cairo_surface_flush(surface_);
  // A view of the live pixels, dropped before anything draws again.
  return CGImage::withSurface(surface_)->pixelAt(x, y);
}

namespace {

// Lives for one render() call and refers to the state without owning it. Drawing methods restore
// cairo when done; clips and layers do not, because their effect has to outlast the call.
class Renderer {
 public:
  Renderer(cairo_t* cairo, int height, const CGGState& state) : cairo_(cairo), height_(height), state_(state) {}

  // Core Graphics' y-up user space onto cairo's y-down device pixels.
  void useUserSpace() {
    // Negating b, d and ty and adding the height flips y. With the identity and a height of 100,
    // user point (10,20) lands on device (10,80). The matrix is replaced, not multiplied, so
    // earlier calls leave no trace.
    const auto& t = state_.ctm;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, -t.b, t.c, -t.d, t.tx, height_ - t.ty);
    cairo_set_matrix(cairo_, &matrix);
    cairo_set_antialias(cairo_, state_.shouldAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  }

  // Whether y grows upwards on the page in the current user space.
  bool userSpaceIsUnflipped() const {
    // Reads the matrix in force, so useUserSpace() must have run. An identity ctm gives yy = -1,
    // true; one with d = -1 gives yy = 1, false.
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo_, &matrix);
    return matrix.yy < 0;
  }

  // Narrows the clip already there, until the matching restore. A shape that cannot be used clips
  // everything away; skipping it would let later drawings through unclipped.
  void clip(const cgop::ClipToPath& op) {
    if (!usable(state_.ctm) || !finite(op.path)) return clipToNothing();
    useUserSpace();
    appendPath(cairo_, op.path);
    cairo_set_fill_rule(cairo_, op.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cairo_);
  }

  // What a clip to a degenerate shape leaves.
  void clipToNothing() {
    // The ctm may be what was unusable, so the empty rectangle is set without it.
    cairo_identity_matrix(cairo_);
    cairo_new_path(cairo_);
    cairo_rectangle(cairo_, 0, 0, 0, 0);
    cairo_clip(cairo_);
  }

  // The fill goes first so that the stroke lies over it. They are composited separately: with a
  // width of 4 and an alpha below 1, the fill shows through the inner 2 units of the outline.
  void drawPath(const cgop::DrawPath& op) {
    const bool fills = op.mode != CGPathDrawingMode::stroke;
    const bool strokes = op.mode == CGPathDrawingMode::stroke || op.mode == CGPathDrawingMode::fillStroke ||
                         op.mode == CGPathDrawingMode::eoFillStroke;
    const bool evenOdd = op.mode == CGPathDrawingMode::eoFill || op.mode == CGPathDrawingMode::eoFillStroke;
    if (fills) paintShape(op.path, state_.fillColor, [&] {
        cairo_set_fill_rule(cairo_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      }, false);
    if (strokes) paintShape(op.path, state_.strokeColor, [&] { applyLineSettings(); }, true);
  }

  // Honours the clip but not the state's blend mode or alpha: clearing leaves transparent pixels
  // whatever they are.
  void clearRect(const cgop::ClearRect& op) {
    cairo_save(cairo_);
    useUserSpace();
    cairo_rectangle(cairo_, op.rect.origin.x, op.rect.origin.y, op.rect.size.width, op.rect.size.height);
    cairo_set_operator(cairo_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cairo_);
    cairo_restore(cairo_);
  }

  void linearGradient(const cgop::DrawLinearGradient& op) {
    cairo_save(cairo_);
    useUserSpace();
    const CGPoint direction{op.end.x - op.start.x, op.end.y - op.start.y};
    // The direction is reversed here so that the side kept is the one towards the end point. From
    // (0,0) to (100,0) without options, the two clips leave x from 0 to 100; drawing after the end
    // drops the second and leaves all x from 0 up.
    if (!(op.options & kCGGradientDrawsBeforeStartLocation)) clipToHalfPlane(cairo_, op.start, {-direction.x, -direction.y});
    if (!(op.options & kCGGradientDrawsAfterEndLocation)) clipToHalfPlane(cairo_, op.end, direction);
    cairo_pattern_t* pattern = cairo_pattern_create_linear(op.start.x, op.start.y, op.end.x, op.end.y);
    addStops(pattern, op.gradient);
    // Carries the end colours on past both points; the clips above decide where that shows.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    paintPattern(pattern);
    cairo_restore(cairo_);
  }

  // Needs no clips of its own: without options the extend mode leaves the area outside the
  // circles' gradient untouched.
  void radialGradient(const cgop::DrawRadialGradient& op) {
    cairo_save(cairo_);
    useUserSpace();
    cairo_pattern_t* pattern = cairo_pattern_create_radial(op.startCenter.x, op.startCenter.y, op.startRadius,
                                                           op.endCenter.x, op.endCenter.y, op.endRadius);
    addStops(pattern, op.gradient);
    cairo_pattern_set_extend(pattern, op.options ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    paintPattern(pattern);
    cairo_restore(cairo_);
  }

  void image(const cgop::DrawImage& op) {
    const CGRect rect = CGRectStandardize(op.rect);
    const CGRect source = CGRectStandardize(op.sourceRect);
    if (CGRectIsEmpty(rect) || CGRectIsEmpty(source)) return;
    cairo_save(cairo_);
    useUserSpace();
    enterTopDown(rect, op.upright);
    // Set before the scaling, while units are still those of the destination. The paint below
    // covers the whole clip, so without this the padded edge pixels would run across the page.
    cairo_rectangle(cairo_, 0, 0, rect.size.width, rect.size.height);
    cairo_clip(cairo_);
    // Maps source pixels onto the rectangle. A 50 by 50 source at (10,20) drawn into 200 by 100
    // scales by 4 and 2, and the negative offset puts source pixel (10,20) at the top left.
    cairo_scale(cairo_, rect.size.width / source.size.width, rect.size.height / source.size.height);
    cairo_set_source_surface(cairo_, op.image->surface(), -source.origin.x, -source.origin.y);
    // At the borders the filter then samples the edge pixel again instead of transparency, which
    // would leave faint edges. Extend and filter belong to the pattern just set as source, so they
    // must follow it.
    cairo_pattern_set_extend(cairo_get_source(cairo_), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cairo_), cairoFilter(state_.interpolationQuality));
    cairo_set_operator(cairo_, cairoOperator(state_.blendMode));
    cairo_paint_with_alpha(cairo_, unit(state_.alpha));
    cairo_restore(cairo_);
  }

  // Text flows downwards from the rectangle's top, and whatever overflows is cut by the clip. The
  // colour comes from the operation, not from the state's fill colour.
  void text(const cgop::DrawText& op) {
    const CGRect rect = CGRectStandardize(op.rect);
    cairo_save(cairo_);
    useUserSpace();
    enterTopDown(rect, true);
    cairo_rectangle(cairo_, 0, 0, rect.size.width, rect.size.height);
    cairo_clip(cairo_);
    const CGColor& color = op.color;
    setSourceColor(cairo_, color, state_.alpha);
    cairo_set_operator(cairo_, cairoOperator(state_.blendMode));
    PangoText::withLayout(op.text, op.style, op.options, rect.size.width, rect.size.height, [&](PangoLayout* layout) {
      double x = 0;
      // Unwrapped lines are aligned by hand. In a rectangle 200 wide, a logical width of 122880
      // Pango units is 120, leaving 80: centred text starts at 40, right-aligned text at 80. Text
      // wider than the rectangle gives a negative start and loses its left part to the clip.
      if (!op.options.wraps && op.options.alignment != CGTextAlignment::left) {
        PangoRectangle logical{};
        pango_layout_get_extents(layout, nullptr, &logical);
        const double spare = rect.size.width - static_cast<double>(logical.width) / PANGO_SCALE;
        x = op.options.alignment == CGTextAlignment::center ? spare / 2 : spare;
      }
      cairo_move_to(cairo_, x, 0);
      pango_cairo_show_layout(cairo_, layout);
    });
    cairo_restore(cairo_);
  }

  // Drawing goes to a separate surface until endLayer(). cairo saves its state with the push, so a
  // layer counts as a level just as a save does.
  void beginLayer() { cairo_push_group(cairo_); }

  // Popping also brings back the clip from before the layer. The group is painted as one picture,
  // so shapes overlapping inside it do not show through each other when alpha is below 1.
  void endLayer() {
    cairo_pop_group_to_source(cairo_);
    cairo_set_operator(cairo_, cairoOperator(state_.blendMode));
    cairo_paint_with_alpha(cairo_, unit(state_.alpha));
  }

 private:
  // Moves the origin to the rectangle's visual top-left, y growing downwards; with
  // `upright` false, Core Graphics' image placement: the top at the maximum y.
  void enterTopDown(const CGRect& rect, bool upright) {
    // In unflipped space the top is the maximum y: for a rectangle at (10,20) of 30 by 40 the
    // origin moves to (10,60), and a local y of 40 leads back to 20. In flipped space the minimum
    // y is already the top, so an upright drawing only needs the move.
    if (!upright || userSpaceIsUnflipped()) {
      cairo_translate(cairo_, rect.origin.x, rect.origin.y + rect.size.height);
      cairo_scale(cairo_, 1, -1);
    } else {
      cairo_translate(cairo_, rect.origin.x, rect.origin.y);
    }
  }

  // `settings` sets the fill rule or line settings between save and restore, so they do not leak
  // into the next drawing.
  template <class Settings>
  void paintShape(const CGPath& path, const CGColor& color, Settings settings, bool stroke) {
    cairo_save(cairo_);
    useUserSpace();
    appendPath(cairo_, path);
    settings();
    setSourceColor(cairo_, color, state_.alpha);
    const cairo_operator_t op = cairoOperator(state_.blendMode);
    cairo_set_operator(cairo_, op);
    if (!isUnbounded(op)) {
      stroke ? cairo_stroke(cairo_) : cairo_fill(cairo_);
    } else if (!stroke) {
      // Bound the operator to the shape, as Core Graphics does.
      cairo_clip(cairo_);
      // The clip used up the path under the fill rule just set, so painting everything now touches
      // the shape alone.
      cairo_paint(cairo_);
    } else {
      // cairo gives no outline of a stroke to clip to: bound it by the stroke's extent.
      double x1, y1, x2, y2;
      // In user space, line width included: a butt-ended line from (0,0) to (10,0) of width 2
      // gives (0,-1) to (10,1).
      cairo_stroke_extents(cairo_, &x1, &y1, &x2, &y2);
      cairo_new_path(cairo_);
      cairo_rectangle(cairo_, x1, y1, x2 - x1, y2 - y1);
      cairo_clip(cairo_);
      // The path was given up for the clip rectangle, so it is built again for the stroke.
      appendPath(cairo_, path);
      cairo_stroke(cairo_);
    }
    cairo_restore(cairo_);
  }

  // Fills the whole current clip and takes over the caller's reference to the pattern, which must
  // not be used afterwards.
  void paintPattern(cairo_pattern_t* pattern) {
    cairo_set_source(cairo_, pattern);
    cairo_set_operator(cairo_, cairoOperator(state_.blendMode));
    cairo_paint_with_alpha(cairo_, unit(state_.alpha));
    cairo_pattern_destroy(pattern);
  }

  void applyLineSettings() {
    cairo_set_line_width(cairo_, state_.lineWidth);
    cairo_set_line_cap(cairo_, state_.lineCap == CGLineCap::round    ? CAIRO_LINE_CAP_ROUND
                               : state_.lineCap == CGLineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                     : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cairo_, state_.lineJoin == CGLineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                                : state_.lineJoin == CGLineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                       : CAIRO_LINE_JOIN_MITER);
    // A limit that is not finite falls back to 10.
    cairo_set_miter_limit(cairo_, std::isfinite(state_.miterLimit) ? state_.miterLimit : 10);
    // Negative and non-finite lengths are left out, as a negative one would put cairo in error:
    // (4, NaN, 2) becomes (4, 2). An empty list also passes the test below and draws solid.
    std::vector<double> dashes;
    for (CGFloat length : state_.lineDashLengths)
      if (std::isfinite(length) && length >= 0) dashes.push_back(length);
    // cairo refuses a pattern of nothing but gaps of zero length; such a pattern draws solid.
    if (std::all_of(dashes.begin(), dashes.end(), [](double length) { return length == 0; })) dashes.clear();
    const double phase = std::isfinite(state_.lineDashPhase) ? state_.lineDashPhase : 0;
    cairo_set_dash(cairo_, dashes.data(), static_cast<int>(dashes.size()), phase);
  }

  cairo_t* cairo_;
  int height_;
  const CGGState& state_;
};

}  // namespace

void CGBitmapContext::render(const CGContextOperation& operation) {
  const CGGState& state = gstate();
  Renderer renderer(cairo_, height_, state);
  std::visit(
      [&](const auto& op) {
        using Op = std::decay_t<decltype(op)>;
        // Saves and layers open a level of cairo's one stack, and the flag records which kind, so
        // that the stack can be rebuilt after an error.
        if constexpr (std::is_same_v<Op, cgop::SaveGState> || std::is_same_v<Op, cgop::BeginTransparencyLayer>) {
          const bool group = std::is_same_v<Op, cgop::BeginTransparencyLayer>;
          group ? renderer.beginLayer() : cairo_save(cairo_);
          cairoLevels_.push_back(group);
        } else if constexpr (std::is_same_v<Op, cgop::RestoreGState> ||
                             std::is_same_v<Op, cgop::EndTransparencyLayer>) {
          std::is_same_v<Op, cgop::EndTransparencyLayer> ? renderer.endLayer() : cairo_restore(cairo_);
          // Needs an earlier begin of the same kind: the vector must not be empty, and cairo fails
          // when a group is closed as a save or the reverse.
          cairoLevels_.pop_back();
        } else if constexpr (std::is_same_v<Op, cgop::ClipToPath>) {
          renderer.clip(op);
        } else if constexpr (std::is_same_v<Op, cgop::DrawPath> || std::is_same_v<Op, cgop::ClearRect> ||
                             std::is_same_v<Op, cgop::DrawLinearGradient> ||
                             std::is_same_v<Op, cgop::DrawRadialGradient> || std::is_same_v<Op, cgop::DrawImage> ||
                             std::is_same_v<Op, cgop::DrawText>) {
          // Leaves the visitor only; the status check after it still runs.
          if (!usable(state.ctm) || !drawable(op, state)) return;
          if constexpr (std::is_same_v<Op, cgop::DrawPath>) renderer.drawPath(op);
          if constexpr (std::is_same_v<Op, cgop::ClearRect>) renderer.clearRect(op);
          if constexpr (std::is_same_v<Op, cgop::DrawLinearGradient>) renderer.linearGradient(op);
          if constexpr (std::is_same_v<Op, cgop::DrawRadialGradient>) renderer.radialGradient(op);
          if constexpr (std::is_same_v<Op, cgop::DrawImage>) renderer.image(op);
          if constexpr (std::is_same_v<Op, cgop::DrawText>) renderer.text(op);
        }
        // The rest only change the state, which every drawing reads when it draws.
      },
      operation);
  // A context in error ignores all further drawing, so the check follows each operation.
  if (cairo_status(cairo_) != CAIRO_STATUS_SUCCESS) recoverFromCairoError();
}

// Pixels already in the surface stay. The open levels are reopened oldest first, so the restores
// and layer ends still to come find their match: a save holding a layer is again a save and then a
// group.
void CGBitmapContext::recoverFromCairoError() {
  cairo_destroy(cairo_);
  cairo_ = cairo_create(surface_);
  for (bool group : cairoLevels_) group ? cairo_push_group(cairo_) : cairo_save(cairo_);
}

std::shared_ptr<CGBitmapContext> CGBitmapContextCreate(void* data, std::size_t width, std::size_t height,
                                                       std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                                       const CGColorSpace& space, unsigned bitmapInfo) {
  // Memory supplied by the caller is not drawn into, so asking for it gives null, as do other
  // depths, colour models and alpha layouts.
  const bool supported = !data && bitsPerComponent == 8 && space.model == CGColorSpace::Model::rgb &&
                         (bitmapInfo & kCGBitmapAlphaInfoMask) == kCGImageAlphaPremultipliedFirst;
  if (!supported || width > largestSide || height > largestSide) return nullptr;
  // Zero leaves the row length open. Otherwise it must hold four bytes a pixel, at least 400 for a
  // width of 100; it is checked but not passed on, and cairo chooses its own.
  if (bytesPerRow != 0 && bytesPerRow < width * 4) return nullptr;
  return CGBitmapContext::create(static_cast<int>(width), static_cast<int>(height));
}

CGImageRef CGBitmapContextCreateImage(const std::shared_ptr<CGBitmapContext>& context) {
  return context ? context->makeImage() : nullptr;
}

}  // namespace platform
