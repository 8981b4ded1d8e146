/*
 * Remembers admitted connections and answers whether a process number belongs to one still open.
 * Only weak pointers are kept, so the list never prolongs a connection; ended ones are dropped on
 * each call. One mutex guards the list.
 */
#include "helper/daemon/AdmittedClients.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace helper::AdmittedClients {

namespace {

std::mutex mutex;
// An ended connection lets itself go, so the weak pointers expire with their connections.
std::vector<std::weak_ptr<platform::NSXPCConnection>> connections;

void dropEnded() {
  std::erase_if(connections, [](const auto& connection) { return connection.expired(); });
}

}  // namespace

void add(const std::shared_ptr<platform::NSXPCConnection>& connection) {
  std::lock_guard lock(mutex);
  dropEnded();
  connections.push_back(connection);
}

bool includesPoster(pid_t pid) {
  // Strong references collected under the lock, so that the program check below runs after it is
  // released and does not hold up add(). With no match the list is empty and the answer is false.
  std::vector<std::shared_ptr<const platform::AuditToken>> peers;
  {
    std::lock_guard lock(mutex);
    dropEnded();
    for (const auto& weak : connections) {
      auto connection = weak.lock();
      auto peer = connection ? connection->auditToken() : nullptr;
      if (peer && peer->pid() == pid) peers.push_back(std::move(peer));
    }
  }
  return std::any_of(peers.begin(), peers.end(), [](const auto& peer) { return peer->runsPinnedProgram(); });
}

}  // namespace helper::AdmittedClients
