#include "platform/appkit/NSRunningApplication.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileDescriptorIO.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

struct ExecutableFile {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const ExecutableFile&) const = default;
};

// What was learnt about a process when it was first seen running its executable file.
struct SeenProcess {
  ExecutableFile file;
  std::string executablePath;
  std::optional<std::string> bundleIdentifier;
  NSRunningApplication::Names names;
  // The simulated Mac it was started for, from its environment: empty when it names none; none
  // while its environment is not there yet (an exec under way lays it out after the new
  // executable is in place).
  std::optional<std::string> root;
};

std::optional<pid_t> processIdentifierOf(const char* entryName) {
  pid_t pid = 0;
  const char* end = entryName + std::char_traits<char>::length(entryName);
  auto [last, error] = std::from_chars(entryName, end, pid);
  if (error != std::errc() || last != end || pid <= 0) return std::nullopt;
  return pid;
}

// Environments are some kilobytes; one bigger than this is not read.
constexpr std::size_t maxEnvironmentSize = 1024 * 1024;

std::string executableLink(pid_t pid) { return std::to_string(pid) + "/exe"; }

// The file the process runs, through the kernel's link in /proc (which still leads to a deleted file).
std::optional<ExecutableFile> executableFileOf(int proc, pid_t pid) {
  struct stat info {};
  if (fstatat(proc, executableLink(pid).c_str(), &info, 0) != 0) return std::nullopt;
  return ExecutableFile{info.st_dev, info.st_ino};
}

std::optional<std::string> executablePathOf(int proc, pid_t pid) {
  std::string path(4096, '\0');
  ssize_t length = readlinkat(proc, executableLink(pid).c_str(), path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return std::nullopt;
  path.resize(static_cast<size_t>(length));
  return path;
}

std::optional<std::string> rootOf(int proc, pid_t pid) {
  constexpr std::string_view variable = "QV_PLATFORM_ROOT=";
  int environment = openat(proc, (std::to_string(pid) + "/environ").c_str(), O_RDONLY | O_CLOEXEC);
  if (environment < 0) return std::nullopt;
  auto contents = readToEnd(environment, maxEnvironmentSize);
  close(environment);
  if (!contents || contents->empty()) return std::nullopt;
  std::string_view entries(reinterpret_cast<const char*>(contents->data()), contents->size());
  for (std::size_t start = 0; start < entries.size();) {
    auto end = std::min(entries.find('\0', start), entries.size());
    auto entry = entries.substr(start, end - start);
    if (entry.starts_with(variable) && entry.size() > variable.size()) {
      std::string root(entry.substr(variable.size()));
      while (root.size() > 1 && root.back() == '/') root.pop_back();
      return root;
    }
    start = end + 1;
  }
  return std::string();
}

// Another simulated Mac's applications do not run on this one (tests run many side by side), nor
// does a process whose exec is still under way.
bool belongsToAnotherRoot(const SeenProcess& process) {
  return !process.root || (!process.root->empty() && *process.root != Root::path());
}

std::optional<std::string> textOf(const std::optional<Value>& value) {
  if (value && value->string() && !value->string()->empty()) return *value->string();
  return std::nullopt;
}

NSRunningApplication::Names namesIn(const Bundle& bundle) {
  NSRunningApplication::Names names;
  const std::string& folder = bundle.bundlePath();
  if (folder.ends_with(".app")) names.bundlePath = folder;
  names.localizedName = textOf(bundle.objectForInfoDictionaryKey("CFBundleDisplayName"));
  if (!names.localizedName) names.localizedName = textOf(bundle.objectForInfoDictionaryKey("CFBundleName"));
  if (!names.localizedName && names.bundlePath) {
    const std::size_t slash = folder.rfind('/');
    names.localizedName = folder.substr(slash + 1, folder.size() - slash - 1 - 4);
  }
  return names;
}

// The path the process was started from places it in its bundle; the program itself is read through
// the kernel's link, as the file at that path may since have been removed, or replaced by its owner
// with anything else (a FIFO named like the removed file, say).
SeenProcess inspect(int proc, pid_t pid, ExecutableFile file) {
  SeenProcess seen{file, executablePathOf(proc, pid).value_or(""), std::nullopt, {}, rootOf(proc, pid)};
  if (!seen.executablePath.empty()) {
    auto bundle = Bundle::forExecutable(seen.executablePath, "/proc/" + executableLink(pid));
    seen.bundleIdentifier = bundle->bundleIdentifier();
    if (seen.bundleIdentifier) seen.names = namesIn(*bundle);
  }
  return seen;
}

class ProcessTable {
 public:
  // A bundle identifier, or none for every process that has one.
  std::vector<NSRunningApplication::Ref> withBundleIdentifier(const std::optional<std::string>& bundleIdentifier) {
    std::lock_guard lock(mutex_);
    std::map<pid_t, SeenProcess> alive;
    DIR* proc = opendir("/proc");
    if (!proc) return {};
    while (const dirent* entry = readdir(proc)) {
      auto pid = processIdentifierOf(entry->d_name);
      if (!pid) continue;
      auto file = executableFileOf(dirfd(proc), *pid);
      if (!file) continue;  // a kernel thread, a process just ended, or one we may not look at
      alive.emplace(*pid, known(dirfd(proc), *pid, *file));
    }
    closedir(proc);
    seen_.swap(alive);  // forgets the processes that have ended

    std::vector<NSRunningApplication::Ref> found;
    for (const auto& [pid, process] : seen_) {
      if (!process.bundleIdentifier || (bundleIdentifier && process.bundleIdentifier != bundleIdentifier) ||
          belongsToAnotherRoot(process))
        continue;
      found.push_back(std::make_shared<NSRunningApplication>(pid, *process.bundleIdentifier, process.executablePath,
                                                             process.names));
    }
    return found;
  }

  // The one process, whatever it runs; none when it is gone.
  NSRunningApplication::Ref withProcessIdentifier(pid_t pid) {
    std::lock_guard lock(mutex_);
    int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) return nullptr;
    auto file = executableFileOf(proc, pid);
    if (file) seen_.insert_or_assign(pid, known(proc, pid, *file));
    close(proc);
    if (!file) return nullptr;
    const SeenProcess& process = seen_.at(pid);
    return std::make_shared<NSRunningApplication>(pid, process.bundleIdentifier.value_or(""), process.executablePath,
                                                  process.names);
  }

 private:
  SeenProcess known(int proc, pid_t pid, ExecutableFile file) {
    auto found = seen_.find(pid);
    if (found != seen_.end() && found->second.file == file && found->second.root) return std::move(found->second);
    return inspect(proc, pid, file);
  }

  std::mutex mutex_;
  std::map<pid_t, SeenProcess> seen_;
};

ProcessTable& processTable() {
  static ProcessTable* table = new ProcessTable;  // never destroyed: queried from any thread until exit
  return *table;
}

}  // namespace

std::vector<NSRunningApplication::Ref> NSRunningApplication::runningApplicationsWithBundleIdentifier(
    const std::string& bundleIdentifier) {
  if (bundleIdentifier.empty()) return {};
  return processTable().withBundleIdentifier(bundleIdentifier);
}

std::vector<NSRunningApplication::Ref> NSRunningApplication::runningApplications() {
  return processTable().withBundleIdentifier(std::nullopt);
}

NSRunningApplication::Names NSRunningApplication::namesOf(const std::string& executablePath) {
  return namesIn(*Bundle::forExecutable(executablePath));
}

NSRunningApplication::Ref NSRunningApplication::current() { return withProcessIdentifier(getpid()); }

NSRunningApplication::Ref NSRunningApplication::withProcessIdentifier(pid_t processIdentifier) {
  if (processIdentifier <= 0) return nullptr;
  return processTable().withProcessIdentifier(processIdentifier);
}

std::optional<URL> NSRunningApplication::executableURL() const {
  if (executablePath_.empty()) return std::nullopt;
  return URL::fileURLWithPath(Root::unmap(executablePath_).value_or(executablePath_));
}

NSRunningApplication::NSRunningApplication(pid_t processIdentifier, std::string bundleIdentifier,
                                           std::string executablePath, Names names)
    : processIdentifier_(processIdentifier),
      bundleIdentifier_(std::move(bundleIdentifier)),
      executablePath_(std::move(executablePath)),
      names_(std::move(names)) {}

}  // namespace platform
