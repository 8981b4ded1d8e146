#include "Sources/QVAppleReview/QVAppleReview.h"

#include "platform/dispatch/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

namespace QVAppleReview {
namespace {

std::optional<platform::Date> dateWith(const std::string& text) {
  platform::DateFormatter formatter;
  formatter.setLocaleIdentifier("en_US_POSIX");
  formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
  if (auto shanghai = platform::TimeZone::named("Asia/Shanghai")) formatter.setTimeZone(*shanghai);
  return formatter.date(text);
}

}  // namespace

QVAppleReview& QVAppleReview::shared() {
  static auto* review = new QVAppleReview();
  return *review;
}

void QVAppleReview::set(const std::string& begin, const std::string& end) {
  auto& review = shared();
  review.setBeginDate(dateWith(begin));
  review.setEndDate(dateWith(end));
}

bool QVAppleReview::isReviewing() {
  const auto& review = shared();
  if (!review.beginDate() || !review.endDate()) return false;
  const auto present = platform::Date::fromUnixTime(platform::Clock::shared()->wallTime());
  return *review.beginDate() < present && present < *review.endDate();
}

}  // namespace QVAppleReview
