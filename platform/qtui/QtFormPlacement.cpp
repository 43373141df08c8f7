#include "platform/qtui/QtFormPlacement.h"

#include "platform/FormPlacement.h"
#include "platform/SystemValues.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QMainWindow>
#include <QMargins>
#include <QWidget>
#include <QWindow>

namespace {

TRect ModelRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

// The window system's frame around the window, as far as it is known yet.
QMargins FrameMarginsOf(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

// The window the form belongs to: its parent's window, else the active one.
// A hidden owner has no place to centre on.
const QWidget* OwnerOf(const QWidget& form) {
  const QWidget* owner = form.parentWidget() != nullptr ? form.parentWidget()->window() : QApplication::activeWindow();
  if (owner == nullptr || owner == &form || !owner->isVisible()) return nullptr;
  return owner;
}

// The frame a form is about to get. The window system tells a window's frame
// only once it has been mapped, so a form shown for the first time takes its
// owner's: the forms of one program get the same decorations.
QMargins ExpectedFrameMargins(const QWidget& form, const QWidget* owner) {
  if (form.windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
  const QMargins own = FrameMarginsOf(form);
  if (!own.isNull() || owner == nullptr) return own;
  return FrameMarginsOf(*owner);
}

bool IsSizeable(const QWidget& form) {
  return !form.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint) && form.minimumSize() != form.maximumSize();
}

// The smallest client size: what the form says, and what its layout needs.
QSize SmallestSize(const QWidget& form) {
  QSize smallest = form.minimumSize();
  if (form.layout() != nullptr) smallest = smallest.expandedTo(form.minimumSizeHint());
  return smallest;
}

// Where the form's frame was put. A window moved before its native window
// existed keeps that place as its frame's until it is mapped, while its
// position already reads as if the place were its client area's; its native
// window knows the place meant.
TPoint FramePlaceOf(const QWidget& form) {
  const QWindow* handle = form.windowHandle();
  if (handle != nullptr && handle->framePosition() == form.geometry().topLeft())
    return {form.geometry().x(), form.geometry().y()};
  return {form.x(), form.y()};
}

TSize Grown(const QSize& size, const QMargins& margins) {
  return {size.width() + margins.left() + margins.right(), size.height() + margins.top() + margins.bottom()};
}

}  // namespace

bool IsPlacedForm(const QWidget& window) {
  if (!window.isWindow() || qobject_cast<const QMainWindow*>(&window) != nullptr) return false;
  if (qobject_cast<const QDialog*>(&window) != nullptr) return true;
  const Qt::WindowType type = window.windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::SplashScreen;
}

void PlaceFormOnScreen(QWidget& form, bool placedBefore) {
  // The form's show handling may have changed what it holds: its layout
  // gives it the size that needs now, not once the form is on the screen.
  if (form.layout() != nullptr) form.layout()->activate();
  const QWidget* owner = OwnerOf(form);
  const QMargins margins = ExpectedFrameMargins(form, owner);

  TFormPlacementRequest request;
  request.frameSize = Grown(form.size(), margins);
  request.sizeable = IsSizeable(form);
  request.minimumFrameSize = Grown(SmallestSize(form), margins);
  if (owner != nullptr) request.ownerFrame = ModelRect(owner->frameGeometry());
  if (placedBefore) request.rememberedPlace = FramePlaceOf(form);
  const QPoint reference = owner != nullptr ? owner->frameGeometry().center() : form.frameGeometry().center();
  request.workArea = System().WorkArea({reference.x(), reference.y()});

  const TRect frame = PlaceFormFrame(request);
  const bool shrunk = frame.Width() != request.frameSize.cx || frame.Height() != request.frameSize.cy;
  const bool resizedBefore = form.testAttribute(Qt::WA_Resized);
  // The client area inside the frame: the window system may not know the
  // frame yet, and would then take a frame position for the client's.
  form.setGeometry(frame.Left + margins.left(), frame.Top + margins.top(),
                   frame.Width() - margins.left() - margins.right(), frame.Height() - margins.top() - margins.bottom());
  // Our placement is no place of the user's: a dialog shown again is centred
  // on its owner again and takes its own size (as Qt does), unless something
  // placed or sized it meanwhile.
  form.setAttribute(Qt::WA_Moved, placedBefore);
  form.setAttribute(Qt::WA_Resized, resizedBefore || shrunk);
}
