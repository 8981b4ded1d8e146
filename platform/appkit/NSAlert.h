#pragma once
// NSAlert, headless. runModal() records what the alert showed and answers with the next scripted
// response; with nothing scripted nobody is there to choose, and it answers NSModalResponseAbort.

#include <deque>
#include <string>
#include <vector>

#include "platform/appkit/NSModalResponse.h"
#include "platform/foundation/Object.h"

namespace platform {

inline constexpr NSModalResponse NSAlertFirstButtonReturn = 1000;
inline constexpr NSModalResponse NSAlertSecondButtonReturn = 1001;
inline constexpr NSModalResponse NSAlertThirdButtonReturn = 1002;

enum class NSAlertStyle { Warning = 0, Informational = 1, Critical = 2 };

class NSAlert : public Object {
 public:
  // What one modal run showed.
  struct Shown {
    NSAlertStyle alertStyle;
    std::string messageText;
    std::string informativeText;
    std::vector<std::string> buttons;
    bool operator==(const Shown&) const = default;
  };

  NSAlertStyle alertStyle = NSAlertStyle::Warning;
  std::string messageText;
  std::string informativeText;

  void addButton(std::string title) { buttons_.push_back(std::move(title)); }
  const std::vector<std::string>& buttons() const { return buttons_; }
  NSModalResponse runModal();

  // Tests: while it lives, modal runs answer `answers` in order and are recorded.
  class ScriptedAnswers {
   public:
    explicit ScriptedAnswers(std::deque<NSModalResponse> answers);
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;
    std::vector<Shown> shown() const;
  };

 private:
  std::vector<std::string> buttons_;
};

}  // namespace platform
