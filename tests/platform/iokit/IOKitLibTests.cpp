/*
 * Exercises the IOKit service, iterator and connection calls against a transport double that
 * stands in for the SMC. The fixture attaches the double through attachAppleSMC before each test
 * and puts the earlier transport back afterwards, because the attachment is shared by the whole
 * process. Most tests follow the same path: match a class, take the service from the iterator,
 * open it, call through the connection and close it. They then compare the returned codes with
 * what the double recorded, which tells a request refused early from one that reached the
 * transport.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/iokit/IOKitLib.h"
#include "platform/iokit/SMCTransport.h"

namespace platform {
namespace {

// Answers every call by echoing the input back, reversed, and remembers what it was asked.
class EchoTransport : public SMCTransport {
 public:
  bool available = true;
  // Set these before the call under test. open and close record the handle whatever code they
  // return, so a refused open still shows which handle was offered.
  IOReturn openResult = kIOReturnSuccess;
  IOReturn closeResult = kIOReturnSuccess;
  std::vector<io_connect_t> opened, closed;
  std::vector<std::uint32_t> selectors;

  bool isAvailable() const override { return available; }
  IOReturn open(io_connect_t connection, std::uint32_t) override {
    opened.push_back(connection);
    return openResult;
  }
  IOReturn call(io_connect_t, std::uint32_t selector, std::span<const std::uint8_t> input,
                std::span<std::uint8_t> output, std::size_t& outputSize) override {
    selectors.push_back(selector);
    // The smaller size bounds the copy: 3 bytes in and room for 8 give an outputSize of 3, and the
    // remaining 5 output bytes keep their old values.
    outputSize = std::min(input.size(), output.size());
    // Reading from rbegin takes the input's end first, so {1, 2, 3} comes out as {3, 2, 1}. With a
    // shorter output it is the last input bytes that survive.
    std::copy(input.rbegin(), input.rbegin() + static_cast<std::ptrdiff_t>(outputSize), output.begin());
    return kIOReturnSuccess;
  }
  IOReturn close(io_connect_t connection) override {
    closed.push_back(connection);
    return closeResult;
  }
};

class IOKitLibTest : public testing::Test {
 protected:
  // The displaced transport must be kept here, since TearDown has no other way to restore it.
  void SetUp() override { previous_ = attachAppleSMC(transport_); }
  void TearDown() override { attachAppleSMC(previous_); }

  // The first AppleSMC service, 0 when there is none.
  static io_service_t firstSMCService() {
    io_iterator_t iterator = 0;
    EXPECT_EQ(IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceMatching("AppleSMC"), &iterator), KERN_SUCCESS);
    io_service_t service = IOIteratorNext(iterator);
    // The second step must yield nothing, so every caller also checks that there is at most one
    // such service. With no service both steps give 0 and the check still holds.
    EXPECT_EQ(IOIteratorNext(iterator), MACH_PORT_NULL);
    EXPECT_EQ(IOObjectRelease(iterator), KERN_SUCCESS);
    return service;
  }

  // Drops the service handle right after opening, so the tests also show that a connection
  // outlives the service handle it came from. A failure is only recorded, and the caller may then
  // receive 0.
  io_connect_t openConnection() {
    io_service_t service = firstSMCService();
    io_connect_t connection = 0;
    EXPECT_EQ(IOServiceOpen(service, mach_task_self(), 0, &connection), KERN_SUCCESS);
    IOObjectRelease(service);
    return connection;
  }

  std::shared_ptr<EchoTransport> transport_ = std::make_shared<EchoTransport>();
  std::shared_ptr<SMCTransport> previous_;
};

TEST(MachErrorString, GivesTheSystemTextsAndAFallback) {
  // The last two rows cover codes without a text. The cast is needed because 0xe00002ff does not
  // fit a signed 32-bit value and would be a narrowing conversion inside braces.
  const std::vector<std::pair<kern_return_t, std::string>> cases{
      {KERN_SUCCESS, "(os/kern) successful"},
      {kIOReturnError, "(iokit/common) general error"},
      {kIOReturnNotPrivileged, "(iokit/common) privilege violation"},
      {kIOReturnBadArgument, "(iokit/common) invalid argument"},
      {MACH_SEND_INVALID_DEST, "(ipc/send) invalid destination port"},
      {static_cast<kern_return_t>(0xe00002ff), "unknown error code"},
      {-1, "unknown error code"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(mach_error_string(code), text) << code;
  // The table compares symbols only, so this pins the numeric value behind one of them.
  EXPECT_EQ(kIOReturnError, static_cast<IOReturn>(0xe00002bc));
}

TEST(IOServiceMatching, NamesTheProviderClass) {
  auto matching = IOServiceMatching("AppleSMC");
  ASSERT_EQ(matching.size(), 1u);
  ASSERT_NE(matching.at("IOProviderClass").string(), nullptr);
  EXPECT_EQ(*matching.at("IOProviderClass").string(), "AppleSMC");
}

TEST_F(IOKitLibTest, FindsNoServiceWithoutAnAvailableSMC) {
  transport_->available = false;
  EXPECT_EQ(firstSMCService(), MACH_PORT_NULL);
  // Having no transport at all must look the same as having an unavailable one: matching succeeds
  // and the iterator is empty.
  attachAppleSMC(nullptr);
  EXPECT_EQ(firstSMCService(), MACH_PORT_NULL);
}

TEST_F(IOKitLibTest, FindsOnlyTheAppleSMCClass) {
  io_iterator_t iterator = 0;
  ASSERT_EQ(IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceMatching("IOPMPowerSource"), &iterator),
            KERN_SUCCESS);
  EXPECT_EQ(IOIteratorNext(iterator), MACH_PORT_NULL);
  IOObjectRelease(iterator);
  // An empty matching dictionary selects nothing, rather than everything.
  ASSERT_EQ(IOServiceGetMatchingServices(kIOMainPortDefault, {}, &iterator), KERN_SUCCESS);
  EXPECT_EQ(IOIteratorNext(iterator), MACH_PORT_NULL);
  IOObjectRelease(iterator);
}

TEST_F(IOKitLibTest, RoutesCallsToTheOpenConnectionUntilItCloses) {
  io_connect_t connection = openConnection();
  ASSERT_NE(connection, MACH_PORT_NULL);
  EXPECT_EQ(transport_->opened, std::vector<io_connect_t>{connection});

  std::array<std::uint8_t, 3> input{1, 2, 3};
  std::array<std::uint8_t, 8> output{};
  // Goes in as the capacity, 8, and comes back as the number of bytes written, 3.
  std::size_t outputSize = output.size();
  ASSERT_EQ(IOConnectCallStructMethod(connection, 2, input.data(), input.size(), output.data(), &outputSize),
            KERN_SUCCESS);
  EXPECT_EQ(outputSize, 3u);
  EXPECT_EQ((std::array<std::uint8_t, 3>{output[0], output[1], output[2]}), (std::array<std::uint8_t, 3>{3, 2, 1}));
  EXPECT_EQ(transport_->selectors, std::vector<std::uint32_t>{2});

  EXPECT_EQ(IOServiceClose(connection), KERN_SUCCESS);
  EXPECT_EQ(transport_->closed, std::vector<io_connect_t>{connection});
  // The first call shrank this to 3, so the capacity is restored before the closed handle is
  // tried.
  outputSize = output.size();
  EXPECT_EQ(IOConnectCallStructMethod(connection, 2, input.data(), input.size(), output.data(), &outputSize),
            MACH_SEND_INVALID_DEST);
  EXPECT_EQ(IOServiceClose(connection), MACH_SEND_INVALID_DEST);
  // Still one selector: the call on the closed handle was refused before it reached the transport.
  EXPECT_EQ(transport_->selectors.size(), 1u);
}

TEST_F(IOKitLibTest, ARefusedOpenLeavesNoConnection) {
  transport_->openResult = kIOReturnNotPrivileged;
  io_service_t service = firstSMCService();
  // Starts non-zero so that the check below proves a refused open clears it.
  io_connect_t connection = 0x55;
  EXPECT_EQ(IOServiceOpen(service, mach_task_self(), 0, &connection), kIOReturnNotPrivileged);
  EXPECT_EQ(connection, MACH_PORT_NULL);
  ASSERT_EQ(transport_->opened.size(), 1u);
  // The transport was given a handle before it refused. That handle must not stay registered, so
  // closing it finds nothing.
  EXPECT_EQ(IOServiceClose(transport_->opened.front()), MACH_SEND_INVALID_DEST);
  EXPECT_EQ(IOObjectRelease(service), KERN_SUCCESS);
}

TEST_F(IOKitLibTest, ACloseFailureIsReportedAndTheHandleIsGoneAllTheSame) {
  transport_->closeResult = kIOReturnBusy;
  io_connect_t connection = openConnection();
  EXPECT_EQ(IOServiceClose(connection), kIOReturnBusy);
  // The second close gives the invalid destination code instead of busy, which shows that the
  // failed close had already removed the handle. A caller cannot retry it.
  EXPECT_EQ(IOServiceClose(connection), MACH_SEND_INVALID_DEST);
}

TEST_F(IOKitLibTest, RefusesHandlesAndPointersThatNameNothing) {
  io_iterator_t iterator = 0;
  EXPECT_EQ(IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceMatching("AppleSMC"), nullptr),
            kIOReturnBadArgument);
  EXPECT_EQ(IOServiceGetMatchingServices(0x77, IOServiceMatching("AppleSMC"), &iterator), kIOReturnBadArgument);
  EXPECT_EQ(IOIteratorNext(0), MACH_PORT_NULL);
  EXPECT_EQ(IOObjectRelease(0), kIOReturnBadArgument);

  io_connect_t connection = 0;
  EXPECT_EQ(IOServiceOpen(0x4242, mach_task_self(), 0, &connection), MACH_SEND_INVALID_DEST);
  io_service_t service = firstSMCService();
  EXPECT_EQ(IOServiceOpen(service, mach_task_self(), 0, nullptr), kIOReturnBadArgument);
  EXPECT_EQ(IOServiceOpen(service, mach_task_self() + 1, 0, &connection), kIOReturnBadArgument);
  // The unknown service, the null result pointer and the foreign task were each refused before the
  // transport was asked to open anything.
  EXPECT_TRUE(transport_->opened.empty());
  IOObjectRelease(service);

  connection = openConnection();
  std::uint8_t byte = 0;
  std::size_t size = 1;
  // The next three calls each leave out one pointer, input, output and then the output size, while
  // the connection itself is valid.
  EXPECT_EQ(IOConnectCallStructMethod(connection, 2, nullptr, 1, &byte, &size), kIOReturnBadArgument);
  EXPECT_EQ(IOConnectCallStructMethod(connection, 2, &byte, 1, nullptr, &size), kIOReturnBadArgument);
  EXPECT_EQ(IOConnectCallStructMethod(connection, 2, &byte, 1, &byte, nullptr), kIOReturnBadArgument);
  // A connection ends through IOServiceClose only. The refused release leaves it open, as the
  // successful close at the end shows.
  EXPECT_EQ(IOObjectRelease(connection), kIOReturnBadArgument);
  EXPECT_TRUE(transport_->selectors.empty());
  EXPECT_EQ(IOServiceClose(connection), KERN_SUCCESS);
}

}  // namespace
}  // namespace platform
