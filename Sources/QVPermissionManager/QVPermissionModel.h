#pragma once
// One requested permission: its kind and an extra line for its row. Shared, never copied, between
// the manager's list and the window's rows.

#include <memory>
#include <string>

#include "Sources/QVPermissionManager/QVPermissionAuthType.h"
#include "platform/foundation/Object.h"

namespace QVPermissionManager {

class QVPermissionModel : public platform::Object {
 public:
  using Ref = std::shared_ptr<QVPermissionModel>;

  static Ref make(QVPermissionAuthType authType, std::string desc) {
    return std::make_shared<QVPermissionModel>(authType, std::move(desc));
  }
  QVPermissionModel(QVPermissionAuthType authType, std::string desc) : authType(authType), desc(std::move(desc)) {}

  QVPermissionAuthType authType;
  std::string desc;  // empty for none
};

}  // namespace QVPermissionManager
