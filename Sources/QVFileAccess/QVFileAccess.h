#pragma once
// Keeps a sandboxed application's access to folders the user authorised once: one security-scoped
// bookmark per folder in the standard user defaults ("QVBookmarkDatas", keyed by the folder URL's
// absolute string), found through the path's own entry or its nearest stored ancestor's, renewed
// when stale, and access started on the resolved item. When nothing stored covers a folder, an
// open panel asks the user to authorise exactly one folder (QVFileAccessOpenPanel.cpp). Main
// thread only; the store is read afresh on every call and written back whole.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Sources/QVFileAccess/QVFileAccessOpenPanelModel.h"
#include "platform/appkit/NSModalResponse.h"
#include "platform/appkit/NSView.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/objc/ActionClass.h"

namespace QVFileAccess {

class QVFileAccess final : public platform::Object, public platform::ActionTarget {
 public:
  using Completion = std::function<void(bool granted)>;

  // The one instance of the process, created on first use for the running system.
  static QVFileAccess& shared();
  // A new instance as on that system (tests: one per simulated system version).
  static std::shared_ptr<QVFileAccess> make(const platform::OperatingSystemVersion& running);
  // Whether "/" may be authorised, and panels ask for a folder as deep as requested, on that system.
  static bool rootPathAuthIsAvailableOn(const platform::OperatingSystemVersion& running);

  static platform::ActionClass& classActions();
  const platform::ActionClass& actionClass() const override { return classActions(); }

  bool allowRootOption = false;
  bool rootPathAuthIsAvailable() const { return rootPathAuthIsAvailable_; }

  bool loadAccess(const std::string& path);
  bool loadAccess(const platform::URL& url);
  void loadAllAccessPath();
  void cancelAccess(const std::string& path);
  void cancelAccess(const platform::URL& url);
  void cancelAllAccess();

  // The panel flow (QVFileAccessOpenPanel.cpp): true at once when a stored bookmark grants access.
  bool requestAccess(const std::string& path, bool temp);
  bool requestAccess(const platform::URL& url, bool temp);
  void requestAccess(const std::string& path, bool temp, Completion completion);
  void requestAccess(const platform::URL& url, bool temp, Completion completion);
  // The root button's action ("authRootPath:"): closes the panel and asks for "/" 0.2 s later.
  void authRootPath(const platform::ObjectRef& sender);

 private:
  explicit QVFileAccess(bool rootPathAuthIsAvailable) : rootPathAuthIsAvailable_(rootPathAuthIsAvailable) {}

  platform::Value::Dict bookmarkDatas() const;
  std::optional<platform::BookmarkBytes> bookmarkData(const platform::URL& url) const;
  void saveBookmark(const platform::BookmarkBytes& data, const platform::URL& url);
  void removeBookmark(const platform::URL& url);
  bool createBookmark(const platform::URL& url, bool temp);
  void storeBookmarks(platform::Value::Dict bookmarks);
  // Access through the stored bookmark that covers the URL; false when there is none or it fails.
  bool loadStoredAccess(const platform::URL& requested);

  std::optional<QVFileAccessOpenPanelModel> makeOpenPanelModel(const platform::URL& url);
  void beginOpenPanel(std::shared_ptr<QVFileAccessOpenPanelModel> model);
  void openPanelEnded(const std::shared_ptr<QVFileAccessOpenPanelModel>& model, platform::NSModalResponse response);
  platform::NSView::Ref makeRootAccessoryView();

  const bool rootPathAuthIsAvailable_;
  std::shared_ptr<QVFileAccessOpenPanelModel> openPanelModel_;
};

}  // namespace QVFileAccess
