#pragma once
// QVWindowOperateView: a flipped row of window buttons, one per entry of buttonTypes (entries for
// leaving full screen are skipped, but still count in the row's width). The pointer over the row
// shows every symbol at once; a click performs the button's operation on the view's window (close
// or end a sheet, miniaturise, enter or leave full screen) and then calls operateHandler with the
// clicked type. The full-screen button swaps its type 0.2 s after a click, and becomes the
// leave-full-screen button 0.5 s after the view moves into a window already in full screen; these
// delayed steps keep their objects alive until they run. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Sources/QVWindowButton/QVWindowButton.h"
#include "platform/appkit/NSView.h"

namespace QVWindowButton {

class QVWindowOperateView : public platform::NSView {
 public:
  using Ref = std::shared_ptr<QVWindowOperateView>;
  using OperateHandler = std::function<void(QVWindowButtonType)>;
  QV_ACTION_CLASS(QVWindowOperateView, platform::NSView)

  // A zero frame, then the row built once from the list.
  static Ref make(std::vector<QVWindowButtonType> buttonTypes);
  static Ref make(platform::CGRect frame);
  // The sizes follow the OS version at creation: 14.5 and 9 from macOS 26.0 on, else 13 and 7.5.
  explicit QVWindowOperateView(platform::CGRect frame = platform::CGRectZero);

  const OperateHandler& operateHandler() const { return operateHandler_; }
  void setOperateHandler(OperateHandler handler) { operateHandler_ = std::move(handler); }
  const std::optional<std::vector<QVWindowButtonType>>& buttonTypes() const { return buttonTypes_; }
  // Rebuilds the row with new buttons, also for an equal list.
  void setButtonTypes(std::optional<std::vector<QVWindowButtonType>> types);
  // The first button of the type, in subview order.
  QVWindowButton::Ref button(QVWindowButtonType type) const;

  void viewDidMoveToWindow() override;
  bool isFlipped() const override { return true; }
  void layout() override;
  void updateTrackingAreas() override;
  void mouseEntered(const platform::NSEvent& event) override;
  void mouseExited(const platform::NSEvent& event) override;

 private:
  void addBtns();
  void opreateButtonClicked(const QVWindowButton::Ref& sender);
  void setHoverOfButtons(bool hover);
  std::vector<QVWindowButton::Ref> buttons() const;
  void checkFullScreen();

  OperateHandler operateHandler_;
  std::optional<std::vector<QVWindowButtonType>> buttonTypes_;
  double buttonWH_;
  double buttonMargin_;
};

}  // namespace QVWindowButton
