// The plain text page (frame preview page 1, shared with the 3D text
// editor): every change re-renders the preview and, unless the page is
// being filled, changes the text frame the page was filled from.
#include "app/MainFormShapes.h"
#include "app/MainFormU.h"
#include "app/MainFormTree.h"
#include "app/MainFormPages.h"
#include "app/MainFormLayout.h"

#include "app/core/FrameDefaults.h"
#include "app/core/SizeLimits.h"
#include "controls/Bitmpbtn.h"
#include "controls/CharPicker.h"
#include "controls/Image.h"
#include "controls/WPopOutFntCBox.h"
#include "platform/CodePages.h"
#include "platform/SysUtils.h"
#include "controls/PopupWindow.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// The point sizes the size box lists.
constexpr int kPointSizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The flag gets back its former value rather than false, so a fill nested in another fill keeps
// the outer one's guard.
class TLoadingScope {
 public:
  explicit TLoadingScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~TLoadingScope() { flag_ = before_; }
  TLoadingScope(const TLoadingScope&) = delete;
  TLoadingScope& operator=(const TLoadingScope&) = delete;

 private:
  bool& flag_;
  bool before_;
};

// The buttons are checkable; RenderSimpleText reads their checked state into the font style.
QToolButton* MakeStyleButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setCheckable(true);
  button->setAutoRaise(true);
  return button;
}

// The frame parameters of plain text drawn in a font on a background.
TText2DParams PlainTextParams(const TFont& font, TColor textColor, TColor background) {
  // The frame gets the font's charset, height, name, pitch and style with the two colours, all in
  // plain text mode.
  TText2DParams params;
  params.Charset = font.Charset;
  params.TextColor = static_cast<std::int32_t>(textColor);
  params.FontHeight = font.Height();
  params.FontName = font.Name;
  params.Pitch = static_cast<std::uint8_t>(font.Pitch);
  params.Style = font.Style;
  params.BackgroundColor = static_cast<std::int32_t>(background);
  params.Mode = tdmPlain;
  return params;
}

// The picture size plain text gets in a font, measured as the drawing does.
TSize PlainTextSize(const std::string& text, const TFont& font) {
  // A 1 x 1 bitmap is enough, since its canvas only measures. Appending "0" makes even an empty
  // text measure one character wide and a line high.
  TBitmap probe;
  probe.SetSize(1, 1);
  probe.Canvas().Font() = font;
  // A line is at least as high as the font, whatever the font system gives.
  return {probe.Canvas().TextWidth(text + "0"), std::max(probe.Canvas().TextHeight(text + "0"), std::abs(font.Height()))};
}

}  // namespace

void TShapesArea::CreateSimpleTextPage() {
  // The preview box, the kind radio group and the kind pages are inserted at indices 0 to 2 of
  // page 1's existing layout, above whatever it already holds.
  QWidget* page = Layout().NotebookFramePreview()->widget(1);
  auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());

  ScrollBox_3DText = new QScrollArea(page);
  ScrollBox_3DText->setObjectName("ScrollBox_3DText");
  ScrollBox_3DText->setMinimumHeight(90);
  auto* previewArea = new QWidget(ScrollBox_3DText);
  previewArea->setObjectName("ScrollBox_3DTextArea");
  ScrollBox_3DText->setWidget(previewArea);
  // A resizable widget fills the box when the picture is smaller. FitTextPreviewBox raises its
  // minimum size so that the box scrolls when the picture is larger.
  ScrollBox_3DText->setWidgetResizable(true);
  SimpleText_Image = new TImage(previewArea);
  SimpleText_Image->setObjectName("SimpleText_Image");
  // The plain text's picture stays centred in the box whatever size the box
  // takes; the 3D editor's view is placed by hand at the top left.
  auto* centred = new QGridLayout(previewArea);
  centred->setContentsMargins(0, 0, 0, 0);
  centred->addWidget(SimpleText_Image, 0, 0, Qt::AlignCenter);
  // A press on the text preview is a press on the frame's preview (the pick-up tool).
  SimpleText_Image->OnMouseDown = Entry([this](QObject*, TMouseButton button, TShiftState, int x, int y) {
    // Only whether the left button was pressed is passed on, with the point.
    FramePages().NativeImageMouseDown(button == mbLeft, x, y);
  });

  RadioGroup_3DorSimpleText = new QGroupBox(page);
  RadioGroup_3DorSimpleText->setObjectName("RadioGroup_3DorSimpleText");
  auto* radioLayout = new QHBoxLayout(RadioGroup_3DorSimpleText);
  auto* radioGroup = new QButtonGroup(RadioGroup_3DorSimpleText);
  for (const char* caption : {"3D text", "Simple text"}) {
    auto* item = new QRadioButton(caption, RadioGroup_3DorSimpleText);
    radioGroup->addButton(item, radioGroup->buttons().size());
    radioLayout->addWidget(item);
  }
  // The page starts on "3D text".
  radioGroup->button(0)->setChecked(true);
  ConnectEntry(radioGroup, &QButtonGroup::idClicked, [this] { RadioGroup_3DorSimpleTextClick(); });

  Notebook_3DorSimpleText = new QStackedWidget(page);
  Notebook_3DorSimpleText->setObjectName("Notebook_3DorSimpleText");
  // Sub-page 0 is filled by the 3D text editor and sub-page 1 by the controls below; each gets its
  // own vertical layout.
  for (const char* name : {"Text3DPage", "SimpleTextPage"}) {
    auto* sub = new QWidget(Notebook_3DorSimpleText);
    sub->setObjectName(name);
    new QVBoxLayout(sub);
    Notebook_3DorSimpleText->addWidget(sub);
  }
  pageLayout->insertWidget(0, ScrollBox_3DText);
  pageLayout->insertWidget(1, RadioGroup_3DorSimpleText);
  pageLayout->insertWidget(2, Notebook_3DorSimpleText);

  QWidget* simple = Notebook_3DorSimpleText->widget(1);
  auto* grid = new QGridLayout;
  static_cast<QVBoxLayout*>(simple->layout())->addLayout(grid);
  const TPlainTextDefaults defaults = DefaultPlainText();
  TextEdit = new QLineEdit(AnsiToQString(defaults.Text), simple);
  TextEdit->setObjectName("TextEdit");
  grid->addWidget(TextEdit, 0, 0, 1, 4);
  FontsList2 = new TWPopOutFntCBox(simple);
  FontsList2->setObjectName("FontsList2");
  FontsList2->SetFontName(defaults.FontName);
  FontsList2->SetAttachedEdit(TextEdit);
  grid->addWidget(FontsList2, 1, 0, 1, 2);
  ComboBoxSize1 = new QComboBox(simple);
  ComboBoxSize1->setObjectName("ComboBoxSize1");
  // The box is editable, so any typed size is possible; ComboBoxSize1Change checks it.
  ComboBoxSize1->setEditable(true);
  for (int size : kPointSizes) ComboBoxSize1->addItem(QString::number(size));
  ComboBoxSize1->setCurrentText(QString::fromStdString(defaults.SizeText));
  grid->addWidget(ComboBoxSize1, 1, 2);
  Bold_TextButton2 = MakeStyleButton(simple, "Bold_TextButton2", "B");
  Italic_Font_Button2 = MakeStyleButton(simple, "Italic_Font_Button2", "I");
  grid->addWidget(Bold_TextButton2, 2, 0);
  grid->addWidget(Italic_Font_Button2, 2, 1);
  SetTextColorBtn = new TBitmapButton(simple);
  SetTextColorBtn->setObjectName("SetTextColorBtn");
  SetTextColorBtn->setFixedSize(40, 22);
  grid->addWidget(SetTextColorBtn, 2, 2);
  ToolButton_InsertSimbol2 = new QToolButton(simple);
  ToolButton_InsertSimbol2->setObjectName("ToolButton_InsertSimbol2");
  ToolButton_InsertSimbol2->setText("\xC2\xA9");
  grid->addWidget(ToolButton_InsertSimbol2, 2, 3);
  SetBgColor = new TBitmapButton(simple);
  SetBgColor->setObjectName("SetBgColor");
  SetBgColor->SetCaption("Background Color...");
  SetBgColor->setFixedHeight(22);
  grid->addWidget(SetBgColor, 3, 0, 1, 2);
  TextFontBtn2 = new QPushButton("Font...", simple);
  TextFontBtn2->setObjectName("TextFontBtn2");
  grid->addWidget(TextFontBtn2, 3, 2, 1, 2);

  // The page's canvas font starts as the plain text defaults say.
  simpleTextFont_ = TFont();
  simpleTextFont_.Name = defaults.FontName;
  // SetHeight takes the defaults' height as it stands, the same way LoadSimpleTextFont takes a
  // frame's height.
  simpleTextFont_.SetHeight(defaults.Params.FontHeight);
  simpleTextFont_.Charset = defaults.Params.Charset;
  simpleTextFont_.Color = static_cast<TColor>(defaults.Params.TextColor);
  SetTextColorBtn->SetButtonColor(simpleTextFont_.Color);
  SetBgColor->SetButtonColor(static_cast<TColor>(defaults.Params.BackgroundColor));

  // textEdited fires only for user edits, not for setText. A page fill therefore renders
  // explicitly instead of going through TextEditChange.
  ConnectEntry(TextEdit, &QLineEdit::textEdited, [this] { TextEditChange(); });
  FontsList2->OnFontChange = Entry([this](QObject*) { FontsList2FontChange(); });
  // A picked item and a typed value both go through the same check. When both signals arrive for
  // one choice, the second returns early because the size is unchanged.
  ConnectEntry(ComboBoxSize1, &QComboBox::textActivated, [this] { ComboBoxSize1Change(); });
  ConnectEntry(ComboBoxSize1->lineEdit(), &QLineEdit::editingFinished, [this] { ComboBoxSize1Change(); });
  for (QToolButton* button : {Bold_TextButton2, Italic_Font_Button2})
    ConnectEntry(button, &QToolButton::clicked, [this] { RenderSimpleText(); });
  for (TBitmapButton* button : {SetTextColorBtn, SetBgColor})
    button->OnClick = Entry([this, button](QObject*) { PickButtonColor(button, [this] { RenderSimpleText(); }); });
  ConnectEntry(TextFontBtn2, &QPushButton::clicked, [this] { TextFontBtn2Click(); });
  ConnectEntry(ToolButton_InsertSimbol2, &QToolButton::clicked, [this] { ToolButton_InsertSimbol2Click(); });
}

int TShapesArea::TextKindIndex() const {
  const auto items = RadioGroup_3DorSimpleText->findChildren<QRadioButton*>();
  for (int i = 0; i < items.size(); ++i)
    if (items[i]->isChecked()) return i;
  // -1 when no item is checked.
  return -1;
}

void TShapesArea::SetTextKindIndex(int index) {
  const auto items = RadioGroup_3DorSimpleText->findChildren<QRadioButton*>();
  if (index >= 0 && index < items.size()) items[index]->setChecked(true);
  // -1 is shown as the 3D kind.
  ShowTextKind(std::max(index, 0));
}

// The page and the preview of one kind of text: the 3D editor's tabs and its
// view in its frame, or the plain text's controls and picture. Nothing of the
// other kind stays in the preview box.
void TShapesArea::ShowTextKind(int item) {
  Notebook_3DorSimpleText->setCurrentIndex(item);
  const bool threeD = item == 0;
  // The 3D editor's widgets are found by object name; any that are absent are skipped.
  for (const char* name : {"SelectionBox_3DScene", "QelView1"})
    if (auto* view = Window().findChild<QWidget*>(name)) view->setVisible(threeD);
  SimpleText_Image->setVisible(!threeD);
}

void TShapesArea::FitTextPreviewBox(int width, int height) {
  // The picture's size becomes the area's minimum, so the box scrolls rather than squeezing it.
  ScrollBox_3DText->widget()->setMinimumSize(width, height);
  // The box shows the whole picture up to a height that leaves room for the page below.
  constexpr int kMostPreviewHeight = 240;
  const int frame = 2 * ScrollBox_3DText->frameWidth();
  // Example: a picture 100 high with a frame width of 1 and a bar 17 high gives 100 + 2 + 17 =
  // 119. A picture 500 high is capped at 240 + 2 + 17 = 259.
  ScrollBox_3DText->setMinimumHeight(std::min(height, kMostPreviewHeight) + frame +
                                     ScrollBox_3DText->horizontalScrollBar()->sizeHint().height());
  // A new picture is shown from its top left.
  ScrollBox_3DText->horizontalScrollBar()->setValue(0);
  ScrollBox_3DText->verticalScrollBar()->setValue(0);
}

void TShapesArea::LoadTextPage() {
  TFrame* frame = CurrentFrame();
  if (frame != nullptr && frame->Kind == fkText) LoadSimpleTextPage(*frame);
}

void TShapesArea::LoadSimpleTextPage(TFrame& frame) {
  // The pending edit of the previous frame is applied before the page is rebound. The flag then
  // keeps the controls and the render below from writing back.
  FlushPendingFrameEdits();
  const TLoadingScope loading(loadingFramePage_);
  textPageFrame_ = PageFrameOf(frame);
  if (frame.Sprite() != nullptr) frame.Sprite()->SetCurrentFrameIndex(frame.Index());
  // Only a plain text frame switches the page to "Simple text". A 3D text frame leaves the radio
  // as it is and gives only its text.
  if (frame.Kind == fkText) SetTextKindIndex(1);
  TextEdit->setText(AnsiToQString(frame.Text));
  if (frame.Kind == fkText) LoadSimpleTextFont(frame.TextParams);
  // The preview is drawn under the loading flag, so the frame is not changed.
  RenderSimpleText();
}

// The preview's font and colours from a plain text frame's parameters.
void TShapesArea::LoadSimpleTextFont(const TText2DParams& params) {
  simpleTextFont_.Charset = params.Charset;
  simpleTextFont_.Color = static_cast<TColor>(params.TextColor);
  simpleTextFont_.SetHeight(params.FontHeight);
  simpleTextFont_.Name = params.FontName;
  // A stored pitch above fpFixed falls back to fpDefault.
  simpleTextFont_.Pitch = params.Pitch <= fpFixed ? static_cast<TFontPitch>(params.Pitch) : fpDefault;
  simpleTextFont_.Style = params.Style;
  SetTextColorBtn->SetButtonColor(simpleTextFont_.Color);
  // The size box shows the point size that the font height gives.
  ComboBoxSize1->setCurrentText(QString::number(simpleTextFont_.Size()));
  FontsList2->SetFontName(simpleTextFont_.Name);
  Bold_TextButton2->setChecked((params.Style & fsBold) != 0);
  Italic_Font_Button2->setChecked((params.Style & fsItalic) != 0);
  SetBgColor->SetButtonColor(static_cast<TColor>(params.BackgroundColor));
}

void TShapesArea::RenderSimpleText() {
  // Underline and strike-out are kept from the font; bold and italic come from the buttons.
  std::uint8_t style = simpleTextFont_.Style & ~(fsBold | fsItalic);
  if (Bold_TextButton2->isChecked()) style |= fsBold;
  if (Italic_Font_Button2->isChecked()) style |= fsItalic;
  simpleTextFont_.Style = style;
  const std::string text = QStringToAnsi(TextEdit->text());
  const TSize size = PlainTextSize(text, simpleTextFont_);
  // A text whose picture the project reader would refuse is not drawn.
  try {
    // A refused size shows its message and stops here: the preview is not redrawn and the frame is
    // not changed.
    RequireSavableImageSize(size.cx, size.cy);
  } catch (const ESizeRefused& refused) {
    Ui().MessageBox(Handle(), refused.Message(), "Error", MB_ICONERROR);
    return;
  }
  const TText2DParams params =
      PlainTextParams(simpleTextFont_, SetTextColorBtn->ButtonColor(), SetBgColor->ButtonColor());
  TBitmap& picture = SimpleText_Image->Bitmap();
  picture.SetSize(10, 10);
  DrawText2D(picture, text, params);
  SimpleText_Image->setFixedSize(picture.Width(), picture.Height());
  // The box is fitted only while the plain text picture is the one shown in it.
  if (SimpleText_Image->isVisibleTo(ScrollBox_3DText)) FitTextPreviewBox(picture.Width(), picture.Height());
  SimpleText_Image->Repaint();

  // While a page is being filled or an item added, only the preview changes.
  if (loadingFramePage_ || addInProgress_) return;
  TFrame* frame = FrameOfPage(textPageFrame_);
  if (frame != nullptr && frame->Sprite() != nullptr) {
    // A 3D text frame is never unchanged here. ChangeText then makes it plain text, which is how
    // the switch to "Simple text" converts it.
    const bool unchanged = frame->Kind == fkText && frame->Text == text && frame->TextParams == params;
    if (unchanged) return;
    ChangePageFrame(textPageFrame_, [&] {
      frame->Sprite()->ChangeText(frame->Index(), text, params, picture, frame->Transparent(), frame->TransparentColor());
    });
    return;
  }
  // With no frame bound, or a frame without a sprite, the scene is only asked to recompute.
  RequestSceneRecompute();
}

void TShapesArea::TextEditChange() {
  // The font list's sample text and the tree's caption follow the edit before the render.
  FontsList2->SetPreviewText(QStringToAnsi(TextEdit->text()));
  Tree().ShowTextFrameCaption(TextEdit->text());
  RenderSimpleText();
}

void TShapesArea::FontsList2FontChange() {
  // The same name again causes no render.
  if (simpleTextFont_.Name == FontsList2->FontName()) return;
  simpleTextFont_.Name = FontsList2->FontName();
  RenderSimpleText();
}

void TShapesArea::ComboBoxSize1Change() {
  const int previous = simpleTextFont_.Size();
  // Example: " 12 " trims to 12 and is taken. "abc", "0" and 70000 are refused, and the box shows
  // the previous size again.
  const std::optional<std::int32_t> size = TryStrToInt(QStringToAnsi(ComboBoxSize1->currentText().trimmed()));
  bool accepted = size.has_value() && *size >= 1 && *size <= 65535;
  if (accepted && *size == previous) return;
  if (accepted) {
    // The new size is measured on a copy first, so a refused size leaves the font untouched.
    TFont candidate = simpleTextFont_;
    candidate.SetSize(*size);
    const TSize picture = PlainTextSize(QStringToAnsi(TextEdit->text()), candidate);
    try {
      RequireSavableImageSize(picture.cx, picture.cy);
    } catch (const ESizeRefused& refused) {
      Ui().MessageBox(Handle(), refused.Message(), "Error", MB_ICONERROR);
      accepted = false;
    }
  }
  if (!accepted) {
    // Only whole sizes whose picture can be saved and read again are taken.
    ComboBoxSize1->setCurrentText(QString::number(previous));
    return;
  }
  simpleTextFont_.SetSize(*size);
  RenderSimpleText();
}

void TShapesArea::TextFontBtn2Click() {
  FontDescription initial;
  initial.name = simpleTextFont_.Name;
  initial.size = simpleTextFont_.Size();
  initial.bold = (simpleTextFont_.Style & fsBold) != 0;
  initial.italic = (simpleTextFont_.Style & fsItalic) != 0;
  initial.underline = (simpleTextFont_.Style & fsUnderline) != 0;
  initial.strikeOut = (simpleTextFont_.Style & fsStrikeOut) != 0;
  initial.color = SetTextColorBtn->ButtonColor();
  initial.charset = simpleTextFont_.Charset;
  // An empty result means the dialog was closed without a choice; nothing changes.
  const std::optional<FontDescription> chosen = Ui().ChooseFont(initial);
  if (!chosen) return;
  TFont font = simpleTextFont_;
  font.Name = chosen->name;
  font.SetSize(chosen->size);
  font.Style = static_cast<std::uint8_t>((chosen->bold ? fsBold : 0) | (chosen->italic ? fsItalic : 0) |
                                         (chosen->underline ? fsUnderline : 0) | (chosen->strikeOut ? fsStrikeOut : 0));
  font.Color = chosen->color;
  font.Charset = chosen->charset;
  // The chosen font is checked before anything is applied; a refusal leaves the font and controls
  // as they were.
  const TSize picture = PlainTextSize(QStringToAnsi(TextEdit->text()), font);
  try {
    RequireSavableImageSize(picture.cx, picture.cy);
  } catch (const ESizeRefused& refused) {
    Ui().MessageBox(Handle(), refused.Message(), "Error", MB_ICONERROR);
    return;
  }
  // The font is assigned before the list is set. If setting the list raises its font change,
  // FontsList2FontChange finds the same name and returns without a second render.
  simpleTextFont_ = font;
  FontsList2->SetFontName(font.Name);
  Bold_TextButton2->setChecked(chosen->bold);
  Italic_Font_Button2->setChecked(chosen->italic);
  SetTextColorBtn->SetButtonColor(font.Color);
  ComboBoxSize1->setCurrentText(QString::number(font.Size()));
  RenderSimpleText();
}

void TShapesArea::ToolButton_InsertSimbol2Click() {
  TCharPicker picker(&Window());
  TFont font = simpleTextFont_;
  font.Name = FontsList2->FontName();
  // The picker shows the page's font under the name currently selected in the font list.
  picker.SetFont(font);
  // false means no character was picked, and the text stays as it is.
  if (!picker.Execute(ToolButton_InsertSimbol2)) return;
  TextEdit->insert(AnsiToQString(std::string(1, picker.ReturnChar())));
  // The handler is called directly, so the preview, the caption and the frame follow the inserted
  // character.
  TextEditChange();
}

void TShapesArea::RadioGroup_3DorSimpleTextClick() {
  const int item = std::max(TextKindIndex(), 0);
  ShowTextKind(item);
  const bool threeD = item == 0;
  // During an add only the shown page changes; no frame is rebound or converted.
  if (addInProgress_) return;
  // The frame the switch converts: the page's frame, or the current one
  // when the 3D text editor filled the page.
  if (TFrame* current = CurrentFrame(); current != nullptr && (current->Kind == fkText || current->Kind == fkText3D))
    textPageFrame_ = PageFrameOf(*current);
  // The 3D editor's text box is found by object name and may be absent.
  auto* text3D = Window().findChild<QLineEdit*>("EditNewText");
  if (threeD) {
    // The 3D text editor's text box takes the text; its change handler
    // turns the frame into 3D text when its timer fires.
    if (text3D != nullptr) text3D->setText(TextEdit->text());
  } else {
    // The plain text takes the 3D box's text. TextEditChange then renders it and changes the bound
    // frame into plain text.
    if (text3D != nullptr) TextEdit->setText(text3D->text());
    TextEditChange();
  }
}
