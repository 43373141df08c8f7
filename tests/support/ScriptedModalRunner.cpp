/*
 * Implements the scripted runner. ScriptedForm calls store their fill steps as closures, along
 * with how the form ends. ShowModal pops the next entry, checks the form name, shows the form,
 * runs the steps in order, then clicks the named button or calls done(answer), and records the
 * form in shown. Filling dispatches on the control's type and emits the user-action signals that
 * the programmatic setters leave out.
 */
#include "tests/support/ScriptedModalRunner.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace {

// An Int value is an item index, anything else is matched by text. An editable combo with no
// matching item takes the text as its edit text and emits no activation. An index out of range
// fails the test and leaves the combo unchanged.
void FillComboBox(QComboBox& combo, const QVariant& value) {
  int index = -1;
  if (value.typeId() == QMetaType::Int) {
    index = value.toInt();
  } else {
    index = combo.findText(value.toString());
    if (index < 0 && combo.isEditable()) {
      combo.setEditText(value.toString());
      return;
    }
  }
  if (index < 0 || index >= combo.count()) {
    ADD_FAILURE() << combo.objectName().toStdString() << " has no item " << value.toString().toStdString();
    return;
  }
  combo.setCurrentIndex(index);
  // setCurrentIndex does not emit the user-only signals, so they are emitted here.
  emit combo.activated(index);
  emit combo.textActivated(combo.itemText(index));
}

// Branch order matters: a non-checkable button falls through to the later branches and ends at the
// property fallback.
void FillObject(QObject& object, const QVariant& value) {
  if (auto* edit = qobject_cast<QLineEdit*>(&object)) {
    edit->setText(value.toString());
    // setText does not emit textEdited, so it is emitted here.
    emit edit->textEdited(edit->text());
  } else if (auto* button = qobject_cast<QAbstractButton*>(&object); button && button->isCheckable()) {
    // Clicked only when the state differs, so clicked and the toggle happen once or not at all.
    if (button->isChecked() != value.toBool()) button->click();
  } else if (auto* spin = qobject_cast<QSpinBox*>(&object)) {
    spin->setValue(value.toInt());
  } else if (auto* real = qobject_cast<QDoubleSpinBox*>(&object)) {
    real->setValue(value.toDouble());
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(&object)) {
    slider->setValue(value.toInt());
  } else if (auto* combo = qobject_cast<QComboBox*>(&object)) {
    FillComboBox(*combo, value);
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(&object)) {
    text->setPlainText(value.toString());
  } else if (auto* rich = qobject_cast<QTextEdit*>(&object)) {
    rich->setPlainText(value.toString());
  } else {
    // A Bool value sets "checked", an Int sets "value", and anything else, a double included, sets
    // "text".
    const char* property = value.typeId() == QMetaType::Bool  ? "checked"
                           : value.typeId() == QMetaType::Int ? "value"
                                                              : "text";
    if (!object.setProperty(property, value))
      ADD_FAILURE() << object.objectName().toStdString() << " cannot take a " << property;
  }
}

// Searches recursively. On a miss it fails the test and returns null, and callers skip that step.
QObject* FindChild(QDialog& form, const std::string& name) {
  QObject* child = form.findChild<QObject*>(QString::fromStdString(name));
  if (child == nullptr)
    ADD_FAILURE() << "the form " << form.objectName().toStdString() << " has no child named " << name;
  return child;
}

// Maps Rejected to mrCancel and passes any other result through.
TModalResult ResultOf(const QDialog& form) {
  return form.result() == QDialog::Rejected ? mrCancel : form.result();
}

}  // namespace

ScriptedForm& ScriptedForm::FillWith(const std::string& objectName, const QVariant& value) {
  // Name and value are captured by copy because the step runs later, inside ShowModal.
  steps_.push_back([objectName, value](QDialog& form) {
    if (QObject* child = FindChild(form, objectName)) FillObject(*child, value);
  });
  return *this;
}

ScriptedForm& ScriptedForm::Do(std::function<void(QDialog& form)> action) {
  steps_.push_back(std::move(action));
  return *this;
}

ScriptedForm& ScriptedForm::LeftAt(QPoint place) {
  leftAt_ = place;
  return *this;
}

ScriptedForm& ScriptedForm::Answer(TModalResult result) {
  answer_ = result;
  // Clearing the button lets Answer after Press undo the press; Press after Answer wins because
  // the button is checked first.
  button_.clear();
  return *this;
}

ScriptedForm& ScriptedForm::Press(const std::string& buttonName) {
  button_ = buttonName;
  return *this;
}

// deque::emplace_back keeps references to earlier entries valid, so a returned ScriptedForm&
// survives later Expect calls until ShowModal pops that entry.
ScriptedForm& ScriptedModalRunner::Expect(const std::string& formObjectName) {
  script_.emplace_back();
  script_.back().formName_ = formObjectName;
  return script_.back();
}

TModalResult ScriptedModalRunner::ShowModal(QDialog& form) {
  ShownForm record{form.objectName().toStdString(), form.windowTitle(), mrCancel, QRect()};
  // With the script used up, the form is recorded without being shown.
  if (script_.empty()) {
    shown.push_back(record);
    return mrCancel;
  }
  // Taken out before any step runs, so a form opened from a step takes the following entry.
  const ScriptedForm entry = std::move(script_.front());
  script_.pop_front();
  // A name mismatch is a non-fatal failure; the entry is still used.
  EXPECT_TRUE(entry.formName_.empty() || entry.formName_ == record.objectName)
      << "expected the form " << entry.formName_ << ", shown was " << record.objectName;

  // Reset so that a button that closes the form without setting a result reads as mrCancel.
  form.setResult(QDialog::Rejected);
  if (entry.leftAt_) form.move(*entry.leftAt_);
  form.show();
  // Read after show so that the frame includes the title bar.
  record.frame = form.frameGeometry();
  for (const auto& step : entry.steps_) step(form);
  if (!entry.button_.empty()) {
    auto* button = qobject_cast<QAbstractButton*>(FindChild(form, entry.button_));
    if (button != nullptr) button->click();
    // A form whose OK handling refused to close would still wait for the user.
    EXPECT_FALSE(form.isVisible()) << entry.button_ << " did not close the form " << record.objectName;
    record.result = ResultOf(form);
  } else {
    // mrCancel becomes Rejected; any other result goes to done unchanged and is recorded as
    // scripted.
    form.done(entry.answer_ == mrCancel ? QDialog::Rejected : entry.answer_);
    record.result = entry.answer_;
  }
  // Hides the form whichever way it ended, including a form that refused to close.
  form.hide();
  shown.push_back(record);
  return record.result;
}
