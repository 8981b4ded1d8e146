// Posts one distributed notification over the system bus, then stays connected until its standard
// input ends, so that the receiver can still ask the bus who posted.
//   corefoundation_poster NAME KEY VALUE

#include <unistd.h>

#include <cstdio>

#include "platform/corefoundation/CFNotificationCenter.h"
#include "platform/corefoundation/DBusNotificationTransport.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: corefoundation_poster NAME KEY VALUE\n");
    return 2;
  }
  auto transport = platform::DBusNotificationTransport::connectToSystemBus();
  if (!transport) return 1;
  platform::NotificationTransport::install(transport);
  platform::Value::Dict userInfo{{argv[2], platform::Value(argv[3])}};
  platform::CFNotificationCenter::distributedCenter().postNotification(
      argv[1], std::nullopt, userInfo, platform::kCFNotificationDeliverImmediately | platform::kCFNotificationPostToAllSessions);
  char ignored;
  while (read(STDIN_FILENO, &ignored, 1) > 0) {
  }
  return 0;
}
