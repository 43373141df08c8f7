#include "platform/qtui/Application.h"

#include "platform/SysUtils.h"
#include "platform/UiServices.h"
#include "platform/qtui/QtFormPlacement.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <new>
#include <string>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

namespace {

std::string TextOf(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory";
  return error.what();
}

}  // namespace

// A form is shown: its own show handling runs first (it may size the form),
// then the form is placed on the screen, all before the window is mapped.
bool TApplication::ShowForm(QObject* receiver, QEvent* event) {
  auto* form = receiver->isWidgetType() ? static_cast<QWidget*>(receiver) : nullptr;
  if (form == nullptr || event->spontaneous() || !IsPlacedForm(*form)) return QApplication::notify(receiver, event);
  const bool placedBefore = form->testAttribute(Qt::WA_Moved);
  const QPointer<QWidget> alive(form);
  const bool handled = QApplication::notify(receiver, event);
  if (!alive.isNull()) PlaceFormOnScreen(*form, placedBefore);
  return handled;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    if (event->type() == QEvent::Show) return ShowForm(receiver, event);
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(Exception("Unknown error"));
  }
  // The event counts as handled: it must not go on to a parent.
  return true;
}

void TApplication::ShowException(const std::exception& error) {
  try {
    Ui().MessageBox(0, TextOf(error), "Error", MB_OK | MB_ICONERROR);
  } catch (...) {
    // Nothing may leave the barrier, not even a failure of the box itself.
  }
}
