/*
 * Defines the fixture's static members once for the whole program and registers the environment
 * that fills them before the first test.
 */
#include "tests/Sources/QVUpdateManager/UpdateCheckFixture.h"

namespace QVUpdateManager {

std::unique_ptr<testsupport::TemporaryRoot> UpdateCheckMac::root;
std::unique_ptr<testsupport::ScopedMainBundle> UpdateCheckMac::mainBundle;
std::unique_ptr<testsupport::TLSCertificates> UpdateCheckMac::trusted;

namespace {
[[maybe_unused]] auto* const updateCheckMac = ::testing::AddGlobalTestEnvironment(new UpdateCheckMac);
}  // namespace

}  // namespace QVUpdateManager
