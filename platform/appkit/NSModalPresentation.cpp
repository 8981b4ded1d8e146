#include "platform/appkit/NSModalPresentation.h"

#include <deque>
#include <mutex>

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
  std::size_t nextId = 0;
  NSModalScript::UnscriptedReporter strict;
};

Script& script() {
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
    strict = current.strict;
  }
  if (strict) strict("unscripted " + NSModalScript::describe(presentation));
  return std::nullopt;
}

}  // namespace

NSModalAnswer NSModalScript::runModal(NSModalPresentation presentation, NSModalResponse unscripted) {
  presentation.style = NSModalPresentationStyle::Modal;
  presentation.sheetWindow = nullptr;
  return record(presentation).value_or(NSModalAnswer{unscripted, std::nullopt, {}});
}

void NSModalScript::begin(NSModalPresentation presentation, Finish finish) {
  if (auto answer = record(presentation)) {
    DispatchQueue::main()->async([finish = std::move(finish), answer = *answer] {
      if (finish) finish(answer);
    });
    return;
  }
  auto& current = script();
  std::lock_guard lock(current.mutex);
  current.pending.push_back({current.nextId++, std::move(finish)});
}

bool NSModalScript::answerPending(const NSModalAnswer& answer) {
  Finish finish;
  {
    auto& current = script();
    std::lock_guard lock(current.mutex);
    if (current.pending.empty()) return false;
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
    for (const auto& button : presentation.buttons) buttons += (buttons.empty() ? "" : ", ") + button;
  }
  return kind + " \"" + title + "\" [" + buttons + "]";
}

}  // namespace platform
