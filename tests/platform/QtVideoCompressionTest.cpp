/*
 * Tests the video compression dialog of QtUiServices. ChooseVideoCompression shows a modal dialog
 * with a Compressor combo box and a Quality slider, each led to by a labelled buddy. It answers
 * the chosen compressor and quality, or nothing when the dialog is cancelled. WhenDialogOpen
 * queues the test's action to run inside the dialog's modal loop, and ShownIn reads what the
 * controls show, finding them by object name.
 */
#include "platform/AviFiles.h"
#include "platform/qtui/QtUiServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QSlider>
#include <QTimer>

#include <functional>

namespace {

// Runs the action on the compressor dialog once it is the active modal window.
void WhenDialogOpen(std::function<void(QDialog&)> action) {
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
      WhenDialogOpen(action);
      return;
    }
    action(*dialog);
  });
}

// The defaults of -1, false and empty stay when ShownIn cannot find a control, so a missing
// control fails the comparisons below.
struct Shown {
  int compressor = -1;
  int quality = -1;
  bool qualityEnabled = false;
  QString qualityText;
};

Shown ShownIn(QDialog& dialog) {
  auto* compressor = dialog.findChild<QComboBox*>(QStringLiteral("Compressor"));
  auto* quality = dialog.findChild<QSlider*>(QStringLiteral("Quality"));
  auto* text = dialog.findChild<QLabel*>(QStringLiteral("QualityValue"));
  if (compressor == nullptr || quality == nullptr || text == nullptr) return {};
  return {compressor->currentIndex(), quality->value(), quality->isEnabled(), text->text()};
}

}  // namespace

TEST(QtVideoCompression, StartsAtWhatItIsGivenAndAnswersTheCompressorAndQualityChosen) {
  QtUiServices services;
  Shown atStart;
  Shown afterChoice;
  WhenDialogOpen([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Video Compression");
    // Both rows carry their mnemonic on a label that leads to the control.
    for (const char* control : {"Compressor", "Quality"}) {
      QLabel* label = nullptr;
      for (QLabel* candidate : dialog.findChildren<QLabel*>())
        if (candidate->buddy() != nullptr && candidate->buddy()->objectName() == control) label = candidate;
      EXPECT_NE(label, nullptr) << control;
    }
    atStart = ShownIn(dialog);
    dialog.findChild<QComboBox*>(QStringLiteral("Compressor"))->setCurrentIndex(1);
    afterChoice = ShownIn(dialog);
    dialog.accept();
  });
  // A quality of 7500 shows as slider value 75 with the slider disabled at index 0. Choosing index
  // 1 enables the slider and answers comptypeMJPG with the quality kept at 7500.
  EXPECT_EQ(services.ChooseVideoCompression(0, {0, 7500}), (VideoCompression{comptypeMJPG, 7500}));
  EXPECT_EQ(std::tuple(atStart.compressor, atStart.quality, atStart.qualityEnabled, atStart.qualityText),
            std::tuple(0, 75, false, QString("75")));
  EXPECT_EQ(std::tuple(afterChoice.compressor, afterChoice.qualityEnabled), std::tuple(1, true));

  WhenDialogOpen([&](QDialog& dialog) {
    atStart = ShownIn(dialog);
    dialog.findChild<QSlider*>(QStringLiteral("Quality"))->setValue(55);
    afterChoice = ShownIn(dialog);
    dialog.accept();
  });
  // The slider works in hundreds: 3049 opens at 30 because the remainder is dropped, and a slider
  // value of 55 answers 5500.
  EXPECT_EQ(services.ChooseVideoCompression(0, {comptypeMJPG, 3049}), (VideoCompression{comptypeMJPG, 5500}));
  EXPECT_EQ(std::tuple(atStart.compressor, atStart.quality, atStart.qualityEnabled), std::tuple(1, 30, true));
  EXPECT_EQ(afterChoice.qualityText, "55");

  WhenDialogOpen([](QDialog& dialog) { dialog.reject(); });
  // Rejecting the dialog answers no value.
  EXPECT_FALSE(services.ChooseVideoCompression(0, {comptypeMJPG, 10000}).has_value());
}
