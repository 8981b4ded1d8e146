/*
 * Keeps one process-wide script of answers, recordings and waiting presentations behind a single
 * mutex. Modal runs and begin both go through record, which logs the presentation and takes the
 * oldest answer. A modal run returns at once, while begin either schedules its handler on the main
 * queue or parks it until answerPending. The mutex is not recursive, so handlers and the strict
 * reporter are called after it is released and may call back into the script.
 */
#include "platform/appkit/NSModalPresentation.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <set>

#include "platform/dispatch/DispatchQueue.h"

namespace platform {

namespace {

struct Pending {
  std::size_t id;
  NSModalScript::Finish finish;
};

struct Script {
  std::mutex mutex;
  std::deque<NSModalAnswer> answers;
  std::vector<NSModalPresentation> shown;
  std::deque<Pending> pending;
  // Presentations whose scripted answer waits for the next turn of the main queue.
  std::set<std::size_t> queued;
  // Not reset with the script, so a number from an earlier script does not match a later
  // presentation.
  std::size_t nextId = 0;
  NSModalScript::UnscriptedReporter strict;
};

Script& script() {
  // Never deleted, so the script stays usable while other static objects are being destroyed at
  // exit.
  static auto* current = new Script();
  return *current;
}

// Records the presentation and takes the next answer; reports an unscripted one in strict mode.
std::optional<NSModalAnswer> record(const NSModalPresentation& presentation) {
  auto& current = script();
  NSModalScript::UnscriptedReporter strict;
  {
    std::lock_guard lock(current.mutex);
    current.shown.push_back(presentation);
    if (!current.answers.empty()) {
      NSModalAnswer answer = current.answers.front();
      current.answers.pop_front();
      return answer;
    }
    // Copied so it can be called once the lock is gone.
    strict = current.strict;
  }
  if (strict) strict("unscripted " + NSModalScript::describe(presentation));
  return std::nullopt;
}

// Whether the queued answer of the presentation may still run; it is taken off the queue.
bool takeQueued(std::size_t id) {
  // Erasing is both the test and the claim: whichever of the queued block and withdraw erases the
  // number first wins, and the other finds nothing.
  auto& current = script();
  std::lock_guard lock(current.mutex);
  return current.queued.erase(id) > 0;
}

}  // namespace

NSModalAnswer NSModalScript::runModal(NSModalPresentation presentation, NSModalResponse unscripted) {
  // Overwritten before recording, so the log shows a modal run whatever the caller filled in.
  presentation.style = NSModalPresentationStyle::Modal;
  presentation.sheetWindow = nullptr;
  return record(presentation).value_or(NSModalAnswer{unscripted, std::nullopt, {}});
}

std::size_t NSModalScript::begin(NSModalPresentation presentation, Finish finish) {
  auto answer = record(presentation);
  auto& current = script();
  std::lock_guard lock(current.mutex);
  std::size_t id = current.nextId++;
  if (answer) {
    current.queued.insert(id);
    DispatchQueue::main()->async([id, finish = std::move(finish), answer = *answer] {
      if (takeQueued(id) && finish) finish(answer);
    });
  } else {
    current.pending.push_back({id, std::move(finish)});
  }
  return id;
}

bool NSModalScript::withdraw(std::size_t presentation) {
  // Declared before the lock, so it is destroyed after the unlock; destroying a handler can run
  // destructors that call back here.
  Finish dropped;  // what it holds goes outside the lock
  auto& current = script();
  std::lock_guard lock(current.mutex);
  // The block already on the main queue cannot be recalled, but without its number it does
  // nothing.
  if (current.queued.erase(presentation) > 0) return true;
  auto found = std::find_if(current.pending.begin(), current.pending.end(),
                            [presentation](const Pending& pending) { return pending.id == presentation; });
  if (found == current.pending.end()) return false;
  dropped = std::move(found->finish);
  current.pending.erase(found);
  return true;
}

bool NSModalScript::answerPending(const NSModalAnswer& answer) {
  Finish finish;
  {
    auto& current = script();
    std::lock_guard lock(current.mutex);
    if (current.pending.empty()) return false;
    // Taken off the list before it is called, so a handler that itself calls answerPending reaches
    // the next presentation instead of this one.
    finish = std::move(current.pending.front().finish);
    current.pending.pop_front();
  }
  if (finish) finish(answer);
  return true;
}

std::size_t NSModalScript::pendingCount() {
  auto& current = script();
  std::lock_guard lock(current.mutex);
  return current.pending.size();
}

void NSModalScript::reset(std::vector<NSModalAnswer> answers, UnscriptedReporter strict) {
  std::deque<Pending> dropped;  // their handlers (and what they hold) go outside the lock
  auto& current = script();
  std::lock_guard lock(current.mutex);
  current.answers.assign(answers.begin(), answers.end());
  current.shown.clear();
  dropped.swap(current.pending);
  current.strict = std::move(strict);
}

std::vector<NSModalPresentation> NSModalScript::shown() {
  auto& current = script();
  std::lock_guard lock(current.mutex);
  return current.shown;
}

std::string NSModalScript::describe(const NSModalPresentation& presentation) {
  std::string kind = presentation.kind == NSModalPresentationKind::Alert       ? "alert"
                     : presentation.kind == NSModalPresentationKind::OpenPanel ? "open panel"
                                                                               : "save panel";
  std::string title = presentation.panel ? presentation.panel->title : presentation.messageText;
  std::string buttons;
  if (presentation.panel) {
    buttons = presentation.panel->prompt;
  } else {
    // The separator goes before all but the first title, and an alert with no buttons gives empty
    // brackets.
    for (const auto& button : presentation.buttons) buttons += (buttons.empty() ? "" : ", ") + button;
  }
  return kind + " \"" + title + "\" [" + buttons + "]";
}

}  // namespace platform
