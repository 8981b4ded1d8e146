/*
 * Builds the out-of-line log values; an empty optional is one shared marker object, recognised by
 * its identity and not by its text "nil".
 */
#include "Sources/QVKit/QVLogValues.h"

namespace QVKit {
namespace {

class NilMarker final : public platform::Object {
 public:
  std::string description() const override { return "nil"; }
};

const std::shared_ptr<NilMarker>& nilMarker() {
  // Never deleted, so a log call made during static destruction still finds a live marker.
  static auto* marker = new std::shared_ptr<NilMarker>(std::make_shared<NilMarker>());
  return *marker;
}

}  // namespace

QVLogRecord::QVLogRecord(std::string typeName, std::vector<QVLogField> fields, std::string description)
    : typeName_(std::move(typeName)), fields_(std::move(fields)), description_(std::move(description)) {}

platform::Value toLogValue(const platform::URL& url) { return platform::Value(std::make_shared<QVLogURL>(url)); }

platform::Value QVLogNil() { return platform::Value(nilMarker()); }

bool isQVLogNil(const platform::Value& value) { return value.object() == nilMarker(); }

}  // namespace QVKit
