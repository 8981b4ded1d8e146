#include "tests/Sources/QVPermissionManager/PermissionFixture.h"

namespace QVPermissionManager::testing {

std::unique_ptr<testsupport::TemporaryRoot> PermissionMac::root;
std::unique_ptr<testsupport::ScopedMainBundle> PermissionMac::mainBundle;

namespace {
[[maybe_unused]] auto* const permissionMac = ::testing::AddGlobalTestEnvironment(new PermissionMac);
}  // namespace

}  // namespace QVPermissionManager::testing
