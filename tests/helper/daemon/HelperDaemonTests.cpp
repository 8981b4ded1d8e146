// The helper as launchd would run it, with powersim as the Mac, the stand-in main application as
// its client and a private bus: who it admits, what it restores and when, and how it uninstalls.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/foundation/PropertyList.h"
#include "tests/helper/daemon/HelperDaemonTesting.h"

namespace {

using namespace helpertesting;

TEST_F(HelperDaemonTest, TheSignedMainApplicationStartsControlAndTheLevelIsHeld) {
  auto app = runMainApplication();
  EXPECT_TRUE(chargingIs(held, 5s)) << mac.state().dump();
  EXPECT_FALSE(mac.state()["charging"].get<bool>());
  EXPECT_TRUE(stays(held, 1500ms));
}

TEST_F(HelperDaemonTest, ClientsThatAreNotTheMainApplicationAreRefused) {
  testsupport::SigningChain otherTeam(root.hostPath() + "/other", {.leaf = "Developer ID Application: Other", .team = "Q1W2E3R4T5"});
  otherTeam.installRoot();
  const std::string unsignedApp = mac.installApp("/Applications/Unsigned", nullptr);
  const std::string otherTeamApp = mac.installApp("/Applications/OtherTeam", &otherTeam);
  const std::string otherIdentifier = mac.installApp("/Applications/OtherIdentifier", &chain, "com.Tolvane.Other");
  const std::string changed = mac.installApp("/Applications/Changed", &chain);
  std::ofstream(changed, std::ios::app) << "patched";
  for (const auto& app : {unsignedApp, otherTeamApp, otherIdentifier, changed}) {
    auto finished = mac.runApp(app, {"start"});
    EXPECT_EQ(finished.output, "refused\n") << app;
    EXPECT_EQ(finished.status, 1) << app;
  }
  EXPECT_EQ(mac.key("CH0B"), released) << "a refused client started the control";
  EXPECT_TRUE(mac.helper().isRunning());
  EXPECT_EQ(mac.helper().output(), "");
  // The main application itself is admitted by the same helper.
  EXPECT_EQ(mac.runApp(signedApp, {"start"}).output, "started\n");
}

TEST_F(HelperDaemonTest, KillingTheMainApplicationRestoresNormalChargingBeforeTheNextPass) {
  auto app = runMainApplication();
  ASSERT_TRUE(chargingIs(held, 2s));
  app->signal(SIGKILL);
  // Well inside the 5 seconds from the start to the timer's first pass.
  EXPECT_TRUE(eventually([&] { return normalChargingRestored(); }, 2000ms));
}

class HelperSignalTest : public HelperDaemonTest, public ::testing::WithParamInterface<int> {};

TEST_P(HelperSignalTest, TermAndIntRestoreNormalChargingAndEndTheHelper) {
  auto app = runMainApplication();
  ASSERT_TRUE(chargingIs(held, 2s));
  mac.helper().signal(GetParam());
  EXPECT_EQ(mac.helper().waitForExit(10s), 0);
  EXPECT_TRUE(normalChargingRestored());
  EXPECT_EQ(mac.state()["assertions"], nlohmann::json::array());
}

INSTANTIATE_TEST_SUITE_P(Signals, HelperSignalTest, ::testing::Values(SIGTERM, SIGINT));

TEST_F(HelperDaemonTest, UninstallWithTheExecutableMissingAnswersFalseAndKeepsRunning) {
  std::filesystem::remove(root.host(SimulatedMac::helperPath));
  auto finished = mac.runApp(signedApp, {"uninstall"});
  EXPECT_EQ(finished.output, "uninstall false\n");
  EXPECT_TRUE(std::filesystem::exists(root.host(SimulatedMac::jobFilePath)));
  EXPECT_FALSE(mac.helper().waitForExit(500ms));
  EXPECT_EQ(mac.runApp(signedApp, {"start"}).output, "started\n");
}

TEST_F(HelperDaemonTest, UninstallRemovesBothFilesRestoresAndEndsWithStatusZero) {
  auto app = runMainApplication();
  ASSERT_TRUE(chargingIs(held, 2s));
  auto finished = mac.runApp(signedApp, {"uninstall"});
  EXPECT_EQ(finished.output, "uninstall true\n");
  EXPECT_EQ(mac.helper().waitForExit(10s), 0);
  EXPECT_FALSE(std::filesystem::exists(root.host(SimulatedMac::helperPath)));
  EXPECT_FALSE(std::filesystem::exists(root.host(SimulatedMac::jobFilePath)));
  EXPECT_TRUE(normalChargingRestored());
  std::ifstream calls(root.host("/private/var/log/launchctl.log"));
  std::string call;
  std::getline(calls, call);
  EXPECT_EQ(call, "launchctl bootout system com.Tolvane.Voltmere.Helper");
}

TEST_F(HelperDaemonTest, TheMainApplicationsNotificationsCountOnlyFromTheMainApplication) {
  auto app = runMainApplication();
  ASSERT_TRUE(chargingIs(held, 2s));
  const std::string unsignedApp = mac.installApp("/Applications/Unsigned", nullptr);
  EXPECT_EQ(mac.runApp(unsignedApp, {"post", "uninstall-plugin"}).status, 0);
  // A signed program that holds no connection of the helper may be anything once it has exec'd.
  EXPECT_EQ(mac.runApp(signedApp, {"post", "uninstall-plugin"}).status, 0);
  EXPECT_TRUE(stays(held, 1000ms)) << "a spoofed UninstallPlugIn restored charging";
  // From the main application the same notification restores at once.
  app->send("post uninstall-plugin");
  EXPECT_TRUE(chargingIs(released, 1000ms));
}

// At 2000 times real speed the timer passes 2.5 ms apart, so a pass that slipped in after the
// uninstall's restore, before the exit, would soon show: the Mac left held with no helper to release
// it.
class HelperUninstallRaceTest : public HelperDaemonTest {
 protected:
  HelperUninstallRaceTest() : HelperDaemonTest(2000.0) {}

  // Back above the limit: at this pace a battery charging freely is full within seconds, and a full
  // one is not charging, so nothing would hold it.
  void startAboveTheLimit() { mac.request({{"cmd", "set"}, {"level", 70}}); }
};

// Every other round the helper ends by SIGTERM, as launchd stops it, instead of by the uninstall.
TEST_F(HelperUninstallRaceTest, NoPassHoldsTheBatteryAfterTheRestoreOfTheUninstallOrOfSigterm) {
  constexpr int rounds = 16;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    if (round > 0) mac.startHelper();
    startAboveTheLimit();
    auto app = runMainApplication();
    ASSERT_TRUE(chargingIs(held, 5s)) << mac.state().dump();
    if (round % 2 == 0) {
      app->send("uninstall");
      ASSERT_TRUE(eventually([&] { return app->output().find("uninstall true") != std::string::npos; }, 10s))
          << app->output();
    } else {
      mac.helper().signal(SIGTERM);
    }
    ASSERT_EQ(mac.helper().waitForExit(10s), 0);
    EXPECT_TRUE(normalChargingRestored()) << mac.state().dump();
    EXPECT_EQ(mac.state()["assertions"], nlohmann::json::array());
  }
}

TEST_F(HelperUninstallRaceTest, AFailedUninstallLeavesTheControlStoppedUntilTheNextStart) {
  startAboveTheLimit();
  auto app = runMainApplication();
  ASSERT_TRUE(chargingIs(held, 5s));
  std::filesystem::remove(root.host(SimulatedMac::helperPath));
  app->send("uninstall");
  ASSERT_TRUE(eventually([&] { return app->output().find("uninstall false") != std::string::npos; }, 10s))
      << app->output();
  EXPECT_TRUE(normalChargingRestored());
  // Some two hundred timer passes, with the main application still running.
  EXPECT_TRUE(stays(released, 500ms));
  EXPECT_TRUE(mac.helper().isRunning());
  startAboveTheLimit();
  app->send("start");
  EXPECT_TRUE(chargingIs(held, 5s));
}

TEST_F(HelperDaemonTest, TheMainApplicationOfAnotherSimulatedMacDoesNotCount) {
  const std::string otherRoot = root.hostPath() + "/another-mac";
  std::filesystem::create_directories(otherRoot);
  auto otherEnvironment = mac.environment();
  for (auto& variable : otherEnvironment) {
    if (variable.starts_with("QV_PLATFORM_ROOT=")) variable = "QV_PLATFORM_ROOT=" + otherRoot;
  }
  ChildProcess other({signedApp, "run"}, otherEnvironment, true);
  ASSERT_TRUE(eventually([&] { return !other.output().empty(); }, 20s));
  auto app = runMainApplication();
  ASSERT_TRUE(chargingIs(held, 2s));
  app->signal(SIGKILL);
  ASSERT_TRUE(app->waitForExit(2s));
  ASSERT_TRUE(chargingIs(released, 2s));
  // The timer's next pass finds no main application of this Mac, and leaves charging restored.
  EXPECT_TRUE(stays(released, 6s));
}

// The SMC refuses every write of CH0B until the fault is cleared.
void failWritesOfCH0B(SimulatedMac& mac) {
  EXPECT_TRUE(mac.request({{"cmd", "fault"}, {"key", "CH0B"}, {"op", "write"}, {"result", 132}}).contains("ok"));
}

void clearFaults(SimulatedMac& mac) { EXPECT_TRUE(mac.request({{"cmd", "fault"}, {"clear", true}}).contains("ok")); }

TEST_F(HelperDaemonTest, ARestoreWhoseWriteFailedIsTriedAgainByTheLaterPasses) {
  auto app = runMainApplication();
  ASSERT_TRUE(chargingIs(held, 2s));
  failWritesOfCH0B(mac);
  app->signal(SIGKILL);
  ASSERT_TRUE(app->waitForExit(2s));
  EXPECT_TRUE(stays(held, 1000ms));
  clearFaults(mac);
  // The next timer pass finds the main application gone and restores again.
  EXPECT_TRUE(eventually([&] { return normalChargingRestored(); }, 8s)) << mac.state().dump();
}

TEST_F(HelperDaemonTest, AnUninstallWhoseRestoreFailsAnswersFalseAndKeepsRunning) {
  auto app = runMainApplication();
  ASSERT_TRUE(chargingIs(held, 2s));
  failWritesOfCH0B(mac);
  EXPECT_EQ(mac.runApp(signedApp, {"uninstall"}).output, "uninstall false\n");
  EXPECT_FALSE(mac.helper().waitForExit(500ms));
  EXPECT_TRUE(std::filesystem::exists(root.host(SimulatedMac::helperPath)));
  clearFaults(mac);
  EXPECT_EQ(mac.runApp(signedApp, {"uninstall"}).output, "uninstall true\n");
  EXPECT_EQ(mac.helper().waitForExit(10s), 0);
  EXPECT_TRUE(normalChargingRestored());
}

TEST_F(HelperDaemonTest, ATerminationWhoseRestoreFailsEndsWithStatusOne) {
  auto app = runMainApplication();
  ASSERT_TRUE(chargingIs(held, 2s));
  failWritesOfCH0B(mac);
  mac.helper().signal(SIGTERM);
  EXPECT_EQ(mac.helper().waitForExit(10s), 1);
}

// Packets only a broken or hostile client sends, from a client the helper admits: this test
// program, signed as the main application.
class HelperConnectionTest : public HelperDaemonTest {
 protected:
  HelperConnectionTest() { chain.sign(std::filesystem::read_symlink("/proc/self/exe"), "com.Tolvane.Voltmere"); }

  int connectRaw() {
    const std::string path = root.host(SimulatedMac::helperSocketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Admitted: the helper's first word.
    char ready[256];
    EXPECT_GT(::recv(fd, ready, sizeof(ready), 0), 0);
    return fd;
  }

  static bool endsConnection(int fd, const std::string& packet) {
    ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    char buffer[256];
    ssize_t received = ::recv(fd, buffer, sizeof(buffer), 0);
    ::close(fd);
    return received == 0;
  }

  static int startsAnswered(const std::string& output) {
    int count = 0;
    for (std::size_t at = output.find("started\n"); at != std::string::npos; at = output.find("started\n", at + 1)) ++count;
    return count;
  }

  // The first '#' made a NUL: a text no sound property list holds.
  static std::string withNul(std::string packet) {
    packet[packet.find('#')] = '\0';
    return packet;
  }

  static std::string call(const std::string& selector, platform::Value::Array arguments,
                          const std::string& type = "call") {
    auto bytes = platform::PropertyList::serialize(
        platform::Value(platform::Value::Dict{{"type", platform::Value(type)},
                                              {"seq", platform::Value(1)},
                                              {"selector", platform::Value(selector)},
                                              {"arguments", platform::Value(std::move(arguments))}}),
        platform::PropertyList::Format::Binary);
    return std::string(bytes->begin(), bytes->end());
  }
};

TEST_F(HelperConnectionTest, BadPacketsEndOnlyTheirOwnConnection) {
  auto app = runMainApplication();
  ASSERT_TRUE(chargingIs(held, 2s));
  const std::vector<std::pair<std::string, std::string>> packets{
      {"not a property list", "garbage"},
      {"unknown selector", call("explode:", {})},
      {"wrong arguments", call("startWithReply:", {platform::Value(1)})},
      {"oversized", std::string(200 * 1024, 'x')},
      {"a selector with a NUL", withNul(call("startWithReply:#junk", {}))},
      {"a type with a NUL", withNul(call("startWithReply:", {}, "call#"))},
  };
  for (const auto& [what, packet] : packets) EXPECT_TRUE(endsConnection(connectRaw(), packet)) << what;
  EXPECT_TRUE(mac.helper().isRunning());
  // The main application's own connection still carries its requests.
  app->send("start");
  EXPECT_TRUE(eventually([&] { return startsAnswered(app->output()) == 2; }, 10s)) << app->output();
}

}  // namespace
