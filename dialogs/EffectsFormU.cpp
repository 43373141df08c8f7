/*
 * Builds animation frames from one source frame by running a transition or filter effect picked in
 * the combo box, previews them in a small player, and hands them over through TakeResults. The
 * constructor runs CreateComponents, then ConnectHandlers (which uses every component pointer),
 * then FormCreate to reset state. Every parameter change ends in EffectControlChanged, which
 * restarts a pause timer; when it fires with "&Auto Create" ticked, CreateButtonClick rebuilds
 * results_ for the current kind. Showing copies SourceFrame into the original preview and turns
 * the source's and NextFrame's transparency off after saving it. done, FormClose and the
 * destructor put the saved transparency back.
 */
#include "dialogs/EffectsFormU.h"

#include "controls/Bitmpbtn.h"
#include "controls/ColorPicker.h"
#include "controls/Image.h"
#include "controls/PopupWindow.h"
#include "controls/MyCntrlDigitalDisplay.h"
#include "controls/MyCntrlMovie.h"
#include "controls/My_SpinEdit.h"
#include "controls/RadioGroup.h"
#include "controls/TrackBar.h"
#include "controls/mKnob.h"
#include "dialogs/EditPaletteFormU.h"
#include "dialogs/core/EffectSamples.h"
#include "platform/CodePages.h"
#include "platform/Help.h"
#include "platform/ModalForms.h"
#include "platform/UiServices.h"
#include "platform/qtui/QtInput.h"
#include "platform/qtui/ScreenCursors.h"
#include "scene/Frame.h"
#include "scene/SpriteU.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// The pause both redraw timers wait after a change. Each new change restarts it
// (EffectControlChanged, StepsPerFrameEditChange), so a run of quick edits ends in one rebuild or
// re-timing.
constexpr int kRedrawDelay = 300;
// The player's tick when the source frame has no scene; otherwise FormShow takes the scene timer's
// interval.
constexpr int kDefaultMovingInterval = 50;
// Playback rate of the effect's sample strip in EffectMovie.
constexpr int kSampleFramesPerSecond = 4;
// One width for every spin edit, used both for its own bounds and as its fixed layout width.
constexpr int kSpinEditWidth = 72;
// The tags of the two-way groups that share the direction value.
constexpr int kDirectionGroupTag = 4;
// DirectionRadioGroupClick adds the chosen item's index to the group's tag: Aperture "Out" gives 4
// + 1 = 5, Blend "Next Frame" gives 8 + 1 = 9.
constexpr int kTargetGroupTag = 8;

// NotebookAllControls pages.
enum { pgFrameEffect = 0, pgBlur = 1, pgEmpty = 2, pgBrightness = 3, pgEmboss = 4, pgGamma = 5 };
// NotebookMovieControls pages.
enum { pgPlayer = 0, pgNoPlayer = 1 };
// DirectionNotebook pages.
enum { pgDirection = 0, pgBlendDissolve = 1, pgAngles = 2 };

// A stack of pages showing one at a time. With no parent, it gets one when a layout takes it.
QStackedWidget* NewNotebook(QWidget* parent, const char* name) {
  auto* notebook = new QStackedWidget(parent);
  notebook->setObjectName(name);
  return notebook;
}

// A control that some effects hide keeps its room, so that the page, and
// the dialog with it, keeps one size for every effect.
void KeepPlaceWhenHidden(QWidget& control) {
  QSizePolicy policy = control.sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  control.setSizePolicy(policy);
}

// Appends a page, so its index is its position in adding order; the pg enums and every
// setCurrentIndex call depend on that order.
QWidget* AddPage(QStackedWidget* notebook, const char* name) {
  auto* page = new QWidget(notebook);
  page->setObjectName(name);
  notebook->addWidget(page);
  return page;
}

// Builds a spin edit with its range and starting value, fixed to kSpinEditWidth wide and its
// minimum height.
TSpinEdit* NewSpinEdit(QWidget* parent, const char* name, int minimum, int maximum, int value) {
  auto* edit = new TSpinEdit(parent);
  edit->setObjectName(name);
  edit->SetMinValue(minimum);
  edit->SetMaxValue(maximum);
  edit->SetValue(value);
  // A fixed width: the button is laid out by the edit's own bounds, which a
  // layout must not change while the edit's page is hidden.
  edit->SetBounds(0, 0, kSpinEditWidth, edit->MinHeight());
  edit->setFixedWidth(kSpinEditWidth);
  return edit;
}

TTrackBar* NewTrackBar(QWidget* parent, const char* name, int minimum, int maximum, int position) {
  auto* bar = new TTrackBar(parent);
  bar->setObjectName(name);
  bar->SetMax(maximum);
  bar->SetMin(minimum);
  bar->SetPosition(position);
  // One tick per tenth of the range, never below 1: 0..100 gives 10, -100..100 gives 20, 1..14
  // gives 13 / 10 = 1.
  bar->SetFrequency(std::max(1, (maximum - minimum) / 10));
  bar->SetBounds(0, 0, 150, 30);
  bar->setFixedSize(150, 30);
  return bar;
}

// The first item starts selected. The tag is kept as the dynamic "tag" property, which
// DirectionRadioGroupClick reads back; groups outside the direction scheme keep 0.
TRadioGroup* NewRadioGroup(QWidget* parent, const char* name, const char* caption,
                           const std::vector<std::string>& items, int tag = 0) {
  auto* group = new TRadioGroup(parent);
  group->setObjectName(name);
  group->SetCaption(caption);
  group->SetItems(items);
  group->SetItemIndex(0);
  group->setProperty("tag", tag);
  return group;
}

// A colour button of fixed 120 x 25 showing the given colour.
TBitmapButton* NewColorButton(QWidget* parent, const char* name, const char* caption, TColor color) {
  auto* button = new TBitmapButton(parent);
  button->setObjectName(name);
  button->SetCaption(caption);
  button->SetButtonColor(color);
  button->SetBounds(0, 0, 120, 25);
  button->setFixedSize(120, 25);
  return button;
}

// The pipette of the buttons that pick a colour from the picture: the
// colour-pick cursor's drawing.
QToolButton* NewPickButton(QWidget* parent, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  // The icon is drawn from the crAirDrop cursor, the same cursor the original preview shows while
  // a pick is pending.
  button->setIcon(QIcon(QPixmap::fromImage(CursorPicture(crAirDrop))));
  return button;
}

enum TPlayerGlyph { pgFirst, pgPrevious, pgPlay, pgStop, pgNext };

// Draws a 12 x 12 player glyph in black on a transparent pixmap. With no pen, drawRect fills only
// the given width, so pgFirst's bar is 2 pixels wide.
QIcon PlayerIcon(TPlayerGlyph glyph) {
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  // A triangle 6 wide and 10 tall, spanning y 1..11 with its point at y 6. right = true points
  // right from x = left; false points left, with the flat side at left + 6. pgPrevious puts two of
  // them at 0 and 6 to fill the 12 pixels.
  const auto triangle = [&](bool right, int left) {
    const QPolygon points = right ? QPolygon({QPoint(left, 1), QPoint(left + 6, 6), QPoint(left, 11)})
                                  : QPolygon({QPoint(left + 6, 1), QPoint(left, 6), QPoint(left + 6, 11)});
    painter.drawPolygon(points);
  };
  switch (glyph) {
    case pgFirst:
      painter.drawRect(1, 1, 2, 10);
      triangle(false, 4);
      break;
    case pgPrevious:
      triangle(false, 0);
      triangle(false, 6);
      break;
    case pgPlay: triangle(true, 3); break;
    case pgStop: painter.drawRect(2, 2, 8, 8); break;
    case pgNext:
      triangle(true, 0);
      triangle(true, 6);
      break;
  }
  return QIcon(pixmap);
}

QToolButton* NewPlayerButton(QWidget* parent, const char* name, TPlayerGlyph glyph) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(PlayerIcon(glyph));
  return button;
}

// With a buddy, the label's "&" mnemonic moves focus to that control.
QLabel* NewLabel(QWidget* parent, const char* text, QWidget* buddy = nullptr) {
  auto* label = new QLabel(text, parent);
  if (buddy != nullptr) label->setBuddy(buddy);
  return label;
}

// The previews show their pictures at their own size (auto-sized
// images): the control takes the picture's size.
void FitToPicture(TImage& image) {
  // An empty picture shrinks the control to 0 x 0, as ShowPreviewFrame does when there are no
  // frames. Each fixed size is clamped to at least 0.
  const TBitmap& picture = image.Bitmap();
  image.SetBounds(image.Left(), image.Top(), picture.Width(), picture.Height());
  image.setFixedSize(std::max(picture.Width(), 0), std::max(picture.Height(), 0));
  image.Repaint();
}

// Scrolls the box back to its top-left corner.
void ScrollHome(QScrollArea& box) {
  box.horizontalScrollBar()->setValue(0);
  box.verticalScrollBar()->setValue(0);
}

}  // namespace

// ---- Creation ---------------------------------------------------------------------------------

TEffectsForm::TEffectsForm(QWidget* owner) : QDialog(owner) {
  setObjectName("EffectsForm");
  setWindowTitle("Effect");
  // ConnectHandlers dereferences every component, so it has to follow CreateComponents.
  CreateComponents();
  ConnectHandlers();
  FormCreate();
}

// Restores the frames' saved transparency in case the dialog is destroyed without going through
// done.
TEffectsForm::~TEffectsForm() { FormDestroy(); }

void TEffectsForm::CreateComponents() {
  // EffectsComboBoxChange reads the kind as item index + 1, so the items are added in the kinds'
  // own order, ekAperture first.
  EffectsComboBox = new QComboBox(this);
  EffectsComboBox->setObjectName("EffectsComboBox");
  for (int kind = ekAperture; kind <= ekGammaCorrection; ++kind)
    EffectsComboBox->addItem(AnsiToQString(EffectListText(kind)));
  EffectsComboBox->setMaxVisibleItems(20);

  // The sample movie is exactly one sample frame in size and plays kEffectSampleFrames frames from
  // the strip set in EffectsComboBoxChange.
  EffectMovie = new TMovie(this);
  EffectMovie->setObjectName("EffectMovie");
  EffectMovie->SetBounds(0, 0, kEffectSampleWidth, kEffectSampleHeight);
  EffectMovie->setFixedSize(kEffectSampleWidth, kEffectSampleHeight);
  EffectMovie->SetNumFrames(kEffectSampleFrames);
  EffectMovie->SetFramesPerSecond(kSampleFramesPerSecond);

  // Page order has to match the pg enum: the frame-effect page at 0, then the filter pages 1 to 5
  // in enum order.
  NotebookAllControls = NewNotebook(this, "NotebookAllControls");
  NotebookAllControls->addWidget(CreateFrameEffectPage());
  for (int page = pgBlur; page <= pgGamma; ++page) NotebookAllControls->addWidget(CreateFilterPage(page));

  CreateButton = new QPushButton("C&reate", this);
  CreateButton->setObjectName("CreateButton");
  AutoCreateCheckBox = new QCheckBox("&Auto Create", this);
  AutoCreateCheckBox->setObjectName("AutoCreateCheckBox");

  ButtonsPanel = new QWidget(this);
  ButtonsPanel->setObjectName("ButtonsPanel");
  OkBtn = new QPushButton("&Ok", ButtonsPanel);
  OkBtn->setObjectName("OkBtn");
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton("&Cancel", ButtonsPanel);
  CancelBtn->setObjectName("CancelBtn");
  HelpBtn = new QPushButton("&Help", ButtonsPanel);
  HelpBtn->setObjectName("HelpBtn");
  // OK, Cancel and Help are stacked at the top of the right-hand column.
  auto* buttons = new QVBoxLayout(ButtonsPanel);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);
  buttons->addStretch();

  // The colour popup for the emboss colour; Button_EmbossColorClick opens it, and its
  // OnColorChange updates the button.
  ColorPicker1 = new TColorPicker(this);
  ColorPicker1->setObjectName("ColorPicker1");

  auto* effect = new QHBoxLayout;
  effect->addWidget(NewLabel(this, "&Effect:", EffectsComboBox));
  effect->addWidget(EffectsComboBox, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(effect);
  left->addWidget(EffectMovie, 0, Qt::AlignHCenter);
  left->addWidget(NotebookAllControls);
  // The Create row keeps its place at the bottom whatever page is shown:
  // a click where it was still finds it after another effect is chosen.
  left->addStretch();
  auto* create = new QHBoxLayout;
  create->addWidget(CreateButton);
  create->addWidget(AutoCreateCheckBox);
  create->addStretch();
  left->addLayout(create);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  // The previews get the stretch, so extra width goes to them rather than the controls column or
  // the buttons.
  layout->addWidget(CreatePreviews(), 1);
  layout->addWidget(ButtonsPanel);

  // All three timers start off. PlayBtnClick starts TimerMoving from FormShow; each redraw timer
  // is started by a change and switches itself off when it fires.
  TimerMoving.SetEnabled(false);
  TimerMoving.SetInterval(kDefaultMovingInterval);
  TimerRedrawStPFr.SetEnabled(false);
  TimerRedrawStPFr.SetInterval(kRedrawDelay);
  TimerRedrawNumbOfFr.SetEnabled(false);
  TimerRedrawNumbOfFr.SetInterval(kRedrawDelay);
}

QWidget* TEffectsForm::CreateFrameEffectPage() {
  auto* page = new QWidget;
  page->setObjectName("FrameEffect");
  // Frame count 1..100000, starting at 10; steps per frame 1..100000, starting at 2. FormShow
  // replaces the steps with the source frame's duration.
  NumberOfFramesSpin = NewSpinEdit(page, "NumberOfFramesSpin", 1, 100000, 10);
  StepsPerFrameEdit = NewSpinEdit(page, "StepsPerFrameEdit", 1, 100000, 2);
  // White until FormShow sets the source frame's transparent colour here and on the blend button.
  BackgroundColorButton = NewColorButton(page, "BackgroundColorButton", "Background Color...", clWhite);
  GetColorButton = NewPickButton(page, "GetColorButton");
  TransparencyCheckBox = new QCheckBox("Background Color is &Transparent", page);
  TransparencyCheckBox->setObjectName("TransparencyCheckBox");
  TransparencyCheckBox->setChecked(true);

  auto* grid = new QGridLayout;
  grid->addWidget(NewLabel(page, "&Number of Frames:", NumberOfFramesSpin), 0, 0);
  grid->addWidget(NumberOfFramesSpin, 0, 1);
  grid->addWidget(NewLabel(page, "&Duration (steps/frame):", StepsPerFrameEdit), 1, 0);
  grid->addWidget(StepsPerFrameEdit, 1, 1);
  // The empty third column takes the spare width, so the labels and spin edits stay packed to the
  // left.
  grid->setColumnStretch(2, 1);
  auto* background = new QHBoxLayout;
  background->addWidget(BackgroundColorButton);
  background->addWidget(GetColorButton);
  background->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(grid);
  layout->addLayout(background);
  layout->addWidget(TransparencyCheckBox);
  layout->addWidget(CreateTransitionPages());
  layout->addWidget(CreateDirectionPages());
  return page;
}

QWidget* TEffectsForm::CreateTransitionPages() {
  // Starts with no parent; CreateFrameEffectPage's layout adopts it. The page lambda adds a page
  // with a zero-margin vertical layout and returns that layout for the page's controls.
  NotebookControls = NewNotebook(nullptr, "NotebookControls");
  const auto page = [this](const char* name) {
    QWidget* p = AddPage(NotebookControls, name);
    auto* layout = new QVBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
  };
  const std::vector<std::string> appearance{"Appearance", "Disappearance"};
  // ShowTransitionControls selects the page whose index is the kind itself, so these pages follow
  // the kinds' order, starting with this empty one at index 0.
  page("3DRotate");
  // Aperture's two-way group carries its direction: 4 for In, 5 for Out.
  page("Aperture")->addWidget(
      ApertureRadioGroup = NewRadioGroup(NotebookControls, "ApertureRadioGroup", "Direction:", {"In", "Out"},
                                         kDirectionGroupTag));
  {
    QVBoxLayout* blend = page("Blend");
    // The blend target colour and a pipette that picks it from the original picture. Both are
    // enabled only while the target is "Color".
    Button_BlendColor = NewColorButton(NotebookControls, "Button_BlendColor", "Target Color...", clWhite);
    Button_PeekBlendColor = NewPickButton(NotebookControls, "Button_PeekBlendColor");
    auto* colors = new QHBoxLayout;
    colors->addWidget(Button_BlendColor);
    colors->addWidget(Button_PeekBlendColor);
    colors->addStretch();
    blend->addLayout(colors);
    blend->addWidget(BlendRadioGroup = NewRadioGroup(NotebookControls, "BlendRadioGroup", "Target:",
                                                     {"Color", "Next Frame"}, kTargetGroupTag));
  }
  {
    QVBoxLayout* blind = page("Blind");
    // Fade shows this same page with the blind count hidden. Because both keep their room, the
    // page does not change size between Blind and Fade.
    NumberOfBlindsSpin = NewSpinEdit(NotebookControls, "NumberOfBlindsSpin", 1, 200, 10);
    NumberOfBlindsLabel = NewLabel(NotebookControls, "Number of Blinds:", NumberOfBlindsSpin);
    KeepPlaceWhenHidden(*NumberOfBlindsSpin);
    KeepPlaceWhenHidden(*NumberOfBlindsLabel);
    auto* count = new QHBoxLayout;
    count->addWidget(NumberOfBlindsLabel);
    count->addWidget(NumberOfBlindsSpin);
    blind->addLayout(count);
    blind->addWidget(BlindRadioGroup = NewRadioGroup(NotebookControls, "BlindRadioGroup", "", appearance));
  }
  page("Cross")->addWidget(CrossRadioGroup = NewRadioGroup(NotebookControls, "CrossRadioGroup", "Direction:",
                                                           appearance, kDirectionGroupTag));
  page("Dissolve")->addWidget(DissolveRadioGroup =
                                  NewRadioGroup(NotebookControls, "DissolveRadioGroup", "Target:",
                                                {"Background Color", "Next Frame"}, kTargetGroupTag));
  // Fade never shows this page: ShowTransitionControls maps ekFade to Blind's page, so Fade uses
  // Blind's appearance group.
  page("Fade");
  {
    QVBoxLayout* fingers = page("Fingers");
    NumberOfFingersSpin = NewSpinEdit(NotebookControls, "NumberOfFingersSpin", 1, 200, 10);
    auto* count = new QHBoxLayout;
    count->addWidget(NewLabel(NotebookControls, "Number of Fingers:", NumberOfFingersSpin));
    count->addWidget(NumberOfFingersSpin);
    fingers->addLayout(count);
    fingers->addWidget(FingersRadioGroup = NewRadioGroup(NotebookControls, "FingersRadioGroup", "", appearance));
  }
  page("Grow")->addWidget(GrowRadioGroup = NewRadioGroup(NotebookControls, "GrowRadioGroup", "", appearance));
  page("Rotation")->addWidget(RadioDirection = NewRadioGroup(NotebookControls, "RadioDirection", "",
                                                             {"&Clockwise", "Counter-Clock&wise"}));
  page("Sweep")->addWidget(SweepAppearanceRadioGroup =
                               NewRadioGroup(NotebookControls, "SweepAppearanceRadioGroup", "", appearance));
  page("Wipe")->addWidget(WipeRadioGroup = NewRadioGroup(NotebookControls, "WipeRadioGroup", "Direction:",
                                                         {"To Center", "To Edges"}, kDirectionGroupTag));
  page("Roll");
  page("ClockDissolve");
  page("Spiral");
  return NotebookControls;
}

QWidget* TEffectsForm::CreateDirectionPages() {
  // Hidden for Aperture, Cross and Wipe, whose groups carry the direction. It keeps its room so
  // the page below does not shift.
  DirectionNotebook = NewNotebook(nullptr, "DirectionNotebook");
  KeepPlaceWhenHidden(*DirectionNotebook);
  {
    QWidget* page = AddPage(DirectionNotebook, "Direction");
    // Each button's tag holds its ed* direction, which DirectionBtnClick and ButtonsDirection
    // read. Inside one group box they share a parent, so checking one unchecks the others.
    const auto button = [page](const char* name, const char* caption, int tag) {
      auto* b = new QRadioButton(caption, page);
      b->setObjectName(name);
      b->setProperty("tag", tag);
      return b;
    };
    TopBtn = button("TopBtn", "Top", edTop);
    RightBtn = button("RightBtn", "Right", edRight);
    BottomBtn = button("BottomBtn", "Bottom", edBottom);
    LeftBtn = button("LeftBtn", "Left", edLeft);
    // Right starts checked, the same value ButtonsDirection falls back to.
    RightBtn->setChecked(true);
    // The four buttons as a compass in a frame.
    auto* frame = new QGroupBox(page);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(TopBtn, 0, 2);
    grid->addWidget(LeftBtn, 1, 1);
    grid->addWidget(RightBtn, 1, 3);
    grid->addWidget(BottomBtn, 2, 2);
    // Empty columns 0 and 4 stretch equally, which centres the compass in its frame.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(4, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
  }
  {
    QWidget* page = AddPage(DirectionNotebook, "Blend_Dissolve");
    // The item order is the reverse of the other appearance groups: Parameters reads
    // BlendDissolveAppearance from the second item.
    BlendInOutRadioGroup = NewRadioGroup(page, "BlendInOutRadioGroup", "", {"Disappearance", "Appearance"});
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BlendInOutRadioGroup);
  }
  {
    QWidget* page = AddPage(DirectionNotebook, "Angles");
    // Angles run 0..360 and start at 0 and 180; the knobs start at the same values, and
    // AngleChange keeps each pair in step.
    StartAngle = NewSpinEdit(page, "StartAngle", 0, 360, 0);
    FinishAngle = NewSpinEdit(page, "FinishAngle", 0, 360, 180);
    const auto knob = [page](const char* name, int position) {
      auto* k = new TmKnob(page);
      k->setObjectName(name);
      k->SetBounds(0, 0, 40, 40);
      k->setFixedSize(40, 40);
      k->SetPosition(position);
      return k;
    };
    Knob_StartAngle = knob("Knob_StartAngle", 0);
    Knob_FinishAngle = knob("Knob_FinishAngle", 180);
    auto* grid = new QGridLayout(page);
    grid->addWidget(NewLabel(page, "Start angle:", StartAngle), 0, 0);
    grid->addWidget(StartAngle, 0, 1);
    grid->addWidget(Knob_StartAngle, 0, 2);
    grid->addWidget(NewLabel(page, "Finish angle:", FinishAngle), 1, 0);
    grid->addWidget(FinishAngle, 1, 1);
    grid->addWidget(Knob_FinishAngle, 1, 2);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(3, 1);
  }
  return DirectionNotebook;
}

// Builds the filter page for one pg index. The bar lambda lays out caption, track bar and spin
// edit in one row, with the label bound to the spin edit.
QWidget* TEffectsForm::CreateFilterPage(int page) {
  auto* widget = new QWidget;
  auto* grid = new QGridLayout(widget);
  const auto bar = [&](int row, const char* caption, TTrackBar* track, TSpinEdit* edit) {
    grid->addWidget(NewLabel(widget, caption, edit), row, 0);
    grid->addWidget(track, row, 1);
    grid->addWidget(edit, row, 2);
  };
  switch (page) {
    case pgBlur:
      widget->setObjectName("Blur");
      RadiusTrackBar = NewTrackBar(widget, "RadiusTrackBar", 0, 100, 0);
      RadiusEdit = NewSpinEdit(widget, "RadiusEdit", 0, 100, 0);
      bar(0, "Radius:", RadiusTrackBar, RadiusEdit);
      break;
    case pgEmpty: widget->setObjectName("Empty"); break;
    case pgBrightness:
      widget->setObjectName("Brightness");
      BrightnessTrackBar = NewTrackBar(widget, "BrightnessTrackBar", -100, 100, 0);
      BrightnessEdit = NewSpinEdit(widget, "BrightnessEdit", -100, 100, 0);
      bar(0, "Brightness:", BrightnessTrackBar, BrightnessEdit);
      // bar creates the label inline, so it is fetched back from the grid cell it went into (row
      // 0, column 0). ShowFilterControls retitles it for Contrast.
      Label_Brightness_or_Contrast = qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget());
      Label_Brightness_or_Contrast->setObjectName("Label_Brightness_or_Contrast");
      break;
    case pgEmboss:
      widget->setObjectName("Emboss");
      // Emboss depth runs 1..14. The angle starts at 135 in both its spin edit and its knob.
      TrackBar_Emboss = NewTrackBar(widget, "TrackBar_Emboss", 1, 14, 1);
      Edit_Emboss_Depth = NewSpinEdit(widget, "Edit_Emboss_Depth", 1, 14, 1);
      bar(0, "Depth:", TrackBar_Emboss, Edit_Emboss_Depth);
      EmbossAngle = NewSpinEdit(widget, "EmbossAngle", 0, 360, 135);
      EmbossAngle_Knob = new TmKnob(widget);
      EmbossAngle_Knob->setObjectName("EmbossAngle_Knob");
      EmbossAngle_Knob->SetBounds(0, 0, 40, 40);
      EmbossAngle_Knob->setFixedSize(40, 40);
      EmbossAngle_Knob->SetPosition(135);
      grid->addWidget(NewLabel(widget, "Angle:", EmbossAngle), 1, 0);
      grid->addWidget(EmbossAngle_Knob, 1, 1, Qt::AlignLeft);
      grid->addWidget(EmbossAngle, 1, 2);
      Button_EmbossColor = NewColorButton(widget, "Button_EmbossColor", "Color...", clGray);
      grid->addWidget(Button_EmbossColor, 2, 1);
      break;
    case pgGamma:
      widget->setObjectName("Gamma");
      TrackBar_Gamma_Red = NewTrackBar(widget, "TrackBar_Gamma_Red", -100, 100, 0);
      Edit_Gamma_Red = NewSpinEdit(widget, "Edit_Gamma_Red", -100, 100, 0);
      bar(0, "Red:", TrackBar_Gamma_Red, Edit_Gamma_Red);
      TrackBar_Gamma_Green = NewTrackBar(widget, "TrackBar_Gamma_Green", -100, 100, 0);
      Edit_Gamma_Green = NewSpinEdit(widget, "Edit_Gamma_Green", -100, 100, 0);
      bar(1, "Green:", TrackBar_Gamma_Green, Edit_Gamma_Green);
      TrackBar_Gamma_Blue = NewTrackBar(widget, "TrackBar_Gamma_Blue", -100, 100, 0);
      Edit_Gamma_Blue = NewSpinEdit(widget, "Edit_Gamma_Blue", -100, 100, 0);
      bar(2, "Blue:", TrackBar_Gamma_Blue, Edit_Gamma_Blue);
      break;
    default: break;
  }
  // rowCount() is the first unused row, so a stretch there pushes the rows to the top: on the
  // Gamma page, rows 0 to 2 hold the bars and row 3 stretches.
  grid->setRowStretch(grid->rowCount(), 1);
  grid->setColumnStretch(3, 1);
  return widget;
}

QWidget* TEffectsForm::CreatePlayer() {
  // Page 0 (pgPlayer) holds the player buttons; the empty page 1 (pgNoPlayer) is shown for
  // filters.
  NotebookMovieControls = NewNotebook(nullptr, "NotebookMovieControls");
  QWidget* player = AddPage(NotebookMovieControls, "Default");
  AddPage(NotebookMovieControls, "Empty");
  BackBtn = NewPlayerButton(player, "BackBtn", pgFirst);
  PrevBtn = NewPlayerButton(player, "PrevBtn", pgPrevious);
  PlayBtn = NewPlayerButton(player, "PlayBtn", pgPlay);
  StopBtn = NewPlayerButton(player, "StopBtn", pgStop);
  NextBtn = NewPlayerButton(player, "NextBtn", pgNext);
  // Three digit cells wide for the 1-based "%03d" frame number ShowPreviewFrame writes.
  CurMovieFrame = new TDigitalDisplay(player);
  CurMovieFrame->setObjectName("CurMovieFrame");
  CurMovieFrame->SetCaption("000");
  CurMovieFrame->SetBounds(0, 0, 3 * TDigitalDisplay::kCellWidth, TDigitalDisplay::kCellHeight);
  CurMovieFrame->setFixedSize(3 * TDigitalDisplay::kCellWidth, TDigitalDisplay::kCellHeight);
  auto* layout = new QHBoxLayout(player);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{BackBtn, PrevBtn, PlayBtn, StopBtn, NextBtn, CurMovieFrame})
    layout->addWidget(w);
  layout->addStretch();
  // Fixed at the player's height, so switching to the empty page for a filter keeps the previews
  // the same size.
  NotebookMovieControls->setFixedHeight(player->sizeHint().height());
  return NotebookMovieControls;
}

QWidget* TEffectsForm::CreatePreviews() {
  auto* previews = new QWidget(this);
  // The scroll areas do not resize their image: FitToPicture gives it the picture's size, and
  // scroll bars appear when the picture is larger than the box. The custom context menu is
  // PreviewPopupMenu, connected in ConnectHandlers.
  const auto box = [previews](const char* boxName, const char* imageName, TImage*& image) {
    auto* scroll = new QScrollArea(previews);
    scroll->setObjectName(boxName);
    scroll->setWidgetResizable(false);
    scroll->setMinimumSize(160, 100);
    scroll->setContextMenuPolicy(Qt::CustomContextMenu);
    image = new TImage;
    image->setObjectName(imageName);
    scroll->setWidget(image);
    return scroll;
  };
  NativeScrollBox = box("NativeScrollBox", "NativeImage", NativeImage);
  MovingScrollBox = box("MovingScrollBox", "ImageMoving", ImageMoving);
  PreviewPopupMenu = new QMenu(this);
  PreviewPopupMenu->setObjectName("PreviewPopupMenu");
  BackgroundColor1 = PreviewPopupMenu->addAction("Preview Panel Color...");
  BackgroundColor1->setObjectName("BackgroundColor1");
  // Needs both scroll boxes to exist, since it colours their viewports.
  SetPreviewColor(clGray);

  auto* layout = new QVBoxLayout(previews);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel("  Original Frame:", previews));
  layout->addWidget(NativeScrollBox, 1);
  layout->addWidget(new QLabel("  Result Frames:", previews));
  layout->addWidget(MovingScrollBox, 1);
  layout->addWidget(CreatePlayer());
  return previews;
}

void TEffectsForm::ConnectHandlers() {
  // activated fires only on a user's choice, not on setCurrentIndex, so FormShow calls
  // EffectsComboBoxChange itself.
  connect(EffectsComboBox, &QComboBox::activated, this, [this] { EffectsComboBoxChange(); });
  connect(CreateButton, &QPushButton::clicked, this, [this] { CreateButtonClick(); });
  connect(AutoCreateCheckBox, &QCheckBox::clicked, this, [this] { AutoCreateCheckBoxClick(); });
  // OK and Cancel close through accept and reject, and so through the done override.
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

  // Parameter changes only restart the pause; frames are rebuilt when it fires, and only with
  // "&Auto Create" ticked.
  NumberOfFramesSpin->OnChange = [this](QObject*) { EffectControlChanged(); };
  StepsPerFrameEdit->OnChange = [this](QObject*) { StepsPerFrameEditChange(); };
  BackgroundColorButton->OnClick = [this](QObject*) { BackgroundColorButtonClick(); };
  connect(GetColorButton, &QToolButton::clicked, this, [this] { GetColorButtonClick(); });
  connect(TransparencyCheckBox, &QCheckBox::clicked, this, [this] { TransparencyCheckBoxClick(); });

  // These groups' tags are direction bases, so their clicks go through DirectionRadioGroupClick.
  // Blend reaches it through BlendRadioGroupClick.
  for (TRadioGroup* group : {ApertureRadioGroup, CrossRadioGroup, WipeRadioGroup, DissolveRadioGroup})
    group->OnClick = [this](QObject* sender) { DirectionRadioGroupClick(sender); };
  BlendRadioGroup->OnClick = [this](QObject* sender) { BlendRadioGroupClick(sender); };
  for (TRadioGroup* group : {BlindRadioGroup, FingersRadioGroup, GrowRadioGroup, RadioDirection,
                             SweepAppearanceRadioGroup, BlendInOutRadioGroup})
    group->OnClick = [this](QObject*) { EffectControlChanged(); };
  Button_BlendColor->OnClick = [this](QObject*) { Button_BlendColorClick(); };
  connect(Button_PeekBlendColor, &QToolButton::clicked, this, [this] { Button_PeekBlendColorClick(); });
  NumberOfBlindsSpin->OnChange = [this](QObject*) { NumberOfBlindsSpinChange(); };
  NumberOfFingersSpin->OnChange = [this](QObject*) { EffectControlChanged(); };
  // The button is captured so DirectionBtnClick can read its tag.
  for (QRadioButton* button : {TopBtn, RightBtn, BottomBtn, LeftBtn})
    connect(button, &QRadioButton::clicked, this, [this, button] { DirectionBtnClick(button); });

  // A knob writes its spin edit, and a spin edit's change goes to AngleChange, which moves its
  // knob. Each side writes only when the values differ.
  Knob_StartAngle->OnChange = [this](QObject* sender, int value) { Knob_StartAngleChange(sender, value); };
  Knob_FinishAngle->OnChange = [this](QObject* sender, int value) { Knob_FinishAngleChange(sender, value); };
  EmbossAngle_Knob->OnChange = [this](QObject* sender, int value) { EmbossAngle_KnobChange(sender, value); };
  for (TSpinEdit* angle : {StartAngle, FinishAngle, EmbossAngle})
    angle->OnChange = [this](QObject* sender) { AngleChange(sender); };

  // Each track bar and spin edit are paired. The bar's handler writes the edit and restarts the
  // pause; EditChanged only moves the bar and never restarts the pause itself.
  RadiusTrackBar->OnChange = [this](QObject*) { RadiusTrackBarChange(); };
  RadiusEdit->OnChange = [this](QObject*) { RadiusEditChange(); };
  BrightnessTrackBar->OnChange = [this](QObject*) { BrightnessTrackBarChange(); };
  BrightnessEdit->OnChange = [this](QObject*) { BrightnessEditChange(); };
  TrackBar_Emboss->OnChange = [this](QObject*) { TrackBar_EmbossChange(); };
  Edit_Emboss_Depth->OnChange = [this](QObject*) { Edit_Emboss_DepthChange(); };
  Button_EmbossColor->OnClick = [this](QObject*) { Button_EmbossColorClick(); };
  ColorPicker1->OnColorChange = [this](QObject*, TColor color) {
    // Picking the colour the button already shows changes nothing and does not restart the pause.
    if (color == Button_EmbossColor->ButtonColor()) return;
    Button_EmbossColor->SetButtonColor(color);
    EffectControlChanged();
  };
  TrackBar_Gamma_Red->OnChange = [this](QObject*) { TrackBar_Gamma_RedChange(); };
  Edit_Gamma_Red->OnChange = [this](QObject*) { Edit_Gamma_RedChange(); };
  TrackBar_Gamma_Green->OnChange = [this](QObject*) { TrackBar_Gamma_GreenChange(); };
  Edit_Gamma_Green->OnChange = [this](QObject*) { Edit_Gamma_GreenChange(); };
  TrackBar_Gamma_Blue->OnChange = [this](QObject*) { TrackBar_Gamma_BlueChange(); };
  Edit_Gamma_Blue->OnChange = [this](QObject*) { Edit_Gamma_BlueChange(); };

  // A press on the original picture ends a pending pipette pick (NativeImageMouseDown).
  NativeImage->OnMouseDown = [this](QObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    NativeImageMouseDown(sender, button, shift, x, y);
  };
  // Both previews open the same popup, at the point of the right click.
  for (QScrollArea* box : {NativeScrollBox, MovingScrollBox}) {
    connect(box, &QWidget::customContextMenuRequested, this,
            [this, box](QPoint at) { PreviewPopupMenu->popup(box->mapToGlobal(at)); });
  }
  connect(BackgroundColor1, &QAction::triggered, this, [this] { BackgroundColor1Click(); });

  connect(PlayBtn, &QToolButton::clicked, this, [this] { PlayBtnClick(); });
  connect(StopBtn, &QToolButton::clicked, this, [this] { StopBtnClick(); });
  connect(NextBtn, &QToolButton::clicked, this, [this] { NextBtnClick(); });
  connect(PrevBtn, &QToolButton::clicked, this, [this] { PrevBtnClick(); });
  connect(BackBtn, &QToolButton::clicked, this, [this] { BackBtnClick(); });

  TimerMoving.SetOnTimer([this] { TimerMovingTimer(); });
  TimerRedrawStPFr.SetOnTimer([this] { TimerRedrawStPFrTimer(); });
  TimerRedrawNumbOfFr.SetOnTimer([this] { TimerRedrawNumbOfFrTimer(); });
}

void TEffectsForm::FormCreate() {
  // Resets the working state. effectType_ of -1 means FormShow will select the first effect unless
  // the caller sets an index first.
  results_.clear();
  direction_ = 0;
  previewIndex_ = 0;
  pickMode_ = pmNone;
  NextFrame = nullptr;
  effectType_ = -1;
}

void TEffectsForm::FormDestroy() {
  // Puts the frames' transparency back before the made frames are dropped.
  RestoreSourceLooks();
  results_.clear();
}

// ---- Showing and closing ----------------------------------------------------------------------

void TEffectsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TEffectsForm::FormShow() {
  // The source picture is copied with transparency off, so the preview shows its true background
  // colour. The copy is made before the frame's image is released, and the controls then take the
  // source's colour, transparency and duration.
  ScrollHome(*NativeScrollBox);
  if (SourceFrame != nullptr) {
    TBitmap& native = NativeImage->Bitmap();
    native.Assign(&SourceFrame->Picture);
    native.SetTransparent(false);
    ReleaseFrameImage(SourceFrame->Picture);
    BackgroundColorButton->SetButtonColor(SourceFrame->TransparentColor());
    Button_BlendColor->SetButtonColor(SourceFrame->TransparentColor());
    TransparencyCheckBox->setChecked(SourceFrame->Transparent());
    StepsPerFrameEdit->SetValue(SourceFrame->Duration());
  }
  FitToPicture(*NativeImage);
  // Called after the controls have read the source's real transparency, since it turns that
  // transparency off.
  TakeSourceLooks();
  TAnimatedScene* scene = SourceFrame != nullptr ? SourceFrame->Scene() : nullptr;
  TimerMoving.SetInterval(scene != nullptr ? scene->Timer().Interval() : kDefaultMovingInterval);
  // Before the first show effectType_ is an item index set by the caller, or -1; an out-of-range
  // value selects the first item. EffectsComboBoxChange then turns it into a kind.
  const bool listed = effectType_ >= 0 && effectType_ < EffectsComboBox->count();
  EffectsComboBox->setCurrentIndex(listed ? effectType_ : 0);
  EffectsComboBoxChange();
  // The player runs from the start; it only draws once results_ has frames.
  PlayBtnClick();
}

void TEffectsForm::TakeSourceLooks() {
  // Saves a frame's transparency only once. A second show would otherwise save the
  // already-switched-off state, and the real one would be lost. Null frames are skipped.
  const auto take = [](TFrame* frame, std::optional<TSavedLook>& saved) {
    if (frame == nullptr || saved) return;
    saved = TSavedLook{frame, frame->Transparent(), frame->TransparentColor()};
    frame->StoreTransparency(false, frame->TransparentColor());
  };
  take(SourceFrame, savedSource_);
  take(NextFrame, savedNext_);
}

void TEffectsForm::RestoreSourceLooks() {
  // Each saved state is reset after restoring, so done followed by the destructor restores only
  // once.
  for (std::optional<TSavedLook>* saved : {&savedSource_, &savedNext_}) {
    if (!*saved) continue;
    (*saved)->frame->StoreTransparency((*saved)->transparent, (*saved)->color);
    saved->reset();
  }
}

void TEffectsForm::FormClose() { RestoreSourceLooks(); }

void TEffectsForm::done(int result) {
  // OK takes the last changes too: frames still waiting for their pause are
  // made (or given their duration) now, not lost with the timers.
  if (result == mrOk) {
    if (TimerRedrawNumbOfFr.Enabled()) TimerRedrawNumbOfFrTimer();
    if (TimerRedrawStPFr.Enabled()) TimerRedrawStPFrTimer();
    // Ok on an effect that has no frames yet makes them: the caller gets
    // what the dialog names, never another effect's frames or none. (Before
    // it is shown the dialog holds the index to preselect, not an effect.)
    if (isVisible() && resultsKind_ != effectType_) CreateButtonClick();
  }
  // Nothing is made or played behind the caller's back once the dialog is closed.
  TimerMoving.SetEnabled(false);
  TimerRedrawStPFr.SetEnabled(false);
  TimerRedrawNumbOfFr.SetEnabled(false);
  // Clears any pending pipette pick so it cannot carry into the next showing.
  pickMode_ = pmNone;
  FormClose();
  QDialog::done(result);
}

void TEffectsForm::FormKeyPress(char& Key) {
  // Esc (27) closes with Cancel. Clearing Key tells keyPressEvent the key is used up; other keys,
  // Enter among them, reach QDialog and the default OK button.
  if (Key != 27) return;
  Key = 0;
  reject();
}

void TEffectsForm::keyPressEvent(QKeyEvent* event) {
  // F1 opens help and goes no further.
  if (event->key() == Qt::Key_F1) {
    HelpBtnClick();
    return;
  }
  if (const std::optional<char> typed = KeyPressCharOf(*event)) {
    char key = *typed;
    FormKeyPress(key);
    if (key == 0) return;
  }
  QDialog::keyPressEvent(event);
}

void TEffectsForm::HelpBtnClick() { HelpJump("AddingTransitionEffects"); }

TFrameList TEffectsForm::TakeResults() {
  // A moved-from vector's contents are unspecified, hence the clear. With resultsKind_ reset, a
  // later Ok makes the frames again rather than returning nothing.
  TFrameList taken = std::move(results_);
  results_.clear();
  resultsKind_.reset();
  previewIndex_ = 0;
  return taken;
}

// ---- The effect and its pages -----------------------------------------------------------------

void TEffectsForm::EffectsComboBoxChange() {
  // Item index + 1 is the kind; anything outside ekAperture..ekGammaCorrection, such as no
  // selection, is ignored.
  const int kind = EffectsComboBox->currentIndex() + 1;
  if (kind < ekAperture || kind > ekGammaCorrection) return;
  effectType_ = kind;
  // Another effect's frames go: with "&Auto Create" this effect's own follow
  // after the pause, otherwise after Create (or Ok).
  if (resultsKind_ != kind) ClearResults();
  if (IsFilterKind(kind)) {
    ShowFilterControls(kind);
  } else {
    ShowTransitionControls(kind);
  }
  // Filters have no sample: their strip is black.
  TBitmap strip;
  MakeEffectSampleStrip(kind, strip);
  EffectMovie->SetPicture(strip);
  EffectMovie->SetNumFrames(kEffectSampleFrames);
  EffectMovie->SetMovieEnabled(true);
  setWindowTitle(AnsiToQString(EffectListText(kind)));
  // Restarts the pause, so with "&Auto Create" the new effect's frames follow.
  EffectControlChanged();
}

void TEffectsForm::ShowFilterControls(int kind) {
  switch (kind) {
    // Invert has no parameters and shows the empty page. Any filter kind not named here gets the
    // blur page.
    case ekInvert: NotebookAllControls->setCurrentIndex(pgEmpty); break;
    case ekBrightness:
    case ekContrast:
      NotebookAllControls->setCurrentIndex(pgBrightness);
      Label_Brightness_or_Contrast->setText(kind == ekBrightness ? "Brightness:" : "Contrast:");
      break;
    case ekEmboss: NotebookAllControls->setCurrentIndex(pgEmboss); break;
    case ekGammaCorrection: NotebookAllControls->setCurrentIndex(pgGamma); break;
    default: NotebookAllControls->setCurrentIndex(pgBlur); break;
  }
  NotebookMovieControls->setCurrentIndex(pgNoPlayer);
}

void TEffectsForm::ShowTransitionControls(int kind) {
  NotebookAllControls->setCurrentIndex(pgFrameEffect);
  NotebookMovieControls->setCurrentIndex(pgPlayer);
  // Fade uses Blind's page, with the blind count hidden below.
  NotebookControls->setCurrentIndex(kind == ekFade ? ekBlind : kind);
  DirectionNotebook->setVisible(true);
  switch (kind) {
    case ekAperture:
    case ekCross:
    case ekWipe: DirectionNotebook->setVisible(false); break;
    case ekBlend:
    case ekDissolve:
      DirectionNotebook->setCurrentIndex(pgBlendDissolve);
      // Targeting the next frame needs a NextFrame, so both target groups are disabled without
      // one. The colour buttons are enabled only while the target is "Color" (item 0).
      BlendRadioGroup->setEnabled(NextFrame != nullptr);
      DissolveRadioGroup->setEnabled(NextFrame != nullptr);
      Button_BlendColor->setEnabled(BlendRadioGroup->ItemIndex() == 0);
      Button_PeekBlendColor->setEnabled(BlendRadioGroup->ItemIndex() == 0);
      break;
    case ekBlind:
    case ekFade: {
      const bool blind = kind == ekBlind;
      NumberOfBlindsLabel->setVisible(blind);
      NumberOfBlindsSpin->setVisible(blind);
      DirectionNotebook->setCurrentIndex(pgDirection);
      // Fade passes a blind count of 1 through Parameters. Blind takes the spin edit's checked
      // value.
      numberOfBlinds_ = blind ? NumberOfBlindsSpin->CheckValue(NumberOfBlindsSpin->Value()) : 1;
      break;
    }
    case ekRotation: DirectionNotebook->setCurrentIndex(pgAngles); break;
    default: DirectionNotebook->setCurrentIndex(pgDirection); break;
  }
}

// Returns the tag of the first checked button, checking Right, Left, Top, Bottom in that order, or
// edRight if none is checked.
int TEffectsForm::ButtonsDirection() const {
  for (QRadioButton* button : {RightBtn, LeftBtn, TopBtn, BottomBtn})
    if (button->isChecked()) return button->property("tag").toInt();
  return edRight;
}

TEffectParameters TEffectsForm::Parameters() const {
  // Spin values go through CheckValue. first and second mean the group's item 0 or item 1 is
  // selected.
  const auto value = [](const TSpinEdit* edit) { return edit->CheckValue(edit->Value()); };
  const auto first = [](const TRadioGroup* group) { return group->ItemIndex() == 0; };
  const auto second = [](const TRadioGroup* group) { return group->ItemIndex() == 1; };
  TEffectParameters p;
  p.FrameCount = value(NumberOfFramesSpin);
  p.StepsPerFrame = value(StepsPerFrameEdit);
  p.BackgroundColor = BackgroundColorButton->ButtonColor();
  p.Transparent = TransparencyCheckBox->isChecked();
  // The groups of Aperture, Cross, Wipe, Blend and Dissolve share the
  // direction value; the effects that have a direction take the buttons'.
  p.Direction = ButtonsDirection();
  p.ApertureOut = second(ApertureRadioGroup);
  p.BlendToNextFrame = second(BlendRadioGroup);
  p.BlendColor = Button_BlendColor->ButtonColor();
  p.BlendDissolveAppearance = second(BlendInOutRadioGroup);
  p.DissolveToNextFrame = second(DissolveRadioGroup);
  p.BlindCount = numberOfBlinds_;
  p.BlindAppearance = first(BlindRadioGroup);
  p.CrossAppearance = first(CrossRadioGroup);
  p.FingerCount = value(NumberOfFingersSpin);
  p.FingersAppearance = first(FingersRadioGroup);
  p.GrowAppearance = first(GrowRadioGroup);
  p.SweepAppearance = first(SweepAppearanceRadioGroup);
  p.WipeToEdges = second(WipeRadioGroup);
  p.StartAngle = value(StartAngle);
  p.FinishAngle = value(FinishAngle);
  p.Clockwise = first(RadioDirection);
  p.Radius = RadiusTrackBar->Position();
  p.Brightness = BrightnessTrackBar->Position();
  p.EmbossDepth = TrackBar_Emboss->Position();
  p.EmbossColor = Button_EmbossColor->ButtonColor();
  p.EmbossAngle = value(EmbossAngle);
  p.GammaRed = TrackBar_Gamma_Red->Position();
  p.GammaGreen = TrackBar_Gamma_Green->Position();
  p.GammaBlue = TrackBar_Gamma_Blue->Position();
  return p;
}

// ---- Making the frames ------------------------------------------------------------------------

void TEffectsForm::CreateEffectFrames(int kind) {
  // Empties results_ first, so with no source frame there are no frames and no kind.
  ClearResults();
  if (SourceFrame == nullptr) return;
  resultsKind_ = kind;
  // TakeSourceLooks has turned the source's transparency off, so the flag it had before the dialog
  // is taken from the saved state.
  const bool sourceTransparent = savedSource_ ? savedSource_->transparent : SourceFrame->Transparent();
  ::CreateEffectFrames(kind, Parameters(), *SourceFrame, NextFrame, sourceTransparent, results_);
}

void TEffectsForm::CreateButtonClick() {
  // The busy cursor lasts only while the frames are made. On failure the frames made so far are
  // shown, then the exception goes on.
  try {
    TBusyCursor busy;
    CreateEffectFrames(effectType_);
  } catch (...) {
    // The frames made before the failure are shown; the failure is reported by the caller's handling.
    ShowPreviewFrame();
    throw;
  }
  ShowPreviewFrame();
}

void TEffectsForm::EffectControlChanged() {
  // Turning the timer off and on again makes the pause count from this change, so a burst of
  // changes leads to one rebuild.
  TimerRedrawNumbOfFr.SetEnabled(false);
  TimerRedrawNumbOfFr.SetEnabled(true);
}

void TEffectsForm::TimerRedrawNumbOfFrTimer() {
  // The timer switches itself off, so it fires once per pause. Without "&Auto Create" the pause
  // ends with nothing made.
  TimerRedrawNumbOfFr.SetEnabled(false);
  if (AutoCreateCheckBox->isChecked()) CreateButtonClick();
}

void TEffectsForm::AutoCreateCheckBoxClick() {
  // Ticking it schedules a rebuild for the current settings. Unticking leaves any running pause to
  // end with nothing made.
  if (AutoCreateCheckBox->isChecked()) EffectControlChanged();
}

void TEffectsForm::StepsPerFrameEditChange() {
  // Duration changes have their own pause, which re-times the frames already made instead of
  // rebuilding them.
  TimerRedrawStPFr.SetEnabled(false);
  TimerRedrawStPFr.SetEnabled(true);
}

void TEffectsForm::TimerRedrawStPFrTimer() {
  TimerRedrawStPFr.SetEnabled(false);
  SetResultDurations(results_, StepsPerFrameEdit->CheckValue(StepsPerFrameEdit->Value()));
}

// ---- Parameter controls -----------------------------------------------------------------------

void TEffectsForm::DirectionBtnClick(QObject* Sender) {
  // The button's tag is its ed* direction.
  direction_ = Sender->property("tag").toInt();
  EffectControlChanged();
}

void TEffectsForm::DirectionRadioGroupClick(QObject* Sender) {
  const auto* group = qobject_cast<const TRadioGroup*>(Sender);
  if (group == nullptr) return;
  // The group's tag plus its item: Wipe (tag 4) "To Edges" gives 5, Dissolve (tag 8) "Next Frame"
  // gives 9. Any other sender is ignored.
  direction_ = group->property("tag").toInt() + group->ItemIndex();
  EffectControlChanged();
}

void TEffectsForm::BlendRadioGroupClick(QObject* Sender) {
  // The blend colour and its pipette are used only when the target is "Color".
  const bool toColor = BlendRadioGroup->ItemIndex() == 0;
  Button_BlendColor->setEnabled(toColor);
  Button_PeekBlendColor->setEnabled(toColor);
  DirectionRadioGroupClick(Sender);
}

void TEffectsForm::NumberOfBlindsSpinChange() {
  // The count is stored only for Blind. While Fade is shown, its count of 1 set in
  // ShowTransitionControls stays in place.
  if (effectType_ == ekBlind) numberOfBlinds_ = NumberOfBlindsSpin->CheckValue(NumberOfBlindsSpin->Value());
  EffectControlChanged();
}

void TEffectsForm::Knob_StartAngleChange(QObject*, int Value) {
  // Writes the spin edit only when it differs, so the knob and spin edit do not keep writing each
  // other.
  if (StartAngle->Value() != Value) StartAngle->SetValue(Value);
}

void TEffectsForm::Knob_FinishAngleChange(QObject*, int Value) {
  if (FinishAngle->Value() != Value) FinishAngle->SetValue(Value);
}

void TEffectsForm::EmbossAngle_KnobChange(QObject*, int Value) {
  if (EmbossAngle->Value() != Value) EmbossAngle->SetValue(Value);
}

void TEffectsForm::AngleChange(QObject* Sender) {
  const std::pair<TSpinEdit*, TmKnob*> pairs[] = {
      {StartAngle, Knob_StartAngle}, {FinishAngle, Knob_FinishAngle}, {EmbossAngle, EmbossAngle_Knob}};
  for (auto [edit, knob] : pairs)
    if (Sender == edit && knob->Position() != edit->Value()) knob->SetPosition(edit->Value());
  EffectControlChanged();
}

void TEffectsForm::TrackBarMoved(TTrackBar& bar, TSpinEdit& edit, bool showSelection) {
  if (edit.Value() != bar.Position()) edit.SetValue(bar.Position());
  if (showSelection) {
    // Signed bars mark the stretch between 0 and the position: -30 selects -30..0, 40 selects
    // 0..40.
    bar.SetSelStart(std::min(0, bar.Position()));
    bar.SetSelEnd(std::max(0, bar.Position()));
  }
  EffectControlChanged();
}

void TEffectsForm::EditChanged(TSpinEdit& edit, TTrackBar& bar) {
  if (bar.Position() != edit.Value()) bar.SetPosition(edit.Value());
}

void TEffectsForm::RadiusTrackBarChange() { TrackBarMoved(*RadiusTrackBar, *RadiusEdit, false); }
void TEffectsForm::RadiusEditChange() { EditChanged(*RadiusEdit, *RadiusTrackBar); }
void TEffectsForm::BrightnessTrackBarChange() { TrackBarMoved(*BrightnessTrackBar, *BrightnessEdit, true); }
void TEffectsForm::BrightnessEditChange() { EditChanged(*BrightnessEdit, *BrightnessTrackBar); }
void TEffectsForm::TrackBar_EmbossChange() { TrackBarMoved(*TrackBar_Emboss, *Edit_Emboss_Depth, false); }
void TEffectsForm::Edit_Emboss_DepthChange() { EditChanged(*Edit_Emboss_Depth, *TrackBar_Emboss); }
void TEffectsForm::TrackBar_Gamma_RedChange() { TrackBarMoved(*TrackBar_Gamma_Red, *Edit_Gamma_Red, true); }
void TEffectsForm::Edit_Gamma_RedChange() { EditChanged(*Edit_Gamma_Red, *TrackBar_Gamma_Red); }
void TEffectsForm::TrackBar_Gamma_GreenChange() { TrackBarMoved(*TrackBar_Gamma_Green, *Edit_Gamma_Green, true); }
void TEffectsForm::Edit_Gamma_GreenChange() { EditChanged(*Edit_Gamma_Green, *TrackBar_Gamma_Green); }
void TEffectsForm::TrackBar_Gamma_BlueChange() { TrackBarMoved(*TrackBar_Gamma_Blue, *Edit_Gamma_Blue, true); }
void TEffectsForm::Edit_Gamma_BlueChange() { EditChanged(*Edit_Gamma_Blue, *TrackBar_Gamma_Blue); }

// ---- Colours ----------------------------------------------------------------------------------

void TEffectsForm::BackgroundColorButtonClick() {
  const TColor current = BackgroundColorButton->ButtonColor();
  std::optional<TColor> chosen;
  const TBitmap& picture = NativeImage->Bitmap();
  // An 8-bit picture's colours come from its palette, so the palette editor opens in pick mode
  // preselecting the nearest entry. Other pictures use the colour dialog. Cancel in either leaves
  // the colour as it was.
  if (picture.PixelFormat() == pf8bit) {
    // An 8-bit picture's background is one of its palette's colours.
    TEditPaletteForm palette(this);
    palette.Palette = picture.Palette();
    palette.CurrentColor = current;
    palette.UsePickMode();
    if (ShowModal(palette) == mrOk) chosen = palette.SelectedColor();
  } else {
    chosen = Ui().ChooseColor(current);
  }
  if (!chosen) return;
  BackgroundColorButton->SetButtonColor(*chosen);
  // The current frames take the new transparent colour at once; the pause then leads to a rebuild
  // under "&Auto Create".
  TransparencyCheckBoxClick();
  EffectControlChanged();
}

void TEffectsForm::Button_BlendColorClick() {
  const std::optional<TColor> chosen = Ui().ChooseColor(Button_BlendColor->ButtonColor());
  if (!chosen) return;
  Button_BlendColor->SetButtonColor(*chosen);
  EffectControlChanged();
}

void TEffectsForm::Button_EmbossColorClick() {
  ColorPicker1->SetColor(Button_EmbossColor->ButtonColor());
  ColorPicker1->Popup(Button_EmbossColor);
}

void TEffectsForm::GetColorButtonClick() {
  // Arms the pipette: the next left press on the original picture sets the background colour.
  pickMode_ = pmBackgroundColor;
  NativeImage->SetCursor(crAirDrop);
}

void TEffectsForm::Button_PeekBlendColorClick() {
  pickMode_ = pmBlendColor;
  NativeImage->SetCursor(crAirDrop);
}

void TEffectsForm::NativeImageMouseDown(QObject*, TMouseButton Button, TShiftState, int X, int Y) {
  // Only a left press during a pick counts. The pick ends with this press whether or not it lands
  // on the picture.
  if (Button != mbLeft || pickMode_ == pmNone) return;
  NativeImage->SetCursor(crDefault);
  const TBitmap& picture = NativeImage->Bitmap();
  // A press beside the picture picks nothing.
  if (X >= 0 && Y >= 0 && X < picture.Width() && Y < picture.Height()) {
    const TColor color = picture.Pixel(X, Y);
    if (pickMode_ == pmBackgroundColor) {
      BackgroundColorButton->SetButtonColor(color);
      // A picked background colour is meant to be transparent, so Transparent is ticked and
      // applied to the current frames.
      TransparencyCheckBox->setChecked(true);
      TransparencyCheckBoxClick();
    } else {
      Button_BlendColor->SetButtonColor(color);
    }
  }
  pickMode_ = pmNone;
  // Restarts the pause even when the press fell outside the picture.
  EffectControlChanged();
}

void TEffectsForm::TransparencyCheckBoxClick() {
  TBusyCursor busy;
  // Applies the transparency to the frames already made without rebuilding them, then frees their
  // images and redraws the preview.
  ApplyResultTransparency(results_, TransparencyCheckBox->isChecked(), BackgroundColorButton->ButtonColor());
  for (auto& frame : results_) frame->ReleaseImages();
  ShowPreviewFrame();
}

void TEffectsForm::SetPreviewColor(TColor color) {
  previewColor_ = color;
  // ColorToRGB gives a plain RGB value whose channels build the QColor. The viewports fill their
  // background so the colour shows around the pictures.
  const TColor rgb = ColorToRGB(color);
  for (QScrollArea* box : {NativeScrollBox, MovingScrollBox}) {
    QPalette palette = box->viewport()->palette();
    palette.setColor(QPalette::Window, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    box->viewport()->setPalette(palette);
    box->viewport()->setAutoFillBackground(true);
  }
}

void TEffectsForm::BackgroundColor1Click() {
  // Sets the colour behind both previews, and behind the result frame drawn in ShowPreviewFrame.
  const std::optional<TColor> chosen = Ui().ChooseColor(previewColor_);
  if (!chosen) return;
  SetPreviewColor(*chosen);
  ShowPreviewFrame();
}

// ---- Preview player ---------------------------------------------------------------------------

void TEffectsForm::ClearResults() {
  // Empties the frames and blanks the preview; the next Ok or pause makes new ones.
  results_.clear();
  resultsKind_.reset();
  previewIndex_ = 0;
  tickCounter_ = 0;
  ShowPreviewFrame();
}

void TEffectsForm::SetPreviewFrame(int i) {
  // Wraps around: with 5 frames, 5 becomes 0 and -1 becomes 4. With none, the index is 0.
  const int count = static_cast<int>(results_.size());
  if (i > count - 1) i = 0;
  if (i < 0) i = std::max(count - 1, 0);
  previewIndex_ = i;
}

void TEffectsForm::ShowPreviewFrame() {
  TBitmap& preview = ImageMoving->Bitmap();
  if (results_.empty()) {
    preview.SetSize(0, 0);
    FitToPicture(*ImageMoving);
    CurMovieFrame->SetCaption("000");
    return;
  }
  // results_ can have shrunk since the index was set, so it is wrapped again before use.
  SetPreviewFrame(previewIndex_);
  TFrame& frame = *results_[static_cast<std::size_t>(previewIndex_)];
  preview.SetPixelFormat(pf24bit);
  preview.SetSize(frame.ImageWidth, frame.ImageHeight);
  ScrollHome(*MovingScrollBox);
  // The preview is filled with previewColor_ first, so the frame's transparent parts show the
  // preview colour.
  preview.Canvas().Brush().Style = bsSolid;
  preview.Canvas().Brush().Color = previewColor_;
  preview.Canvas().FillRect(Rect(0, 0, preview.Width(), preview.Height()));
  frame.Draw(preview, 0, 1.0, 1.0, 0, 0, 0, 100);
  frame.ReleaseImages();
  FitToPicture(*ImageMoving);
  char number[16];
  // Shown 1-based in three digits: index 4 shows "005".
  std::snprintf(number, sizeof number, "%03d", previewIndex_ + 1);
  CurMovieFrame->SetCaption(number);
}

void TEffectsForm::TimerMovingTimer() {
  if (results_.empty()) return;
  // Moves on one frame every StepsPerFrame ticks: with 2 steps, every second tick.
  if (++tickCounter_ < StepsPerFrameEdit->CheckValue(StepsPerFrameEdit->Value())) return;
  tickCounter_ = 0;
  SetPreviewFrame(previewIndex_ + 1);
  ShowPreviewFrame();
}

void TEffectsForm::PlayBtnClick() {
  // Stop is enabled only while playing.
  TimerMoving.SetEnabled(true);
  StopBtn->setEnabled(true);
}

void TEffectsForm::StopBtnClick() {
  TimerMoving.SetEnabled(false);
  StopBtn->setEnabled(false);
}

void TEffectsForm::NextBtnClick() {
  // Next, previous and back step the preview by hand and wrap through SetPreviewFrame, whether or
  // not the player is running.
  SetPreviewFrame(previewIndex_ + 1);
  ShowPreviewFrame();
}

void TEffectsForm::PrevBtnClick() {
  SetPreviewFrame(previewIndex_ - 1);
  ShowPreviewFrame();
}

void TEffectsForm::BackBtnClick() {
  SetPreviewFrame(0);
  ShowPreviewFrame();
}
