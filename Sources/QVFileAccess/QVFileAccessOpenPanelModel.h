#pragma once
// The two pieces of one authorisation request: the panel's delegate, which enables exactly the
// offered folder, and the model that keeps the panel, its delegate and what to do when it ends.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/NSSavePanel.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"

namespace QVFileAccess {

class QVFileAccessOpenPanelDelegate final : public platform::Object, public platform::NSOpenSavePanelDelegate {
 public:
  explicit QVFileAccessOpenPanelDelegate(platform::URL url) : url(std::move(url)), paths(this->url.pathComponents()) {}

  // Only the offered folder: the same path components, in the same order.
  bool shouldEnable(platform::NSSavePanel& sender, const platform::URL& candidate) override;

  const platform::URL url;
  const std::vector<std::string> paths;
};

struct QVFileAccessOpenPanelModel {
  platform::NSOpenPanel::Ref openPanel;
  // The panel holds its delegate weakly; the model keeps it for as long as the panel is in use.
  std::shared_ptr<QVFileAccessOpenPanelDelegate> delegate;
  std::function<void(bool granted)> completionHandler;
  bool tempAuth = false;
};

}  // namespace QVFileAccess
