// The font chooser as the user sees it: it opens on an installed family with
// the weight and slant asked for, and picking another family keeps them.
#include "platform/qtui/QtUiServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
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

// Whether a family has each of the four weights and slants.
bool HasEveryStyle(const QString& family) {
  int found = 0;
  for (const QString& style : QFontDatabase::styles(family))
    found |= 1 << ((QFontDatabase::bold(family, style) ? 2 : 0) + (QFontDatabase::italic(family, style) ? 1 : 0));
  return found == 0xF;
}

// Another installed family that has every weight and slant: "DejaVu Serif"
// when installed (typed, its name passes through the other DejaVu families).
QString OtherFullFamily(const QString& current) {
  if (current != "DejaVu Serif" && QFontDatabase::families().contains("DejaVu Serif") && HasEveryStyle("DejaVu Serif"))
    return "DejaVu Serif";
  for (const QString& family : QFontDatabase::families())
    if (family != current && HasEveryStyle(family)) return family;
  return {};
}

struct Seen {
  QString openedFamily;
  bool openedBold = false;
  bool openedItalic = false;
  QString pickedFamily;
};

// The family edit: the chooser's line edit that shows the current family.
QLineEdit* FamilyEdit(QFontDialog& dialog) {
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
    if (edit->text() == dialog.currentFont().family()) return edit;
  return nullptr;
}

struct ChooserCase {
  bool bold, italic;
  bool typed;  // the family typed key by key into its edit, else clicked in the list
};

class QtFontChooser : public testing::TestWithParam<ChooserCase> {};

TEST_P(QtFontChooser, OpensOnAnInstalledFamilyAndKeepsTheStyleAcrossFamilies) {
  const auto [bold, italic, typed] = GetParam();
  FontDescription initial;
  initial.name = "Arial";  // not installed here under that name
  initial.size = 18;
  initial.bold = bold;
  initial.italic = italic;
  Seen seen;
  QTimer::singleShot(0, [&seen, typed = typed] {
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
    if (typed) {
      // Typed where the focus is, as a user types: each key passes through
      // the families that begin like the name, some without the style.
      QLineEdit* edit = FamilyEdit(*dialog);
      ASSERT_NE(edit, nullptr);
      edit->setFocus();
      for (const QChar key : seen.pickedFamily) {
        QTest::keyClicks(QApplication::focusWidget(), QString(key));
        QTest::qWait(10);
      }
    } else {
      families->scrollTo(row);
      QTest::mouseClick(families->viewport(), Qt::LeftButton, Qt::NoModifier, families->visualRect(row).center());
    }
    QTest::qWait(50);
    ASSERT_EQ(dialog->currentFont().family(), seen.pickedFamily);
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
                         testing::Values(ChooserCase{false, false, false}, ChooserCase{true, false, false},
                                         ChooserCase{false, true, false}, ChooserCase{true, true, false},
                                         ChooserCase{true, false, true}, ChooserCase{false, true, true},
                                         ChooserCase{true, true, true}));

}  // namespace
