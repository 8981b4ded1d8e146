#include "platform/appkit/NSAlert.h"

#include <mutex>

namespace platform {

namespace {

struct Script {
  std::mutex mutex;
  std::deque<NSModalResponse> answers;
  std::vector<NSAlert::Shown> shown;
};

Script& script() {
  static auto* current = new Script();
  return *current;
}

}  // namespace

NSModalResponse NSAlert::runModal() {
  auto& current = script();
  std::lock_guard lock(current.mutex);
  current.shown.push_back(Shown{alertStyle, messageText, informativeText, buttons_});
  if (current.answers.empty()) return NSModalResponseAbort;
  NSModalResponse answer = current.answers.front();
  current.answers.pop_front();
  return answer;
}

NSAlert::ScriptedAnswers::ScriptedAnswers(std::deque<NSModalResponse> answers) {
  auto& current = script();
  std::lock_guard lock(current.mutex);
  current.answers = std::move(answers);
  current.shown.clear();
}

NSAlert::ScriptedAnswers::~ScriptedAnswers() {
  auto& current = script();
  std::lock_guard lock(current.mutex);
  current.answers.clear();
  current.shown.clear();
}

std::vector<NSAlert::Shown> NSAlert::ScriptedAnswers::shown() const {
  auto& current = script();
  std::lock_guard lock(current.mutex);
  return current.shown;
}

}  // namespace platform
