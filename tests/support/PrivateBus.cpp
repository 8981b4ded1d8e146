/*
 * Runs a dbus-daemon as a child process and points the environment at it. The constructor makes
 * the folder, writes the configuration and only then forks the daemon, which reports its address
 * through a pipe. That address doubles as the sign of success: while it is empty, the variable
 * keeps its old value. The destructor works from whatever the constructor managed to set up.
 */
#include "tests/support/PrivateBus.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace testsupport {

namespace {

constexpr const char* addressVariable = "DBUS_SYSTEM_BUS_ADDRESS";
constexpr int addressFd = 3;

std::string readLine(int fd) {
  // Ends at the newline, at end of file or on a read error, so a daemon that dies silently gives
  // an empty line.
  std::string line;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

}  // namespace

PrivateBus::PrivateBus() {
  if (const char* previous = std::getenv(addressVariable)) previousAddress_ = previous;
  // mkdtemp replaces the six X characters in this string, which therefore has to be writable and
  // afterwards holds the folder's real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "qv-bus-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot create the bus folder";
    return;
  }
  folder_ = pattern;
  writeConfiguration();
  startDaemon();
  if (isRunning())
    setenv(addressVariable, address_.c_str(), 1);
  else
    ADD_FAILURE() << "dbus-daemon did not start";
}

PrivateBus::~PrivateBus() {
  if (daemon_ > 0) {
    kill(daemon_, SIGTERM);
    // Reaps the child, so no zombie stays and the daemon is gone before its folder is removed.
    waitpid(daemon_, nullptr, 0);
  }
  if (previousAddress_)
    setenv(addressVariable, previousAddress_->c_str(), 1);
  else
    unsetenv(addressVariable);
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void PrivateBus::writeConfiguration() const {
  std::ofstream config(folder_ + "/bus.conf");
  config << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n"
            "  <type>system</type>\n"
            "  <listen>unix:path="
         << folder_
         << "/system_bus_socket</listen>\n"
            "  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n"
            "    <allow user=\"*\"/>\n"
            "    <allow own=\"*\"/>\n"
            "    <allow send_destination=\"*\"/>\n"
            "    <allow receive_sender=\"*\"/>\n"
            "    <allow send_type=\"method_call\"/>\n"
            "    <allow receive_type=\"method_call\"/>\n"
            "    <allow send_type=\"method_return\"/>\n"
            "    <allow receive_type=\"method_return\"/>\n"
            "    <allow send_type=\"error\"/>\n"
            "    <allow receive_type=\"error\"/>\n"
            "    <allow send_type=\"signal\"/>\n"
            "    <allow receive_type=\"signal\"/>\n"
            "  </policy>\n"
            "</busconfig>\n";
}

void PrivateBus::startDaemon() {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  std::string configArgument = "--config-file=" + folder_ + "/bus.conf";
  std::string printArgument = "--print-address=" + std::to_string(addressFd);
  // Built before the fork, so the child has no memory to allocate between fork and exec. The
  // strings own the characters that argv points to.
  std::vector<char*> argv = {const_cast<char*>("dbus-daemon"), configArgument.data(),
                             const_cast<char*>("--nofork"), const_cast<char*>("--nopidfile"),
                             printArgument.data(), nullptr};
  pid_t parent = getpid();
  daemon_ = fork();
  if (daemon_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // a crashed test does not leave its bus behind
    // The parent may have died before prctl took effect, in which case no signal would come; a
    // changed parent id reveals this.
    if (getppid() != parent) _exit(127);
    dup2(pipeFds[1], addressFd);
    execvp("dbus-daemon", argv.data());
    _exit(127);
  }
  // The parent must drop its write end, or readLine would wait forever for end of file when the
  // child fails to exec.
  close(pipeFds[1]);
  if (daemon_ > 0) address_ = readLine(pipeFds[0]);
  close(pipeFds[0]);
}

}  // namespace testsupport
