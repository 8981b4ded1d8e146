/*
 * Draws battery levels over time as an SVG text. Two scaling functions turn minutes and levels
 * into pixels, and everything drawn afterwards relies on them: level grid, phase marks, curve and
 * minute labels. Later elements cover earlier ones, so the curve lies on top of the grid. Samples
 * are expected in time order, since the last one sets the width of the time scale.
 */
#include "tools/demo-driver/LevelChart.h"

#include <algorithm>
#include <sstream>

namespace demo {

namespace {

constexpr double width = 900;
constexpr double height = 360;
constexpr double left = 50;
constexpr double right = 20;
constexpr double top = 40;
constexpr double bottom = 40;
constexpr double lowestLevel = 40;

// Works character by character, so the ampersand of an inserted entity is not escaped again.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

std::string levelChart(const std::vector<Sample>& samples) {
  // At least 1, because the time scale divides by it; no samples, or samples only at minute 0,
  // would otherwise divide by zero.
  const int lastMinute = samples.empty() ? 1 : std::max(1, samples.back().minute);
  // With a last minute of 60, minute 30 lands at 50 + 830 * 30 / 60 = 465.
  auto x = [&](double minute) { return left + (width - left - right) * minute / lastMinute; };
  // SVG counts y downwards, so the level is inverted: 100 lands at 40, 70 at 180 and 40 at 320.
  auto y = [&](double level) { return top + (height - top - bottom) * (100 - level) / (100 - lowestLevel); };
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"" << left << "\" y=\"20\" font-size=\"14\">Battery level over simulated time (minutes)</text>\n";
  for (int level = 40; level <= 100; level += 10) {
    svg << "<line x1=\"" << left << "\" x2=\"" << width - right << "\" y1=\"" << y(level) << "\" y2=\"" << y(level)
        << "\" stroke=\"#ddd\"/><text x=\"10\" y=\"" << y(level) + 4 << "\">" << level << " %</text>\n";
  }
  std::string phase;
  for (const auto& sample : samples) {
    // Marks just the first sample of each run of equal phases; a phase that returns later is
    // marked again.
    if (sample.phase == phase) continue;
    phase = sample.phase;
    svg << "<line x1=\"" << x(sample.minute) << "\" x2=\"" << x(sample.minute) << "\" y1=\"" << top << "\" y2=\""
        << height - bottom << "\" stroke=\"#99c\" stroke-dasharray=\"4 3\"/>"
        << "<text transform=\"translate(" << x(sample.minute) + 3 << "," << height - bottom - 4
        << ") rotate(-90)\" fill=\"#669\">" << escaped(phase) << "</text>\n";
  }
  svg << "<polyline fill=\"none\" stroke=\"#c33\" stroke-width=\"2\" points=\"";
  // Levels below 40 are drawn on the bottom edge, so the curve does not run into the minute
  // labels.
  for (const auto& sample : samples) svg << x(sample.minute) << "," << y(std::max(lowestLevel, sample.level)) << " ";
  svg << "\"/>\n";
  for (int minute = 0; minute <= lastMinute; minute += 10) {
    svg << "<text x=\"" << x(minute) - 6 << "\" y=\"" << height - bottom + 16 << "\">" << minute << "</text>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace demo
