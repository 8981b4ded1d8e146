/*
 * Builds a bundle on disk, opens it and swaps it in as the main bundle, keeping the one it
 * replaced for the destructor. The files are written before the bundle is opened. Nested scopes
 * must end in reverse order, since each puts back what it found.
 */
#include "tests/support/ScopedMainBundle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/foundation/PropertyList.h"

namespace testsupport {

ScopedMainBundle::ScopedMainBundle(const TemporaryRoot& root, const platform::Value::Dict& info, std::string macPath)
    : root_(&root) {
  std::filesystem::create_directories(root.host(macPath + "/Contents/Resources"));
  if (!platform::PropertyList::writeFile(root.host(macPath + "/Contents/Info.plist"), platform::Value(info),
                                         platform::PropertyList::Format::XML))
    ADD_FAILURE() << "cannot write the test bundle's Info.plist";
  auto executable = info.find("CFBundleExecutable");
  // Without a string for CFBundleExecutable no program is written; otherwise a small shell script
  // is made executable.
  if (executable != info.end() && executable->second.string()) {
    std::string program = macPath + "/Contents/MacOS/" + *executable->second.string();
    root.writeFile(program, "#!/bin/sh\n");
    chmod(root.host(program).c_str(), 0755);
  }
  bundle_ = platform::Bundle::atPath(macPath);
  if (!bundle_) ADD_FAILURE() << "cannot open the test bundle";
  previous_ = platform::Bundle::setMainForTesting(bundle_);
}

// bundle_ is declared before previous_, so it is already filled when the second initializer uses
// it.
ScopedMainBundle::ScopedMainBundle(std::shared_ptr<const platform::Bundle> bundle)
    : bundle_(std::move(bundle)), previous_(platform::Bundle::setMainForTesting(bundle_)) {}

ScopedMainBundle::~ScopedMainBundle() { platform::Bundle::setMainForTesting(previous_); }

void ScopedMainBundle::writeResource(std::string_view relativePath, std::string_view contents) const {
  // A bundle handed in ready-made leaves root_ null.
  if (!root_) {
    ADD_FAILURE() << "resources can be written only into a bundle made under a root";
    return;
  }
  root_->writeFile(bundle_->resourcePath() + "/" + std::string(relativePath), contents);
}

}  // namespace testsupport
