// powersim as a real process: its control requests, its SMC user client as IOKit reaches it from
// another process, the assertion that dies with its holder, and its end.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/iokit/AppleSMC.h"
#include "platform/iokit/IOKitLib.h"
#include "platform/iokit/IOPMAssertion.h"
#include "platform/iokit/IOPowerSources.h"
#include "platform/foundation/Root.h"
#include "tests/support/Eventually.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/SimulatedMac.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using nlohmann::json;
using testsupport::SimulatedMac;

// A new root and a new powersim for each test. SimulatedMac keeps a reference to the root, so the
// root must be declared first and is destroyed last.
class PowersimTest : public ::testing::Test {
 protected:
  testsupport::TemporaryRoot root;
  SimulatedMac mac{root, {"--profile", "older", "--level", "55", "--adapter", "on"}, 1};
};

TEST_F(PowersimTest, StateReportsTheMachineFromTheCommandLine) {
  json state = mac.state();
  ASSERT_TRUE(state.is_object()) << state;
  // The machine goes on running between requests and the level may move, so it is compared with a
  // tolerance.
  EXPECT_NEAR(state["level"].get<double>(), 55.0, 0.5);
  EXPECT_TRUE(state["adapter"].get<bool>());
  EXPECT_TRUE(state["inflow"].get<bool>());
  EXPECT_EQ(state["keys"]["CH0B"], "00");
  // Key bytes are shown as hex, so "64" is 100.
  EXPECT_EQ(state["keys"]["BCLM"], "64");
  EXPECT_EQ(state["assertions"], json::array());
}

TEST_F(PowersimTest, SetChangesOnlyWhatItNames) {
  // A set request answers with the state after the change, so no second request is needed to see
  // it. The adapter is not named here and must stay on.
  json state = mac.request({{"cmd", "set"}, {"level", 70}, {"temperature", 44.5}});
  EXPECT_NEAR(state["level"].get<double>(), 70.0, 0.5);
  EXPECT_DOUBLE_EQ(state["temperature"].get<double>(), 44.5);
  EXPECT_TRUE(state["adapter"].get<bool>());
  state = mac.request({{"cmd", "set"}, {"adapter", false}, {"temperature", nullptr}});
  EXPECT_FALSE(state["adapter"].get<bool>());
  // The test never sets charging itself; it goes off as a result of the adapter being off.
  EXPECT_FALSE(state["charging"].get<bool>());
}

TEST_F(PowersimTest, BadRequestsAnswerAnErrorAndChangeNothing) {
  const json before = mac.request({{"cmd", "set"}, {"level", 60}});
  // In order: no object, an unknown command, no command, a good level beside a bad adapter, a
  // level above 100, an unknown field, an unknown event, a fault with result 0, a key name longer
  // than four characters, and an unknown operation.
  const std::vector<json> requests{
      json::array({1, 2}),
      {{"cmd", "explode"}},
      {{"nocmd", true}},
      {{"cmd", "set"}, {"level", 60.5}, {"adapter", "yes"}},
      {{"cmd", "set"}, {"level", 140}},
      {{"cmd", "set"}, {"colour", "red"}},
      {{"cmd", "event"}, {"name", "explode"}},
      {{"cmd", "fault"}, {"key", "CH0B"}, {"op", "write"}, {"result", 0}},
      {{"cmd", "fault"}, {"key", "TOOLONG"}, {"op", "write"}, {"result", 132}},
      {{"cmd", "fault"}, {"key", "CH0B"}, {"op", "smash"}, {"result", 132}},
  };
  for (const auto& request : requests) {
    json answer = mac.request(request);
    EXPECT_TRUE(answer.is_object() && answer.contains("error")) << request << " -> " << answer;
  }
  json after = mac.state();
  // The request with level 60.5 and a bad adapter must be refused as a whole. Had its level been
  // applied, the difference would be about 0.5, which the tolerance of 0.2 would catch.
  EXPECT_NEAR(after["level"].get<double>(), before["level"].get<double>(), 0.2);
  EXPECT_EQ(after["adapter"], before["adapter"]);
  EXPECT_NEAR(after["temperature"].get<double>(), before["temperature"].get<double>(), 0.5);
}

TEST_F(PowersimTest, ALineThatIsNoJSONIsAnsweredAndTheConnectionGoesOn) {
  // Raw text through the same connection the fixture uses.
  json answer = mac.request("not json");  // a JSON string is no object either
  EXPECT_TRUE(answer.contains("error"));
  // The next request must still get its own answer, which shows that the bad line neither closed
  // the connection nor shifted the answers.
  EXPECT_TRUE(mac.state().is_object());
}

// A control connection of its own, that sends raw text and reads answers only when asked.
class RawControl {
 public:
  explicit RawControl(const testsupport::TemporaryRoot& root) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const std::string path = root.host(SimulatedMac::controlPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Without a limit, a powersim that stays silent would hang the test; after ten seconds recv
    // fails and ask() returns null.
    timeval timeout{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  }
  ~RawControl() { ::close(fd_); }

  // Sends as much of `text` as the socket takes without waiting; how much that was.
  std::size_t sendWithoutWaiting(const std::string& text) {
    // MSG_NOSIGNAL turns a closed peer into an error where SIGPIPE would end the test program.
    // With MSG_DONTWAIT a full socket gives -1, which is returned as 0 and ends the caller's loop.
    ssize_t sent = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return sent > 0 ? static_cast<std::size_t>(sent) : 0;
  }
  // One line's request and its answer; null when none comes.
  json ask(const std::string& line) {
    if (::send(fd_, (line + "\n").data(), line.size() + 1, MSG_NOSIGNAL) != static_cast<ssize_t>(line.size() + 1))
      return nullptr;
    // Reading byte by byte takes nothing of a later answer. The last byte kept in c is a newline
    // only when a whole line came, so a timeout or a close halfway gives null.
    std::string answer;
    char c = 0;
    while (::recv(fd_, &c, 1, 0) == 1 && c != '\n') answer.push_back(c);
    // With exceptions off, text that is not JSON gives a discarded value and does not throw.
    return c == '\n' ? json::parse(answer, nullptr, false) : json(nullptr);
  }

 private:
  int fd_;
};

TEST_F(PowersimTest, ARequestThatMeansMoreThanOneThingIsMalformed) {
  using namespace std::string_literals;
  RawControl control(root);
  const json before = control.ask(R"({"cmd":"set","level":60})");
  // A repeated field, text after the object, and a zero byte followed by text. A lenient parser
  // could read each as an order to set the level to 1, so the level is checked again at the end.
  // The third line is built as a std::string because a C string would stop at the zero byte.
  for (const std::string& line : {R"({"cmd":"state","cmd":"set","level":1})"s, R"({"cmd":"set","level":1}junk)"s,
                                  R"({"cmd":"set","level":1})"s + '\0' + "junk"}) {
    EXPECT_TRUE(control.ask(line).contains("error")) << line;
  }
  EXPECT_NEAR(control.ask(R"({"cmd":"state"})")["level"].get<double>(), before["level"].get<double>(), 0.2);
}

TEST_F(PowersimTest, AControlClientThatNeverReadsHoldsUpNobodyElse) {
  RawControl greedy(root);
  const std::string requests = [] {
    std::string many;
    // A request is 16 bytes with its newline, so one round offers 32,000 bytes and 200 rounds at
    // most 6.4 million.
    for (int index = 0; index < 2000; ++index) many += R"({"cmd":"state"})" "\n";
    return many;
  }();
  // Until its own socket is full: powersim has answers for it that it never takes.
  for (int round = 0; round < 200 && greedy.sendWithoutWaiting(requests) > 0; ++round) {
  }
  // The second client connects while the first still holds its unread answers, and must be served
  // within its ten-second limit.
  RawControl other(root);
  EXPECT_TRUE(other.ask(R"({"cmd":"state"})").is_object());
}

// The SMC user client from this process: the 80-byte record crosses the socket as it is.
class SMCOverSocketTest : public PowersimTest {
 protected:
  SMCOverSocketTest() { platform::Root::overrideForTesting(root.hostPath()); }

  // The record that writes one byte to a key.
  static platform::AppleSMC::KeyRecord oneByteWrite(const char* key, std::uint8_t byte) {
    // The record starts zeroed, so the fields not set here go out as zero. The data size is the
    // one byte that is filled in.
    platform::AppleSMC::KeyRecord write{};
    write.key = code(key);
    write.command = platform::AppleSMC::WriteKeyCommand;
    write.keyInfo.dataSize = 1;
    write.bytes[0] = byte;
    return write;
  }

  // The caller owns the connection returned. The service object is needed only to open it and is
  // released at once.
  platform::io_connect_t open() {
    auto service = platform::IOServiceGetMatchingService(platform::kIOMainPortDefault,
                                                         platform::IOServiceMatching(platform::AppleSMC::ServiceClass));
    EXPECT_NE(service, platform::MACH_PORT_NULL) << "no AppleSMC service";
    platform::io_connect_t connection = 0;
    EXPECT_EQ(platform::IOServiceOpen(service, platform::mach_task_self(), platform::AppleSMC::UserClientType, &connection),
              platform::kIOReturnSuccess);
    platform::IOObjectRelease(service);
    return connection;
  }

  // Packs four characters with the first in the highest byte: "CH0B" becomes 0x43483042. The name
  // must have four characters, which is why "ui8 " ends in a space.
  static std::uint32_t code(const char* name) {
    return static_cast<std::uint32_t>(name[0]) << 24 | static_cast<std::uint32_t>(name[1]) << 16 |
           static_cast<std::uint32_t>(name[2]) << 8 | static_cast<std::uint32_t>(name[3]);
  }

  // There are two results to tell apart. The IOReturn says whether the call got through and is
  // checked here; the record's own result field is the SMC's answer and is left to the caller. An
  // unknown key, for example, comes back as KeyNotFound in a call that succeeded.
  platform::AppleSMC::KeyRecord call(platform::io_connect_t connection, platform::AppleSMC::KeyRecord input,
                                     platform::IOReturn expected = platform::kIOReturnSuccess) {
    platform::AppleSMC::KeyRecord output{};
    // The size goes in as the room available in the output record, so it must be set before the
    // call.
    std::size_t size = sizeof(output);
    EXPECT_EQ(platform::IOConnectCallStructMethod(connection, platform::AppleSMC::HandleEventSelector, &input,
                                                  sizeof(input), &output, &size),
              expected);
    return output;
  }
};

TEST_F(SMCOverSocketTest, WriteAndReadAKeyThroughTheRecord) {
  auto connection = open();
  auto write = oneByteWrite("CH0B", 2);
  EXPECT_EQ(call(connection, write).result, platform::AppleSMC::Success);
  // The key was written through IOKit and is read here through the control socket, so both must
  // reach the same machine.
  EXPECT_EQ(mac.key("CH0B"), "02");

  platform::AppleSMC::KeyRecord info{};
  info.key = code("CH0B");
  info.command = platform::AppleSMC::GetKeyInfoCommand;
  auto answer = call(connection, info);
  EXPECT_EQ(answer.keyInfo.dataSize, 1u);
  EXPECT_EQ(answer.keyInfo.dataType, code("hex_"));

  platform::AppleSMC::KeyRecord unknown{};
  unknown.key = code("ZZZZ");
  unknown.command = platform::AppleSMC::ReadKeyCommand;
  EXPECT_EQ(call(connection, unknown).result, platform::AppleSMC::KeyNotFound);
  EXPECT_EQ(platform::IOServiceClose(connection), platform::kIOReturnSuccess);
}

TEST_F(SMCOverSocketTest, ACallThatTimesOutEndsItsConnectionAndTheLateAnswerIsNeverTakenForAnother) {
  auto connection = open();
  auto infoOf = [](const char* key) {
    platform::AppleSMC::KeyRecord info{};
    info.key = code(key);
    info.command = platform::AppleSMC::GetKeyInfoCommand;
    return info;
  };
  // A stalled SMC: the answer comes only after the call has given up on it (the user client's
  // five seconds).
  mac.powersim().signal(SIGSTOP);
  call(connection, infoOf("BCLM"), platform::kIOReturnNotResponding);
  mac.powersim().signal(SIGCONT);
  // The two keys differ in type, so BCLM's late answer would show up here as "ui8 ". The same
  // connection handle is used again without being reopened, so it must recover by itself after the
  // timeout.
  EXPECT_EQ(call(connection, infoOf("CH0B")).keyInfo.dataType, code("hex_")) << "an answer for BCLM";
  EXPECT_EQ(call(connection, infoOf("BCLM")).keyInfo.dataType, code("ui8 "));
}

TEST_F(SMCOverSocketTest, AnInjectedCallFaultComesBackAsTheSMCsAnswer) {
  // From here on, writes to this key answer 132 until the fault is cleared.
  mac.request({{"cmd", "fault"}, {"key", "CH0B"}, {"op", "write"}, {"result", 132}});
  auto connection = open();
  auto write = oneByteWrite("CH0B", 2);
  // The call itself still succeeds; only the record carries the fault, and the key keeps its old
  // value.
  EXPECT_EQ(call(connection, write).result, 132);
  EXPECT_EQ(mac.key("CH0B"), "00");
  mac.request({{"cmd", "fault"}, {"clear", true}});
  // The very same record now goes through, so the fault alone had stopped it.
  EXPECT_EQ(call(connection, write).result, platform::AppleSMC::Success);
  platform::IOServiceClose(connection);
}

TEST_F(SMCOverSocketTest, PowerSourcesDescribeTheServedMachine) {
  mac.request({{"cmd", "set"}, {"level", 42}});
  auto blob = platform::IOPSCopyPowerSourcesInfo();
  ASSERT_TRUE(blob);
  auto list = platform::IOPSCopyPowerSourcesList(*blob);
  // The machine must appear as exactly one power source, because the description below is taken
  // from the first entry.
  ASSERT_TRUE(list && list->array() && list->array()->size() == 1);
  auto description = platform::IOPSGetPowerSourceDescription(*blob, list->array()->front());
  ASSERT_TRUE(description);
  EXPECT_EQ(description->find(platform::kIOPSCurrentCapacityKey)->longLongValue(), 42);
  // Charging is expected because the fixture starts with the adapter on and the level is far from
  // full.
  EXPECT_TRUE(description->find(platform::kIOPSIsChargingKey)->boolValue());
}

TEST_F(PowersimTest, AnInflowAssertionDiesWithTheProcessThatHoldsIt) {
  // A child process takes the assertion and is then killed without releasing it.
  int ready[2];
  // The pipe tells the parent when the child has made its attempt, so the state is not read too
  // early.
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    // The child makes its own call to powersim, so the assertion belongs to the child's process
    // and not to the test's.
    platform::Root::overrideForTesting(root.hostPath());
    platform::IOPMAssertionID id = 0;
    char answer = platform::IOPMAssertionCreateWithName(platform::kIOPMAssertionTypeDisableInflow,
                                                        platform::kIOPMAssertionLevelOn, "test", &id) ==
                          platform::kIOReturnSuccess
                      ? 'y'
                      : 'n';
    [[maybe_unused]] ssize_t written = write(ready[1], &answer, 1);
    // The child must stay alive to keep the assertion; it waits here until it is killed.
    pause();
    _exit(0);
  }
  // With the parent's copy of the write end closed, a child that dies before answering makes the
  // read return 0 at once, where it would otherwise block for good.
  close(ready[1]);
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  close(ready[0]);
  EXPECT_EQ(answer, 'y');
  json held = mac.state();
  // While the assertion is held, no power flows in although the adapter is on.
  EXPECT_FALSE(held["inflow"].get<bool>());
  EXPECT_EQ(held["assertions"].size(), 1u);
  // SIGKILL lets the child run no cleanup, so the assertion can end only because powersim notices
  // that its holder is gone.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  // powersim learns of the death in its own time, so the state is polled for up to ten seconds.
  EXPECT_TRUE(testsupport::eventually([&] { return mac.state()["inflow"].get<bool>(); }, std::chrono::seconds(10)));
  EXPECT_EQ(mac.state()["assertions"], json::array());
}

TEST(PowersimLifeTest, TermAndIntEndItAndItsSocketsGo) {
  for (int signal : {SIGTERM, SIGINT}) {
    testsupport::TemporaryRoot root;
    // The constructor waits for the sockets, so their absence below means that they were removed
    // and not that they were never made.
    auto mac = std::make_unique<SimulatedMac>(root, std::vector<std::string>{}, 1.0);
    mac->powersim().signal(signal);
    // Status 0 means that powersim handled the signal and ended in order, and was not simply
    // killed by it.
    EXPECT_EQ(mac->powersim().waitForExit(std::chrono::seconds(10)), 0) << "signal " << signal;
    for (const char* socket : {"/private/var/run/AppleSMC", "/private/var/run/IOPowerManagement", SimulatedMac::controlPath}) {
      EXPECT_FALSE(std::filesystem::exists(root.host(socket))) << socket;
    }
  }
}

TEST(PowersimLifeTest, ABadCommandLineIsRefused) {
  testsupport::TemporaryRoot root;
  // An unknown profile, a level just above 100, a level that is no number, an unknown adapter
  // word, an unknown option, and "nan", which common number parsers accept and which must be
  // refused all the same.
  const std::vector<std::vector<std::string>> lines{
      {"--profile", "ancient"}, {"--level", "101"}, {"--level", "lots"}, {"--adapter", "maybe"}, {"--colour"}, {"--temperature", "nan"}};
  for (const auto& line : lines) {
    std::vector<std::string> arguments{testsupport::RunningProgram::built("tools/powersim/powersim")};
    arguments.insert(arguments.end(), line.begin(), line.end());
    // powersim is run directly because SimulatedMac would wait for sockets that a refused start
    // never makes. The root therefore has to be passed by hand.
    auto finished = testsupport::ChildProcess::run(arguments, {"QV_PLATFORM_ROOT=" + root.hostPath()});
    EXPECT_EQ(finished.status, 2) << line.front();
  }
  // The refusal must come before the control socket is made.
  EXPECT_FALSE(std::filesystem::exists(root.host(SimulatedMac::controlPath)));
}

// That the signals reach the workspace is shown end to end by the helper's sleep handling (the demo).
TEST(PowersimEventTest, EventsGoOutOnTheBusAndWithoutOneAreAnError) {
  {
    // This inner scope ends the first Mac and its root before the bus exists. Children learn of
    // the bus through the environment they start with, so this powersim has none to send events
    // on.
    testsupport::TemporaryRoot root;
    SimulatedMac mac(root, {}, 1.0);
    EXPECT_EQ(mac.request({{"cmd", "event"}, {"name", "sleep"}}), json({{"error", "no bus"}}));
  }
  testsupport::PrivateBus bus;
  ASSERT_TRUE(bus.isRunning());
  testsupport::TemporaryRoot root;
  // Made after the bus, so this powersim can reach it, and the same event that failed above is now
  // answered with ok.
  SimulatedMac mac(root, {}, 1.0);
  for (const char* name : {"sleep", "wake", "display"}) {
    EXPECT_EQ(mac.request({{"cmd", "event"}, {"name", name}}), json({{"ok", true}})) << name;
  }
}

}  // namespace
