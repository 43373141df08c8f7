// Dialogs and forms shown on an 800 x 600 screen with a panel along its top:
// every one opens inside the available area, whatever opens it (our modal
// forms, the message boxes of the user-interface services).
#include "platform/qtui/QtFormPlacement.h"
#include "platform/qtui/QtUiServices.h"
#include "tests/support/FakeSystemValues.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace {

const QRect kAvailable(0, 24, 800, 576);

class FormPlacementOnScreen : public testing::Test {
 protected:
  FormPlacementOnScreen() {
    system_.screen = {800, 600};
    system_.workArea = Bounds(kAvailable.x(), kAvailable.y(), kAvailable.width(), kAvailable.height());
  }

  // A main window of 640 x 480 at the place, shown.
  std::unique_ptr<QMainWindow> MainWindowAt(QPoint place) {
    auto window = std::make_unique<QMainWindow>();
    window->resize(640, 480);
    window->move(place);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }

  static std::string Where(const QRect& r) {
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ") " + std::to_string(r.width()) + " x " +
           std::to_string(r.height());
  }

  FakeSystemValues system_;
};

// A dialog of its own size, sizeable or not, with a layout that needs minimum x minimum.
std::unique_ptr<QDialog> DialogOf(QWidget* owner, QSize size, bool sizeable, int minimum = 50) {
  auto dialog = std::make_unique<QDialog>(owner);
  auto* layout = new QVBoxLayout(dialog.get());
  auto* content = new QWidget(dialog.get());
  content->setMinimumSize(minimum, minimum);
  layout->addWidget(content);
  if (sizeable) {
    dialog->resize(size);
  } else {
    dialog->setFixedSize(size);
  }
  return dialog;
}

TEST_F(FormPlacementOnScreen, ADialogIsCentredOnItsOwnerWhereItFitsAndMovedInsideWhereNot) {
  auto main = MainWindowAt({80, 60});
  auto fits = DialogOf(main.get(), {300, 200}, false);
  fits->show();
  EXPECT_EQ(fits->frameGeometry().center(), main->frameGeometry().center()) << Where(fits->frameGeometry());

  // The main window low on the screen: the templates dialog of 614 x 532 would pass the bottom edge.
  main->move(160, 100);
  auto low = DialogOf(main.get(), {614, 532}, false);
  low->show();
  EXPECT_TRUE(kAvailable.contains(low->frameGeometry())) << Where(low->frameGeometry());
  EXPECT_EQ(low->frameGeometry().bottom(), kAvailable.bottom());
  EXPECT_EQ(low->frameGeometry().center().x(), main->frameGeometry().center().x()) << "moved up only";
}

TEST_F(FormPlacementOnScreen, ATooLargeDialogShrinksWhenSizeableAndKeepsItsTitleBarInReachWhenNot) {
  auto main = MainWindowAt({80, 60});
  auto sizeable = DialogOf(main.get(), {1000, 900}, true);
  sizeable->show();
  EXPECT_EQ(sizeable->frameGeometry(), kAvailable) << Where(sizeable->frameGeometry());

  auto tall = DialogOf(main.get(), {1000, 900}, true, 700);
  tall->show();
  EXPECT_EQ(tall->frameGeometry().topLeft(), kAvailable.topLeft()) << "no smaller than its layout needs";
  EXPECT_GE(tall->height(), 700);
  EXPECT_EQ(tall->frameGeometry().width(), kAvailable.width());

  auto fixed = DialogOf(main.get(), {900, 700}, false);
  fixed->show();
  EXPECT_EQ(fixed->size(), QSize(900, 700));
  EXPECT_EQ(fixed->frameGeometry().topLeft(), kAvailable.topLeft());
}

TEST_F(FormPlacementOnScreen, APlaceLeftOffTheScreenIsBroughtBackAndOurOwnPlacementIsNotRemembered) {
  auto main = MainWindowAt({80, 60});
  auto dialog = DialogOf(main.get(), {300, 200}, false);
  dialog->move(2000, 1500);
  dialog->show();
  EXPECT_EQ(dialog->frameGeometry().bottomRight(), QPoint(799, 599)) << Where(dialog->frameGeometry());
  dialog->hide();
  dialog->move(30, 40);
  dialog->show();
  EXPECT_EQ(dialog->pos(), QPoint(30, 40)) << "a place inside the area is kept";

  // Shown without a place of its own, it follows its owner, as every time.
  auto centred = DialogOf(main.get(), {300, 200}, false);
  centred->show();
  centred->hide();
  main->move(400, 100);
  centred->show();
  EXPECT_TRUE(kAvailable.contains(centred->frameGeometry())) << Where(centred->frameGeometry());
  EXPECT_EQ(centred->frameGeometry().center().y(), main->frameGeometry().center().y());
}

// Fills itself when shown, as the template wizard lists its templates: it
// only then needs its full height.
class FillsWhenShown : public QDialog {
 public:
  explicit FillsWhenShown(QWidget* owner) : QDialog(owner), list_(new QWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    list_->setMinimumSize(400, 100);
    layout->addWidget(list_);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    list_->setMinimumSize(600, 520);
    QDialog::showEvent(event);
  }

 private:
  QWidget* list_;
};

TEST_F(FormPlacementOnScreen, AFormIsPlacedAtTheSizeItsShowHandlingGaveIt) {
  auto main = MainWindowAt({80, 200});
  FillsWhenShown dialog(main.get());
  dialog.show();
  EXPECT_GE(dialog.height(), 520);
  EXPECT_TRUE(kAvailable.contains(dialog.frameGeometry())) << Where(dialog.frameGeometry());
  QCoreApplication::processEvents();
  EXPECT_TRUE(kAvailable.contains(dialog.frameGeometry())) << "after its layout settled: " << Where(dialog.frameGeometry());
}

TEST_F(FormPlacementOnScreen, AMessageBoxOfTheRunningProgramOpensInsideTheArea) {
  auto main = MainWindowAt({500, 400});
  QApplication::setActiveWindow(main.get());
  QtUiServices services;
  std::string text = "Uninstall successfully completed.\rSome components must be erased manually from directory: \r";
  for (int i = 0; i < 12; ++i) text += "/home/user/.local/share/Gleamcraft/Animations/Presets/folder" + std::to_string(i) + "\r";
  QRect opened;
  // The box runs its own event loop: a timer there finds it, takes its frame and closes it.
  QTimer finder;
  QObject::connect(&finder, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    finder.stop();
    opened = box->frameGeometry();
    box->button(QMessageBox::Ok)->click();
  });
  finder.start(10);
  EXPECT_EQ(services.MessageBox(0, text, "Success", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_FALSE(opened.isEmpty());
  EXPECT_TRUE(kAvailable.contains(opened)) << Where(opened);
}

TEST(PlacedForms, AreDialogsAndWindowsButNotTheMainWindowPopUpsOrTips) {
  QDialog dialog;
  QWidget window;
  QWidget splash(nullptr, Qt::SplashScreen);
  QMainWindow main;
  QWidget popup(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  QWidget tip(nullptr, Qt::ToolTip);
  QWidget child(&window);
  EXPECT_TRUE(IsPlacedForm(dialog));
  EXPECT_TRUE(IsPlacedForm(window));
  EXPECT_TRUE(IsPlacedForm(splash));
  EXPECT_FALSE(IsPlacedForm(main));
  EXPECT_FALSE(IsPlacedForm(popup));
  EXPECT_FALSE(IsPlacedForm(tip));
  EXPECT_FALSE(IsPlacedForm(child));
}

}  // namespace
