/*
 * Drives the Qt open and save file choosers of QtUiServices as a user would. Each Choose call runs
 * the chooser modally, so a test first queues its action with WhenChooserOpen. That action fires
 * inside the modal loop, finds the chooser, acts on its widgets and closes it, and only then does
 * the Choose call return the chosen files, or nothing. The request's filter is a sequence of
 * description and pattern pairs separated by bars. A side panel lent through the request is placed
 * in the chooser while it runs and handed back afterwards.
 */
#include "platform/qtui/QtUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the action on the chooser once it is the active modal window.
void WhenChooserOpen(std::function<void(QFileDialog&)> action) {
  // A zero-delay timer fires on the next pass of whichever event loop is running; here that is the
  // chooser's modal loop, which starts after this call returns.
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
      WhenChooserOpen(action);  // not shown yet: look again at the next turn of the loop
      return;
    }
    action(*dialog);
  });
}

}  // namespace

TEST(QtOpenFileChooser, CarriesTheSidePanelReportsTheCurrentFileAndGivesThePanelBack) {
  TempDir temp;
  const std::string picture = temp.WriteFile("picture.gif", "GIF89a");
  temp.WriteFile("other.bmp", "BM");
  auto panelWidget = std::make_unique<QLabel>(QStringLiteral("Picture:"));
  std::vector<std::string> selections;
  int shows = 0, closes = 0;
  bool panelInChooser = false;
  FileChooserPanel panel;
  panel.widget = panelWidget.get();
  panel.onShow = [&] { ++shows; };
  panel.onSelectionChange = [&](const std::string& file) { selections.push_back(file); };
  panel.onClose = [&] { ++closes; };

  WhenChooserOpen([&](QFileDialog& dialog) {
    // Checked while the chooser runs, because afterwards the panel is expected to be outside it
    // and hidden.
    panelInChooser = dialog.isAncestorOf(panelWidget.get()) && panelWidget->isVisible();
    // The user clicks the file in the chooser's list.
    auto* model = dialog.findChild<QFileSystemModel*>();
    // The list is found by object name among the chooser's own widgets; if it is missing, the
    // ASSERT ends only this action.
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(list, nullptr);
    // Making the picture the current row is what is expected to raise onSelectionChange with its
    // path.
    list->setCurrentIndex(model->index(QString::fromStdString(picture)));
    static_cast<QDialog&>(dialog).accept();
  });
  FileDialogRequest request;
  request.title = "Open";
  request.filter = "All Supported Formats|*.bmp;*.gif|All Files|*.*";
  // The folder is given with a trailing slash.
  request.initialDir = temp.Path() + "/";
  request.panel = &panel;
  QtUiServices services;
  const auto chosen = services.ChooseOpenFile(request);

  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->fileName, picture);
  EXPECT_EQ(chosen->fileNames, std::vector<std::string>{picture});
  EXPECT_TRUE(panelInChooser) << "the panel lies in the chooser while it runs";
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(closes, 1);
  // Selection callbacks may fire for several files, so the test only requires the picture to be
  // among them.
  EXPECT_NE(std::find(selections.begin(), selections.end(), picture), selections.end());
  EXPECT_EQ(panelWidget->parent(), nullptr) << "the panel is handed back to its owner";
  EXPECT_FALSE(panelWidget->isVisible());
}

TEST(QtOpenFileChooser, ChoosesSeveralFilesAndAnswersNothingWhenCancelled) {
  TempDir temp;
  const std::string first = temp.WriteFile("a.gif", "GIF89a");
  const std::string second = temp.WriteFile("b.gif", "GIF89a");
  FileDialogRequest request;
  request.filter = "CompuServe Bitmap (*.gif)|*.gif";
  request.initialDir = temp.Path() + "/";
  request.allowMultiSelect = true;
  QtUiServices services;

  bool severalAllowed = false;
  WhenChooserOpen([&](QFileDialog& dialog) {
    // allowMultiSelect is expected to open the chooser in ExistingFiles mode.
    severalAllowed = dialog.fileMode() == QFileDialog::ExistingFiles;
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // Two quoted names in the name edit choose both files at once.
    name->setText(QStringLiteral("\"a.gif\" \"b.gif\""));
    static_cast<QDialog&>(dialog).accept();
  });
  const auto chosen = services.ChooseOpenFile(request);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_TRUE(severalAllowed);
  // fileNames keep the typed order, and fileName is the first of them.
  EXPECT_EQ(chosen->fileNames, (std::vector<std::string>{first, second}));
  EXPECT_EQ(chosen->fileName, first);

  // Cancelling answers no value; the same services object serves several choosers in turn.
  WhenChooserOpen([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(services.ChooseOpenFile(request).has_value());
}

// The Save chooser proposes the name as given, whatever the spelling of the
// chosen type's extension: a project x.glm saved again is x.glm, never a
// second file x.GLM beside it.
TEST(QtSaveFileChooser, ProposesTheNameAsSpeltAndAnswersTheChosenFileAndType) {
  TempDir temp;
  const std::string project = temp.WriteFile("x.glm", "project");
  FileDialogRequest request;
  request.title = "Save Animation";
  request.filter = "3D Animation (*.GLM)|*.GLM|GIF - CompuServe Bitmap|*.gif|All Files (*.*)|*.*";
  request.initialDir = temp.Path() + "/";
  // The name is spelt in lowercase, while the first filter's pattern is in uppercase.
  request.fileName = "x.glm";
  QtUiServices services;

  QString proposed, type;
  bool replaceAsked = false;
  WhenChooserOpen([&](QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    proposed = name->text();
    type = dialog.selectedNameFilter();
    // The file is there: the chooser asks before replacing it.
    QTimer::singleShot(0, [&replaceAsked] {
      auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (question == nullptr) return;
      replaceAsked = true;
      question->button(QMessageBox::Yes)->click();
    });
    // The confirmation timer was queued before this accept because accepting over an existing file
    // opens a question box with its own modal loop, and that is where the timer fires; if no box
    // appears, replaceAsked stays false.
    static_cast<QDialog&>(dialog).accept();
  });
  const auto chosen = services.ChooseSaveFile(request);
  EXPECT_EQ(proposed, QStringLiteral("x.glm"));
  EXPECT_TRUE(type.startsWith(QStringLiteral("3D Animation ("))) << type.toStdString();
  EXPECT_TRUE(replaceAsked);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->fileName, project);
  // filterIndex counts the filter pairs from 1, so choosing the first pair, 3D Animation, answers
  // 1.
  EXPECT_EQ(chosen->filterIndex, 1);

  WhenChooserOpen([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(services.ChooseSaveFile(request).has_value());
}
