/*
 * Checks once, at creation, that a script exists below the application's scripts folder, then runs
 * it in a child process on each request. executeWithAppleEvent queues runTool on the global queue
 * and hands its ToolRun to the completion handler. Refusals at creation are NSCocoaErrorDomain
 * errors; failures of the run and errors the script itself reports share NSOSStatusErrorDomain, so
 * a handler tells them apart by number and message.
 */
#include "platform/applescript/NSUserAppleScriptTask.h"

#include <unistd.h>

#include <filesystem>

#include "platform/applescript/DescriptorPropertyList.h"
#include "platform/applescript/ScriptToolMessage.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

NSErrorRef fileError(std::int64_t code, const URL& url, const std::string& reason) {
  return std::make_shared<NSError>(NSCocoaErrorDomain, code,
                                   "The file “" + url.lastPathComponent() + "” couldn’t be opened because " + reason);
}

NSErrorRef statusError(std::int64_t code, const std::string& description) {
  return std::make_shared<NSError>(NSOSStatusErrorDomain, code, description);
}

// Whether the item, its links resolved, lies below the folder.
bool isInside(const std::string& hostPath, const std::string& hostFolder) {
  std::error_code failure;
  // Both paths are resolved before they are compared, so a link inside the folder counts by its
  // target. A path that cannot be resolved counts as outside.
  const auto item = std::filesystem::weakly_canonical(hostPath, failure);
  if (failure) return false;
  const auto folder = std::filesystem::weakly_canonical(hostFolder, failure);
  if (failure) return false;
  // Whole path components are compared: for folder /s, the item /s/a/b matches at its second
  // parent, while /s2/b does not match. Starting at the parent leaves out the folder itself.
  for (auto parent = item.parent_path(); !parent.empty(); parent = parent.parent_path()) {
    if (parent == folder) return true;
    // The root is its own parent; without this stop the loop would never end.
    if (parent == parent.parent_path()) break;
  }
  return false;
}

// When error is set, result holds either nothing or the script's own error, so error has to be
// tested first.
struct ToolRun {
  ScriptResult result;
  NSErrorRef error;
};

NSErrorRef errorOf(const ScriptResult& result) {
  return result.error ? statusError(result.error->number, result.error->message) : nullptr;
}

// The tool's run for the script; the error says why there is no reply.
ToolRun runTool(const std::string& scriptPath, const NSAppleEventDescriptor::Ref& event) {
  Bytes input;
  if (event) {
    // Without an event the input stays empty, which the tool takes as a call of the "run" handler.
    auto bytes = DescriptorPropertyList::serialize(*event);
    if (!bytes) return {{}, statusError(errOSAGeneralError, "The event cannot be sent.")};
    input = std::move(*bytes);
  }
  // Only the Mac's own tool: a host program of that name is no stand-in.
  if (access(Root::map(NSUserAppleScriptTask::toolPath).c_str(), X_OK) != 0)
    return {{}, statusError(errOSAGeneralError, "The script tool is missing.")};
  // The script goes over as its macOS path, not mapped to the host, as the tool's command line
  // expects.
  Process tool(NSUserAppleScriptTask::toolPath, {scriptPath});
  tool.setStandardInput(std::move(input));
  const auto clock = Clock::shared();
  // A fixed point in time, taken before the start, so launching the tool counts towards the limit.
  const auto deadline = clock->now() + durationFromSeconds(NSUserAppleScriptTask::timeLimitSeconds);
  tool.setDeadline([clock, deadline] { return clock->now() >= deadline; });
  if (!tool.run()) return {{}, statusError(errOSAGeneralError, "The script tool could not start: " + tool.launchError())};
  // Tested before the signal, so that a run killed at the deadline reports the timeout and not a
  // crash.
  if (tool.timedOut()) return {{}, statusError(errAETimeout, "AppleEvent timed out.")};
  if (tool.terminationReason() == Process::TerminationReason::UncaughtSignal)
    return {{}, statusError(errOSAGeneralError,
                            "The script tool ended by signal " + std::to_string(tool.terminationStatus()) + ".")};
  const std::string& output = tool.standardOutput();
  // The exit status is not consulted: the decoded output alone decides between reply and script
  // error.
  auto result = ScriptToolMessage::decode(Bytes(output.begin(), output.end()));
  if (!result) return {{}, statusError(errOSAGeneralError, "The script tool gave no reply.")};
  return {*result, errorOf(*result)};
}

}  // namespace

NSUserAppleScriptTask::Ref NSUserAppleScriptTask::initWithURL(const URL& url, NSErrorRef* error) {
  auto refuse = [error](NSErrorRef reason) -> Ref {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  const std::string hostPath = Root::map(url.path());
  std::error_code unreadable;  // a name too long or a folder that cannot be searched: no such file either
  if (!url.isFileURL() || !std::filesystem::exists(hostPath, unreadable))
    return refuse(fileError(NSFileReadNoSuchFileError, url, "there is no such file."));
  // Existence was tested first, so a missing file outside the folder gives 260, not 257. Having no
  // scripts folder at all refuses every existing file with 257.
  auto folder = FileManager::defaultManager().applicationScriptsDirectory();
  if (!folder || !isInside(hostPath, Root::map(folder->path())))
    return refuse(fileError(NSFileReadNoPermissionError, url, "you don’t have permission to view it."));
  return std::make_shared<NSUserAppleScriptTask>(Passkey{}, url);
}

void NSUserAppleScriptTask::executeWithAppleEvent(const NSAppleEventDescriptor::Ref& event,
                                                  CompletionHandler handler) const {
  // The path is copied into the block, so the task object may go away before the run starts.
  DispatchQueue::global()->async([path = scriptURL_.path(), event, handler = std::move(handler)] {
    auto run = runTool(path, event);
    if (handler) handler(run.error ? nullptr : run.result.reply, run.error);
  });
}

}  // namespace platform
