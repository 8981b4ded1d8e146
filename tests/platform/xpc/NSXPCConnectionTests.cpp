/*
 * Runs a listener and its clients in one process over real sockets and checks how calls, replies,
 * refusals and broken connections behave. A call goes from an NSXPCConnection, or from a RawClient
 * writing packets by hand, to the connection TestDelegate accepted, then to a CalculatorService,
 * and back as a reply. Handlers and service methods run on other threads, so they write to a
 * shared Journal, and the tests wait on its entries instead of sleeping. Handlers and interfaces
 * are set before resume, on both sides.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/CapturingLogSink.h"
#include "platform/foundation/PropertyList.h"
#include "platform/security/UniqueFd.h"
#include "platform/xpc/MachServicePath.h"
#include "platform/xpc/NSXPCConnection.h"
#include "platform/xpc/NSXPCListener.h"
#include "platform/xpc/XPCListeningSocket.h"
#include "platform/xpc/XPCMessage.h"
#include "tests/platform/dispatch/Waiting.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

using testing::await;

constexpr const char* service = "com.Tolvane.Voltmere.Test";
// Only a guard against a hang: everything waited for here happens at once.
constexpr int guardMilliseconds = 20000;

// What happened, across threads, in order.
class Journal {
 public:
  void add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    changed_.notify_all();
  }
  // Waits until the entry has been added at least count times in all. Entries from before the call
  // count too, so nothing is missed if the event came first. Returns false after the guard time.
  bool waitFor(const std::string& entry, std::size_t count = 1) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(guardMilliseconds),
                             [&] { return countLocked(entry) >= count; });
  }
  std::size_t count(const std::string& entry) const {
    std::lock_guard lock(mutex_);
    return countLocked(entry);
  }
  // Returns a copy, so the caller can walk it while other threads go on adding.
  std::vector<std::string> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  // The caller must hold mutex_. Locking it here as well would be undefined behaviour, since
  // std::mutex is not recursive.
  std::size_t countLocked(const std::string& entry) const {
    return static_cast<std::size_t>(std::count(entries_.begin(), entries_.end(), entry));
  }
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> entries_;
};

// The protocol the tests serve.
class Calculator {
 public:
  virtual ~Calculator() = default;
  virtual void add(std::int64_t a, std::int64_t b, std::function<void(std::int64_t)> reply) = 0;
  // Answers with the text; the text "hold" is never answered.
  virtual void echo(const std::string& text, std::function<void(std::string)> reply) = 0;
  // Answers true (and then tries to answer again).
  virtual void finish(std::function<void(bool)> reply) = 0;
};

// Both ends use this one description: clients as the remote interface, the delegate as the
// exported one. A selector that is not listed here, such as uninstallWithReply:, serves the tests
// as the unknown one.
std::shared_ptr<const NSXPCInterface> calculatorInterface() {
  return NSXPCInterface::interfaceWithProtocol("Calculator",
                                               {NSXPCInterface::method("add:to:withReply:", &Calculator::add),
                                                NSXPCInterface::method("echo:withReply:", &Calculator::echo),
                                                NSXPCInterface::method("finishWithReply:", &Calculator::finish)});
}

class CalculatorService : public Object, public Calculator {
 public:
  explicit CalculatorService(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

  void add(std::int64_t a, std::int64_t b, std::function<void(std::int64_t)> reply) override {
    // The current connection is known only while one of its blocks or calls runs. Without one the
    // entry names pid 0, and the tests that look for their own pid fail.
    auto connection = NSXPCConnection::currentConnection();
    journal_->add("add on a connection of pid " + std::to_string(connection ? connection->processIdentifier() : 0));
    reply(a + b);
  }
  void echo(const std::string& text, std::function<void(std::string)> reply) override {
    // fetch_add returns the value from before, so anything but 0 means another echo on this object
    // has not finished yet.
    if (running_.fetch_add(1) != 0) journal_->add("overlap");
    journal_->add("echo " + text);
    running_.fetch_sub(1);
    // For "hold" the reply function is dropped uncalled, which leaves the caller waiting until the
    // connection ends.
    if (text != "hold") reply(text);
  }
  void finish(std::function<void(bool)> reply) override {
    reply(true);
    // What the reply block wrote is already in the peer's socket.
    pollfd peer{watchedPeer.load(), POLLIN, 0};
    // With a timeout of 0, poll only looks and never waits, so this records whether the reply was
    // there at the moment reply(true) returned. While watchedPeer is -1, poll ignores the entry
    // and the answer is "not yet readable".
    journal_->add(poll(&peer, 1, 0) == 1 ? "reply already readable" : "reply not yet readable");
    reply(false);
    journal_->add("finished");
  }

  // Static because the service object is made inside the delegate, out of a test's reach. It holds
  // a descriptor of this same process, which is why the service can poll the peer's end.
  static inline std::atomic<int> watchedPeer = -1;

 private:
  std::shared_ptr<Journal> journal_;
  std::atomic<int> running_ = 0;
};

class TestDelegate : public NSXPCListenerDelegate {
 public:
  explicit TestDelegate(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

  bool listenerShouldAcceptNewConnection(NSXPCListener&, const std::shared_ptr<NSXPCConnection>& connection) override {
    auto journal = journal_;
    // The handlers are set before the decision below, so a refused connection has them too. The
    // refusal test relies on that: it proves they were not run, not merely that they were missing.
    connection->setInterruptionHandler([journal] { journal->add("server interrupted"); });
    connection->setInvalidationHandler([journal] { journal->add("server invalidated"); });
    if (!accepting) return false;
    connection->setExportedInterface(calculatorInterface());
    // Every connection gets its own service object, so the overlap check in echo covers calls on
    // one connection, not calls on different ones.
    connection->setExportedObject(std::make_shared<CalculatorService>(journal));
    {
      std::lock_guard lock(mutex_);
      // This keeps a strong reference, so a test can still inspect or invalidate the server's end
      // later. Tests read the list from their own thread, hence the lock.
      accepted_.push_back(connection);
    }
    connection->resume();
    return true;
  }

  std::vector<std::shared_ptr<NSXPCConnection>> accepted() {
    std::lock_guard lock(mutex_);
    return accepted_;
  }

  std::atomic<bool> accepting = true;

 private:
  std::shared_ptr<Journal> journal_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<NSXPCConnection>> accepted_;
};

// A peer that speaks raw packets at the service's socket.
class RawClient {
 public:
  // Admitted: the server's `ready` has been read.
  enum class Admission { awaited, notAwaited };

  explicit RawClient(Admission admission = Admission::awaited) {
    auto path = MachServicePath::hostPath(service);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path->c_str());
    fd_.reset(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (connect(fd_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
      ADD_FAILURE() << "cannot connect: " << std::strerror(errno);
    if (admission == Admission::awaited) {
      // Taking the ready packet out here means that the next receive() returns the answer to what
      // the test itself sent. A connection that will be refused gets no such packet, so it has to
      // be made with notAwaited.
      auto ready = receive();
      if (!ready || XPCMessage::decode(*ready) != XPCMessage::ready()) ADD_FAILURE() << "not admitted";
    }
  }
  int fd() const { return fd_.get(); }
  bool send(const Bytes& packet) const {
    // On a SOCK_SEQPACKET socket one send is one packet, so an empty packet can be sent and counts
    // as success with 0 bytes. MSG_NOSIGNAL turns a closed connection into a false result instead
    // of a SIGPIPE that would end the test program.
    return ::send(fd_.get(), packet.data(), packet.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(packet.size());
  }
  // The next packet; none when the connection has ended.
  std::optional<Bytes> receive() const {
    pollfd waiting{fd_.get(), POLLIN, 0};
    // A timeout also returns nothing, but it records a failure first. A test that expects the
    // connection to end therefore cannot pass just because the server stayed silent.
    if (poll(&waiting, 1, guardMilliseconds) != 1) {
      ADD_FAILURE() << "nothing came";
      return std::nullopt;
    }
    // Whatever does not fit the buffer would be cut off, since the rest of a packet is lost in a
    // single recv.
    Bytes buffer(XPCMessage::maxSize);
    ssize_t length = recv(fd_.get(), buffer.data(), buffer.size(), 0);
    // 0 is an orderly end and -1 an error such as a reset; both count as the connection having
    // ended.
    if (length <= 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
  }

 private:
  UniqueFd fd_;
};

// The result of encode() is dereferenced without a look, so pass only messages that can be
// encoded.
Bytes encoded(const XPCMessage& message) { return *message.encode(); }

class XPCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The delegate has to be there before the listener can receive a first connection.
    listener->setDelegate(delegate);
    ASSERT_TRUE(listener->resume());
  }

  std::shared_ptr<NSXPCConnection> connect() {
    auto connection = std::make_shared<NSXPCConnection>(service);
    connection->setRemoteObjectInterface(calculatorInterface());
    // The handlers capture this local shared_ptr rather than the fixture, so one that runs late
    // still finds a living journal after the test is over.
    auto journal = this->journal;
    connection->setInterruptionHandler([journal] { journal->add("client interrupted"); });
    connection->setInvalidationHandler([journal] { journal->add("client invalidated"); });
    connection->resume();
    return connection;
  }

  // Calls and waits for the answer: the reply's values, or the error.
  static std::variant<Value::Array, XPCError> call(const std::shared_ptr<NSXPCConnection>& connection,
                                                   const std::string& selector, Value::Array arguments) {
    // The promise is shared because both blocks need it, and because std::promise can only be
    // moved while a std::function must be copyable. Exactly one of the two blocks may run: a
    // second set_value would throw.
    auto answer = std::make_shared<std::promise<std::variant<Value::Array, XPCError>>>();
    auto answered = answer->get_future();
    connection->remoteObjectProxyWithErrorHandler([answer](XPCError error) { answer->set_value(error); })
        .call(selector, std::move(arguments), [answer](const Value::Array& values) { answer->set_value(values); });
    // Blocks the calling thread. Tests call it from their own thread or through std::async, never
    // from a block on the connection's queue, where the answer itself is delivered.
    return await(answered);
  }

  // Declared first and so destroyed last: the listener, whose socket lies in this folder, goes
  // before it.
  testsupport::TemporaryRoot root;
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<TestDelegate> delegate = std::make_shared<TestDelegate>(journal);
  std::shared_ptr<NSXPCListener> listener = std::make_shared<NSXPCListener>(service);
};

TEST_F(XPCTest, ACallIsAnsweredAndBothSidesKnowThePeerFromTheKernel) {
  auto client = connect();
  auto answer = std::make_shared<std::promise<bool>>();
  auto answered = answer->get_future();
  // The block holds the connection only weakly, so a waiting reply does not keep its own
  // connection alive.
  std::weak_ptr<NSXPCConnection> weakClient = client;
  client->remoteObjectProxy().call("add:to:withReply:", {Value(2), Value(3)}, [=](const Value::Array& values) {
    // Replies run on the client connection's queue.
    answer->set_value(values == Value::Array{Value(5)} && NSXPCConnection::currentConnection() == weakClient.lock());
  });
  EXPECT_TRUE(await(answered));
  // Client and server share this process, so both ends see its own pid as the peer's.
  EXPECT_EQ(journal->count("add on a connection of pid " + std::to_string(getpid())), 1u);
  EXPECT_EQ(client->processIdentifier(), getpid());
  ASSERT_EQ(delegate->accepted().size(), 1u);
  auto server = delegate->accepted().front();
  EXPECT_EQ(server->processIdentifier(), getpid());
  EXPECT_EQ(server->effectiveUserIdentifier(), geteuid());
  EXPECT_EQ(server->effectiveGroupIdentifier(), getegid());
  EXPECT_EQ(server->auditToken()->executablePath(), std::filesystem::read_symlink("/proc/self/exe").string());
  // Outside any call or reply block there is no current connection.
  EXPECT_FALSE(NSXPCConnection::currentConnection());
}

TEST_F(XPCTest, CallsRunOneAtATimeInTheOrderTheyCame) {
  constexpr int calls = 100;
  auto client = connect();
  auto replies = std::make_shared<std::vector<std::string>>();  // touched on the client's queue only
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  for (int index = 0; index < calls; ++index) {
    client->remoteObjectProxy().call("echo:withReply:", {Value(std::to_string(index))},
                                     [replies, done](const Value::Array& values) {
                                       replies->push_back(*values.at(0).string());
                                       // Fulfilled by the last of the 100 replies. Waiting on it
                                       // also makes it sound for the test's thread to read the
                                       // vector afterwards, since nothing writes to it any more.
                                       if (replies->size() == calls) done->set_value();
                                     });
  }
  await(finished);
  std::vector<std::string> expected, served;
  for (int index = 0; index < calls; ++index) expected.push_back(std::to_string(index));
  for (const auto& entry : journal->entries()) {
    // rfind with position 0 tests for the prefix only. From "echo 42", substr(5) leaves "42".
    if (entry.rfind("echo ", 0) == 0) served.push_back(entry.substr(5));
  }
  EXPECT_EQ(served, expected);
  EXPECT_EQ(*replies, expected);
  EXPECT_EQ(journal->count("overlap"), 0u);
}

TEST_F(XPCTest, ClosingOneEndInvalidatesBothAndLaterCallsFail) {
  auto client = connect();
  // One answered call proves that the server has accepted the connection. Without it, the client
  // might close before there is a server's end to invalidate.
  ASSERT_TRUE(std::holds_alternative<Value::Array>(call(client, "add:to:withReply:", {Value(1), Value(1)})));
  client->invalidate();
  EXPECT_TRUE(journal->waitFor("client invalidated"));
  EXPECT_TRUE(journal->waitFor("server invalidated"));
  // Invalidation is final: the same client does not connect again, unlike after an interruption.
  EXPECT_EQ(std::get<XPCError>(call(client, "add:to:withReply:", {Value(1), Value(1)})), XPCError::ConnectionInvalid);
  EXPECT_EQ(journal->count("client invalidated"), 1u);
  EXPECT_EQ(journal->count("client interrupted"), 0u);

  // A peer that simply goes away (its process ends, its socket closes) invalidates too.
  {
    // The end of this block closes the socket without any farewell, which is all the server gets
    // to see.
    RawClient peer;
    ASSERT_TRUE(peer.send(encoded(XPCMessage::call(1, "add:to:withReply:", {Value(1), Value(2)}))));
    EXPECT_TRUE(peer.receive());
  }
  // The second entry is this peer's; the first came from the client above.
  EXPECT_TRUE(journal->waitFor("server invalidated", 2));
}

TEST_F(XPCTest, AnythingUnexpectedEndsOnlyTheConnectionThatBroughtIt) {
  // Stays open through all the cases. After each one it still has to answer 20 + 22 with 42, which
  // shows that the damage stayed with the other connection.
  auto steady = connect();
  // The XML case carries this same message, so only its format can be the reason for the refusal.
  const Bytes soundCall = encoded(XPCMessage::call(1, "add:to:withReply:", {Value(1), Value(2)}));
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"an XML packet", *PropertyList::serialize(*PropertyList::parse(soundCall), PropertyList::Format::XML)},
      {"garbage", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"an empty packet", Bytes{}},
      {"an unknown selector", encoded(XPCMessage::call(1, "uninstallWithReply:", {}))},
      {"arguments of other shapes", encoded(XPCMessage::call(1, "add:to:withReply:", {Value("1"), Value(2)}))},
      {"too few arguments", encoded(XPCMessage::call(1, "add:to:withReply:", {Value(1)}))},
      {"a reply nobody asked for", encoded(XPCMessage::reply(9, {}))},
      {"an oversized packet", Bytes(XPCMessage::maxSize + 1, 'x')},
  };
  std::size_t ended = 0;
  for (const auto& [what, packet] : cases) {
    RawClient peer;
    ASSERT_TRUE(peer.send(packet)) << what;
    EXPECT_FALSE(peer.receive()) << what;
    // Every broken connection adds one entry, so the number waited for rises by one per case.
    // Waiting for just one would be satisfied by the first case from then on.
    EXPECT_TRUE(journal->waitFor("server invalidated", ++ended)) << what;
    EXPECT_EQ(std::get<Value::Array>(call(steady, "add:to:withReply:", {Value(20), Value(22)})),
              Value::Array{Value(42)})
        << what;
  }

  // A sound call, but sent by another process that inherited the socket: not the peer.
  RawClient peer;
  // The child inherits the connected socket, but the packet comes from another pid than the one
  // that connected. In a process with several threads a forked child should do very little, so the
  // packet was encoded beforehand and the child only sends it and exits.
  pid_t child = fork();
  if (child == 0) _exit(peer.send(soundCall) ? 0 : 1);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(peer.receive());
  EXPECT_TRUE(journal->waitFor("server invalidated", ++ended));
  // The steady client is the only one that writes this entry, and it has to have survived all of
  // it.
  EXPECT_EQ(journal->count("client invalidated"), 0u);
}

TEST_F(XPCTest, ARefusedConnectionIsClosedWithoutRunningAnyHandler) {
  // Set before anything connects, because the delegate reads it for each new connection.
  delegate->accepting = false;
  RawClient peer(RawClient::Admission::notAwaited);
  // The send itself may already find the connection closed.
  peer.send(encoded(XPCMessage::call(1, "add:to:withReply:", {Value(1), Value(2)})));
  EXPECT_FALSE(peer.receive());
  // A client cannot tell a refusal from a server that went away: it is interrupted.
  auto client = connect();
  EXPECT_EQ(std::get<XPCError>(call(client, "add:to:withReply:", {Value(1), Value(2)})),
            XPCError::ConnectionInterrupted);
  EXPECT_TRUE(journal->waitFor("client interrupted"));
  // The delegate had set both handlers on the refused connections, so these zeros show that a
  // refusal runs neither.
  EXPECT_EQ(journal->count("server invalidated"), 0u);
  EXPECT_EQ(journal->count("server interrupted"), 0u);
  EXPECT_EQ(journal->count("add on a connection of pid " + std::to_string(getpid())), 0u);
  EXPECT_TRUE(delegate->accepted().empty());
}

TEST_F(XPCTest, AReplyIsInThePeersSocketWhenTheReplyBlockReturnsAndIsSentOnce) {
  RawClient peer;
  // Set before the call is sent, since the service reads it as soon as the call arrives.
  CalculatorService::watchedPeer = peer.fd();
  ASSERT_TRUE(peer.send(encoded(XPCMessage::call(1, "finishWithReply:", {}))));
  // Read only once the service has looked at the peer's socket.
  ASSERT_TRUE(journal->waitFor("finished"));
  EXPECT_EQ(journal->count("reply already readable"), 1u);
  auto reply = peer.receive();
  ASSERT_TRUE(reply);
  // Replies carry the number of their call: 1 here, 2 below.
  EXPECT_EQ(XPCMessage::decode(*reply), XPCMessage::reply(1, {Value(true)}));
  // The second answer of the same block was dropped: the next packet answers the next call.
  ASSERT_TRUE(peer.send(encoded(XPCMessage::call(2, "add:to:withReply:", {Value(1), Value(2)}))));
  reply = peer.receive();
  ASSERT_TRUE(reply);
  EXPECT_EQ(XPCMessage::decode(*reply), XPCMessage::reply(2, {Value(3)}));
  // The descriptor closes with peer, and its number may be reused, so later calls must not go on
  // polling it.
  CalculatorService::watchedPeer = -1;
}

TEST_F(XPCTest, AClientWhoseServerEndsIsInterruptedAndConnectsAgainOnTheNextCall) {
  auto client = connect();
  // The call blocks until an answer or an error comes, so it runs on another thread while this one
  // ends the server's side.
  auto held = std::async(std::launch::async, [&] { return call(client, "echo:withReply:", {Value("hold")}); });
  // The call has to have reached the service first; otherwise the interruption could hit the
  // connection before there was a held call to fail.
  ASSERT_TRUE(journal->waitFor("echo hold"));
  ASSERT_EQ(delegate->accepted().size(), 1u);
  delegate->accepted().front()->invalidate();
  EXPECT_EQ(std::get<XPCError>(held.get()), XPCError::ConnectionInterrupted);
  EXPECT_TRUE(journal->waitFor("client interrupted"));
  // While nothing is connected, the pid is 0 rather than that of the last peer.
  EXPECT_EQ(client->processIdentifier(), 0);

  // The same client object is used again without another resume: the call itself opens a second
  // connection, which the delegate then lists.
  EXPECT_EQ(std::get<Value::Array>(call(client, "echo:withReply:", {Value("again")})), Value::Array{Value("again")});
  EXPECT_EQ(delegate->accepted().size(), 2u);
  EXPECT_EQ(client->processIdentifier(), getpid());
  EXPECT_EQ(journal->count("client invalidated"), 0u);
}

TEST_F(XPCTest, AClientRefusesCallsItCannotSendAndFailsWithoutAService) {
  // The three calls below are turned down one by one: an unknown selector, a fractional number
  // where an integer belongs, and a text that fills the maximum packet size by itself, before
  // anything is wrapped around it.
  auto client = connect();
  const std::vector<std::pair<std::string, Value::Array>> refused = {
      {"uninstallWithReply:", {}},
      {"add:to:withReply:", {Value(1.5), Value(2)}},
      {"echo:withReply:", {Value(std::string(XPCMessage::maxSize, 'x'))}},
  };
  for (const auto& [selector, arguments] : refused)
    EXPECT_EQ(std::get<XPCError>(call(client, selector, arguments)), XPCError::ReplyInvalid) << selector;
  // The refused calls left the connection usable.
  EXPECT_TRUE(std::holds_alternative<Value::Array>(call(client, "add:to:withReply:", {Value(1), Value(2)})));
  // Only the valid call was served. The refused add with 1.5 never got to the service.
  EXPECT_EQ(journal->count("add on a connection of pid " + std::to_string(getpid())), 1u);

  // Never resumed, so a call fails at once instead of waiting for a connection.
  auto suspended = std::make_shared<NSXPCConnection>(service);
  EXPECT_EQ(std::get<XPCError>(call(suspended, "add:to:withReply:", {Value(1), Value(2)})),
            XPCError::ConnectionInvalid);

  // No socket exists for this name. resume alone is enough to invalidate the connection; it does
  // not take a call to find out.
  auto nobody = std::make_shared<NSXPCConnection>("com.Tolvane.Nobody");
  auto journal = this->journal;
  nobody->setInvalidationHandler([journal] { journal->add("nobody invalidated"); });
  nobody->resume();
  EXPECT_TRUE(journal->waitFor("nobody invalidated"));
  EXPECT_EQ(std::get<XPCError>(call(nobody, "add:to:withReply:", {Value(1), Value(2)})), XPCError::ConnectionInvalid);
}

TEST_F(XPCTest, TheListenerOwnsItsSocketAndNeverTakesAnotherOne) {
  ScopedLogCapture log;
  const std::string path = root.host(std::string(MachServicePath::folder) + service);
  struct stat status {};
  ASSERT_EQ(lstat(path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
  // Connecting to a Unix socket needs write permission on it, so these bits let processes of every
  // user connect.
  EXPECT_EQ(status.st_mode & 0777, 0666u);

  auto rival = std::make_shared<NSXPCListener>(service);
  EXPECT_FALSE(rival->resume());
  // Destroying the listener that failed must not remove the socket, which belongs to the first
  // one. The client that connects next shows it is still in place.
  rival.reset();
  EXPECT_EQ(log.messages(), std::vector<std::string>{"NSXPCListener: cannot listen for \"com.Tolvane.Voltmere.Test\": "
                                                     "another process listens there"});
  auto client = connect();
  EXPECT_TRUE(std::holds_alternative<Value::Array>(call(client, "add:to:withReply:", {Value(1), Value(2)})));

  listener->invalidate();
  EXPECT_FALSE(std::filesystem::exists(path));

  // A socket left behind by a process that ended is replaced.
  {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    // Bound but never listening, and closed at the end of the block. Closing does not remove the
    // file, so a dead socket stays at the path.
    UniqueFd stale(socket(AF_UNIX, SOCK_SEQPACKET, 0));
    ASSERT_EQ(bind(stale.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  auto successor = std::make_shared<NSXPCListener>(service);
  successor->setDelegate(delegate);
  EXPECT_TRUE(successor->resume());
  EXPECT_TRUE(std::holds_alternative<Value::Array>(call(connect(), "add:to:withReply:", {Value(1), Value(2)})));
  successor->invalidate();

  // Anything else in the way stays.
  root.writeFile(std::string(MachServicePath::folder) + service, "not a socket");
  // A plain file is neither removed nor overwritten, and resume fails instead.
  EXPECT_FALSE(std::make_shared<NSXPCListener>(service)->resume());
  std::ifstream kept(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a socket");

  for (const char* name : {"", ".", "..", "a/b", "line\nbreak", "bad\x7f"})
    EXPECT_FALSE(std::make_shared<NSXPCListener>(name)->resume()) << name;
  // back() is the message for the last name in the loop.
  EXPECT_EQ(log.messages().back(), "NSXPCListener: cannot listen for \"bad\x7f\": invalid Mach service name");
  // A listener that is not held in a shared_ptr cannot serve.
  NSXPCListener unshared("com.Tolvane.Unshared");
  EXPECT_FALSE(unshared.resume());
}

}  // namespace
// A client that finds the socket can connect: it appears only once it listens. Another thread
// knocks all the while a listener comes and goes again and again; a knock counts when it began and
// ended while one listener was being made or was listening (going, a socket refuses, as it must).
TEST_F(XPCTest, TheSocketIsThereOnlyOnceItListens) {
  // Frees the path for the sockets made below, which use the same one.
  listener->invalidate();
  const std::string path = root.host(std::string(MachServicePath::folder) + service);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  // Round 2, for example, has the stages 6, 7 and 8, and stage % 3 gives the part back. Since the
  // round is in the number, the same part of a later round never looks like the same stage. The
  // start value 2 belongs to round 0, so the loop begins at 1.
  constexpr unsigned making = 0, listening = 1, going = 2;
  std::atomic<unsigned> stage = going;  // three stages a round: 3 * round + one of them
  std::atomic<bool> knocking = true;
  std::atomic<int> refused = 0;
  std::thread knocker([&] {
    while (knocking) {
      const unsigned before = stage;
      UniqueFd probe(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
      const bool wasRefused =
          ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
      // Only ECONNREFUSED counts, as it means that the file was there with nobody listening; a
      // missing file gives another error. If the stage went from 7 to 8 during the knock, the
      // result is dropped, because it cannot be said which stage refused.
      if (wasRefused && stage == before && before % 3 != going) ++refused;
    }
  });
  for (unsigned round = 1; round <= 2000; ++round) {
    std::string error;
    stage = 3 * round + making;
    auto socket = XPCListeningSocket::listen(path, error);
    if (!socket) {
      ADD_FAILURE() << error;
      // Leaves the loop rather than the test: returning while the knocker is still joinable would
      // end the whole program through std::terminate.
      break;
    }
    stage = 3 * round + listening;
    // Has to come before the end of the round, where socket is destroyed, so that refusals during
    // the teardown are not counted.
    stage = 3 * round + going;
  }
  // The thread uses locals of this function by reference, so it is stopped and joined before
  // refused is read and before they go away.
  knocking = false;
  knocker.join();
  EXPECT_EQ(refused, 0);
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

}  // namespace platform
