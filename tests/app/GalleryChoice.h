// Answers a gallery pop-up of the main window as a user does: once the
// pop-up has listed its files, the entry whose file name (without folder) is
// the given one is selected and Ok pressed.
#pragma once

#include "controls/AnimationPickerU.h"
#include "controls/DrawGrid.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>

// Arms the answer for the next time the picker opens; context ends it early
// when it goes.
inline void ChooseInGalleryWhenOpen(TAnimationPicker& picker, QObject& context, const std::string& fileName) {
  QTimer::singleShot(0, &context, [&picker, fileName] {
    for (int i = 0; i < picker.ItemCount(); ++i) {
      if (ExtractFileName(picker.Item(i).FileName()) != fileName) continue;
      picker.Grid->SetRow(i);
      QTest::mouseClick(picker.OkButton, Qt::LeftButton);
      return;
    }
    ADD_FAILURE() << fileName << " is not in the gallery";
    picker.CancelButtonClick();
  });
}
