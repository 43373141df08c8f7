// The font chooser as the user sees it: it opens on an installed family with
// the weight and slant asked for, and picking another family keeps them.
#include "platform/qtui/QtUiServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QFontDialog* OpenChooser() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QFontDialog*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
  return nullptr;
}

// The chooser's family list: the list whose rows are the installed families.
QListView* FamilyList(QFontDialog& dialog) {
  for (QListView* list : dialog.findChildren<QListView*>())
    if (list->model() != nullptr && list->model()->rowCount() > 1 &&
        QFontDatabase::families().contains(list->model()->index(0, 0).data().toString()))
      return list;
  return nullptr;
}

// Another installed family that has every weight and slant.
QString OtherFullFamily(const QString& current) {
  for (const QString& family : QFontDatabase::families()) {
    if (family == current) continue;
    int found = 0;
    for (const QString& style : QFontDatabase::styles(family))
      found |= (QFontDatabase::bold(family, style) ? 2 : 0) | (QFontDatabase::italic(family, style) ? 1 : 0) |
               (QFontDatabase::bold(family, style) && QFontDatabase::italic(family, style) ? 4 : 0);
    if (found == 7) return family;
  }
  return {};
}

struct Seen {
  QString openedFamily;
  bool openedBold = false;
  bool openedItalic = false;
  QString pickedFamily;
};

class QtFontChooser : public testing::TestWithParam<std::pair<bool, bool>> {};

TEST_P(QtFontChooser, OpensOnAnInstalledFamilyAndKeepsTheStyleAcrossFamilies) {
  const auto [bold, italic] = GetParam();
  FontDescription initial;
  initial.name = "Arial";  // not installed here under that name
  initial.size = 18;
  initial.bold = bold;
  initial.italic = italic;
  Seen seen;
  QTimer::singleShot(0, [&seen] {
    QFontDialog* dialog = OpenChooser();
    ASSERT_NE(dialog, nullptr);
    // A failed step below still closes the chooser.
    struct TClose {
      QFontDialog* dialog;
      ~TClose() {
        if (dialog->isVisible()) dialog->reject();
      }
    } close{dialog};
    QTest::qWait(50);
    seen.openedFamily = dialog->currentFont().family();
    seen.openedBold = dialog->currentFont().bold();
    seen.openedItalic = dialog->currentFont().italic();
    QListView* families = FamilyList(*dialog);
    ASSERT_NE(families, nullptr);
    seen.pickedFamily = OtherFullFamily(seen.openedFamily);
    ASSERT_FALSE(seen.pickedFamily.isEmpty());
    const QModelIndex row = families->model()->match(families->model()->index(0, 0), Qt::DisplayRole,
                                                     seen.pickedFamily, 1, Qt::MatchExactly).value(0);
    ASSERT_TRUE(row.isValid());
    families->scrollTo(row);
    QTest::mouseClick(families->viewport(), Qt::LeftButton, Qt::NoModifier, families->visualRect(row).center());
    QTest::qWait(50);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  QtUiServices services;
  const std::optional<FontDescription> chosen = services.ChooseFont(initial);
  EXPECT_TRUE(QFontDatabase::families().contains(seen.openedFamily)) << seen.openedFamily.toStdString();
  EXPECT_EQ(seen.openedBold, bold);
  EXPECT_EQ(seen.openedItalic, italic);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->name, seen.pickedFamily.toStdString());
  EXPECT_EQ(chosen->bold, bold);
  EXPECT_EQ(chosen->italic, italic);
  EXPECT_EQ(chosen->size, 18);
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, QtFontChooser,
                         testing::Values(std::pair{false, false}, std::pair{true, false}, std::pair{false, true},
                                         std::pair{true, true}));

}  // namespace
