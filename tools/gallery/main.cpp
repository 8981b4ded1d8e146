// gallery [FOLDER]: renders every gallery entry in its states into FOLDER (out/gallery) as PNG
// files at scale 2 with an index.html. Exits with status 1 when a state did not render.

#include <cstdio>
#include <memory>

#include "platform/appkit/TextMeasurer.h"
#include "platform/appkit/UIDriver.h"
#include "tools/gallery/Gallery.h"

int main(int argc, char* argv[]) {
  std::string folder = argc > 1 ? argv[1] : "out/gallery";
  platform::UIDriver driver;  // a headless application of its own, on a manual clock
  platform::ScopedTextMeasurer fonts(std::make_shared<platform::PangoTextMeasurer>());
  auto failed = gallery::render(folder, 2);
  for (const auto& name : failed) std::fprintf(stderr, "gallery: %s did not render\n", name.c_str());
  std::printf("gallery: %zu entries into %s, %zu failed\n", gallery::entries().size(), folder.c_str(), failed.size());
  return failed.empty() ? 0 : 1;
}
