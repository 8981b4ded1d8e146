#include "tests/Sources/QVPermissionManager/PermissionFixture.h"

// fontconfig keeps its caches where LeakSanitizer does not look, so the blocks that pango's
// first layout makes it allocate look lost at exit; they live as long as the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace QVPermissionManager::testing {

std::unique_ptr<testsupport::TemporaryRoot> PermissionMac::root;
std::unique_ptr<testsupport::ScopedMainBundle> PermissionMac::mainBundle;

namespace {
[[maybe_unused]] auto* const permissionMac = ::testing::AddGlobalTestEnvironment(new PermissionMac);
}  // namespace

}  // namespace QVPermissionManager::testing
