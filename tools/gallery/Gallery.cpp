/*
 * Collects gallery entries in one shared list and renders them to a folder of PNG files with an
 * HTML index. The list is filled by registration objects while the program starts; rendering then
 * walks it and makes a state's subject just when its turn comes. A state passes through making,
 * drawing, a check for visible pixels and writing, and the first step to fail puts its name in the
 * returned list while the walk goes on.
 */
#include "tools/gallery/Gallery.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/appkit/Snapshot.h"

namespace gallery {

// The list is built on the first call, so registrations in other files can add to it whatever
// order the files initialise in.
std::vector<Entry>& entries() {
  static std::vector<Entry> registered;
  return registered;
}

namespace {

// Something was drawn: at least one pixel is not clear.
bool drewSomething(const platform::CGImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelAt(x, y).alpha) return true;
  return false;
}

// None when the state could not be made or drawn.
platform::CGImageRef imageOf(const State& state, platform::CGFloat scale) {
  try {
    // An empty make function throws std::bad_function_call, which the handler below also turns
    // into null.
    return std::visit([scale](const auto& thing) { return thing ? platform::Snapshot::image(*thing, scale) : nullptr; },
                      state.make());
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

}  // namespace

std::vector<std::string> render(const std::string& folder, platform::CGFloat scale) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> failed;
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Gallery</title>\n"
      "<style>body{font-family:sans-serif;background:#eee} figure{display:inline-block;margin:8px;"
      "vertical-align:top} img{background:#fff;border:1px solid #ccc}</style></head><body>\n<h1>Gallery</h1>\n";
  for (const auto& entry : entries()) {
    page += "<h2>" + escaped(entry.name) + "</h2>\n<p>" + escaped(entry.description) + "</p>\n";
    for (const auto& state : entry.states) {
      std::string file = entry.name + "-" + state.name + ".png";
      auto image = imageOf(state, scale);
      // The null test must come first, as the next two use the image; a blank image is rejected
      // before anything is written.
      if (!image || !drewSomething(*image) || !image->writePNG(folder + "/" + file)) {
        failed.push_back(entry.name + " / " + state.name);
        continue;
      }
      // Pixels become points: an image 320 pixels wide at scale 2 is shown 160 wide.
      page += "<figure><img src=\"" + escaped(file) + "\" width=\"" + std::to_string(static_cast<int>(image->width() / scale)) +
              "\"><figcaption>" + escaped(state.name) + "</figcaption></figure>\n";
    }
  }
  page += "</body></html>\n";
  std::ofstream(folder + "/index.html") << page;
  return failed;
}

}  // namespace gallery
