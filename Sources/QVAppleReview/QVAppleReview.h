#pragma once
// A review window of the application: two date-times given as text, and whether the present
// moment lies strictly inside them. It lives in memory only, empty in every new process. Main
// thread only.

#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace QVAppleReview {

class QVAppleReview {
 public:
  // "yyyy-MM-dd HH:mm:ss" (24-hour clock) in Asia/Shanghai; a text in another form sets no date.
  static void set(const std::string& begin, const std::string& end);
  // Both dates set, the begin strictly before the present and the end strictly after it.
  static bool isReviewing();

  // The process's window.
  static QVAppleReview& shared();

  const std::optional<platform::Date>& beginDate() const { return beginDate_; }
  void setBeginDate(std::optional<platform::Date> date) { beginDate_ = date; }
  const std::optional<platform::Date>& endDate() const { return endDate_; }
  void setEndDate(std::optional<platform::Date> date) { endDate_ = date; }

 private:
  QVAppleReview() = default;

  std::optional<platform::Date> beginDate_;
  std::optional<platform::Date> endDate_;
};

}  // namespace QVAppleReview
