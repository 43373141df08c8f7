/*
 * Shows the thumbnails of one template set at a time, read from a folder under the program folder,
 * and lets the user pick one to open. The three set labels behave as keyboard-reachable links:
 * clicks, Space and Enter on them go through the event filter, which calls ShowTemplates with that
 * set's folder and thumbnail size. ShowTemplates sets TemplateFolder and the thumbnail size, then
 * AddThumbnail builds the list items, so ShowTemplates must run before any thumbnail is added.
 * OkButtonClick joins TemplateFolder with the chosen item's stored file name into TemplateFileName
 * for the caller. Showing the dialog always starts with the banners.
 */
#include "dialogs/TemplateFrmU.h"

#include "controls/URL.h"
#include "controls/core/PreviewPicture.h"
#include "dialogs/DialogParts.h"
#include "dialogs/core/TemplateThumbnails.h"
#include "imaging/utils.h"
#include "platform/BitmapImages.h"
#include "platform/Graphics.h"
#include "platform/Help.h"
#include "platform/SilentUi.h"
#include "platform/SystemValues.h"
#include "platform/SysUtils.h"
#include "platform/UiServices.h"
#include "platform/qtui/QtHints.h"
#include "platform/qtui/ScreenCursors.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QVBoxLayout>

// Each set gives a folder relative to the program folder plus a thumbnail width and height in
// pixels; the banner size also fixes the list's size in the constructor.
const TTemplateSet kBannerTemplates{"Animations/Banners/", 400, 51};
const TTemplateSet kButtonTemplates{"Animations/Buttons/", 250, 40};
const TTemplateSet kLogoTemplates{"Animations/Logos/", 400, 150};

namespace {
constexpr const char* kWebAddress = "https://example.com/gleamcraft/";
constexpr const char* kSetHint = "Click to show templates";
constexpr const char* kListHint = "Double click to open template";
// The item's data role that keeps the file's real name: its caption lacks the
// extension, whose case a case-sensitive file system needs.
constexpr int kFileNameRole = Qt::UserRole;
// Room around a thumbnail in the list: its caption below, a margin around.
constexpr int kListMargin = 40;
// The list is as tall as this many banner rows: (51 + 40) * 4 = 364 pixels.
constexpr int kVisibleBannerRows = 4;

// A set's label is a link the keyboard reaches: it takes the focus by Tab or
// a click and shows it with the focus frame; Space and Enter choose the set
// (the dialog's event filter runs the choice).
class TSetLabel : public QLabel {
 public:
  // StrongFocus lets both Tab and a mouse click give the label the keyboard, which the Space and
  // Enter handling needs.
  explicit TSetLabel(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    // The focus frame is drawn over the label's own painting, and only while it has focus.
    if (!hasFocus()) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
  }
};

// Only Space, Return or keypad Enter with no modifier count, so Shift+Enter or Ctrl+Space pass
// through unchanged.
bool IsPressKey(const QEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const auto& key = static_cast<const QKeyEvent&>(event);
  return key.modifiers() == Qt::NoModifier &&
         (key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

QLabel* MakeText(QWidget* parent, const char* name, const char* text) {
  QLabel* label = MakeDialogLabel(parent, name, text);
  label->setWordWrap(true);
  return label;
}
}  // namespace

TTemplateForm::TTemplateForm(QWidget* owner) : QDialog(owner) {
  setObjectName("TemplateForm");
  setWindowTitle("Templates");
  BannersLabel = MakeSetLabel("BannersLabel", "Banners");
  ButtonsLabel = MakeSetLabel("ButtonsLabel", "Buttons");
  LogosLabel = MakeSetLabel("LogosLabel", "Logos");
  ListView_Thumbnails = new QListWidget(this);
  ListView_Thumbnails->setObjectName("ListView_Thumbnails");
  ListView_Thumbnails->setViewMode(QListView::IconMode);
  ListView_Thumbnails->setMovement(QListView::Static);
  ListView_Thumbnails->setResizeMode(QListView::Adjust);
  ListView_Thumbnails->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView_Thumbnails->setSpacing(4);
  ListView_Thumbnails->setWordWrap(true);
  // The list is sized for banners whatever set is shown: 400 + 40 + 24 = 464 wide and 364 high, so
  // switching sets never changes the fixed-size dialog.
  ListView_Thumbnails->setFixedSize(kBannerTemplates.width + kListMargin + 24,
                                    (kBannerTemplates.height + kListMargin) * kVisibleBannerRows);
  // It stays hidden until ShowTemplates shows it.
  ListView_Thumbnails->hide();
  ApplyHint(*ListView_Thumbnails, kListHint);
  ShowWizardAtStartupBtn = new QCheckBox("Show this screen at startup.", this);
  ShowWizardAtStartupBtn->setObjectName("ShowWizardAtStartupBtn");
  OkButton = MakeDialogButton(this, "OkButton", "&Ok");
  OkButton->setDefault(true);
  CloseBtn = MakeDialogButton(this, "CloseBtn", "&Cancel");
  HelpBtn = MakeDialogButton(this, "HelpBtn", "&Help");
  WWWAddress = new TURL(this);
  WWWAddress->setObjectName("WWWAddress");

  auto* sets = new QVBoxLayout;
  sets->addWidget(MakeDialogLabel(this, "SetsLabel", "Sets of templates:"));
  sets->addSpacing(4);
  for (QLabel* label : {BannersLabel, ButtonsLabel, LogosLabel}) sets->addWidget(label);
  sets->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addLayout(sets);
  middle->addSpacing(12);
  middle->addWidget(ListView_Thumbnails);
  auto* link = new QHBoxLayout;
  link->addWidget(MakeDialogLabel(this, "DownloadLabel", "You can download another templates for FREE at:"));
  link->addWidget(WWWAddress, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ShowWizardAtStartupBtn);
  buttons->addStretch(1);
  buttons->addWidget(OkButton);
  buttons->addWidget(CloseBtn);
  buttons->addWidget(HelpBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeText(this, "IntroLabel", "Animation templates allow you to create own animation quick and easy."));
  layout->addWidget(MakeText(this, "HowToLabel",
                             "Open an animation template via the preview images below. Select a template animation "
                             "and press the Ok button. Change the template items and add your own."));
  layout->addSpacing(6);
  layout->addLayout(middle);
  layout->addSpacing(6);
  layout->addWidget(MakeText(this, "FolderLabel", "Templates are in your Gleamcraft folder under Animations folder."));
  layout->addLayout(link);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // With SetFixedSize the dialog takes its layout's size hint and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The clicked item is ignored; OkButtonClick finds it again through SelectedItem.
  connect(ListView_Thumbnails, &QListWidget::itemDoubleClicked, this, [this] { ListView_ThumbnailsDblClick(); });
  connect(ShowWizardAtStartupBtn, &QCheckBox::clicked, this, &TTemplateForm::ShowWizardAtStartupBtnClick);
  connect(OkButton, &QPushButton::clicked, this, &TTemplateForm::OkButtonClick);
  connect(CloseBtn, &QPushButton::clicked, this, &TTemplateForm::CloseBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TTemplateForm::HelpBtnClick);
  WWWAddress->OnClick = [this](QObject*) { WWWAddressClick(); };
  // FormCreate runs last because it writes into WWWAddress, which must already exist.
  FormCreate();
}

TTemplateForm::~TTemplateForm() = default;

QLabel* TTemplateForm::MakeSetLabel(const char* name, const char* caption) {
  QLabel* label = new TSetLabel(this);
  label->setObjectName(name);
  label->setText(caption);
  QFont linkFont = label->font();
  linkFont.setUnderline(true);
  label->setFont(linkFont);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, QColor(0, 0, 255));
  label->setPalette(colours);
  ApplyCursor(*label, crHandPoint);
  ApplyHint(*label, kSetHint);
  // The filter routes this label's clicks and Space and Enter presses to eventFilter.
  label->installEventFilter(this);
  return label;
}

void TTemplateForm::FormCreate() {
  setFont(QApplication::font());
  WWWAddress->setText(kWebAddress);
}

void TTemplateForm::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example on restoring a minimized
  // window; only the program's own show resets the list to the banners, so the set already chosen
  // survives a restore.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TTemplateForm::FormShow() { BannersLabelClick(); }

// A release over a set's label is its click, and so are Space and Enter
// while the label has the keyboard.
bool TTemplateForm::eventFilter(QObject* watched, QEvent* event) {
  // A left-button release counts as the click, not the press.
  const bool release = event->type() == QEvent::MouseButtonRelease &&
                       static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  const bool pressKey = IsPressKey(*event);
  if (release || pressKey) {
    if (watched == BannersLabel) BannersLabelClick();
    if (watched == ButtonsLabel) ButtonsLabelClick();
    if (watched == LogosLabel) LogosLabelClick();
  }
  // The key chose the set; it must not also reach the dialog as its Enter.
  if (pressKey && (watched == BannersLabel || watched == ButtonsLabel || watched == LogosLabel)) return true;
  return QDialog::eventFilter(watched, event);
}

void TTemplateForm::BannersLabelClick() { ShowTemplates(kBannerTemplates); }
void TTemplateForm::ButtonsLabelClick() { ShowTemplates(kButtonTemplates); }
void TTemplateForm::LogosLabelClick() { ShowTemplates(kLogoTemplates); }

void TTemplateForm::ShowTemplates(const std::string& folder, int width, int height) {
  ListView_Thumbnails->show();
  // IncludeTrailingPathDelimiter adds the separator, and each set's folder ends in "/", so
  // TemplateFolder + name forms a valid path.
  TemplateFolder = IncludeTrailingPathDelimiter(System().ProgramFolder()) + folder;
  const TBusyCursor busy;
  // LargeImages is cleared together with the list, so it keeps exactly one thumbnail for each item
  // of the current set.
  LargeImages.clear();
  // The size must be stored before the loop, because AddThumbnail reads ThumbnailWidth and
  // ThumbnailHeight.
  ThumbnailWidth = width;
  ThumbnailHeight = height;
  ListView_Thumbnails->clear();
  ListView_Thumbnails->setIconSize(QSize(width, height));
  for (const std::string& name : ListProjectFiles(TemplateFolder)) {
    TBitmap picture;
    std::int32_t frameCount = 0;
    std::uint8_t colorCode = 0;
    try {
      // The reader's own messages on a damaged file stay unseen: the file is
      // just not offered.
      const TSilentUi silent;
      // A false return and an exception both leave the file out and move on to the next one.
      if (!LoadPreviewPicture(TemplateFolder + name, picture, frameCount, colorCode)) continue;
    } catch (const std::exception&) {
      continue;
    }
    // A file that loads but has no preview picture is also left out.
    if (picture.Empty()) continue;
    AddThumbnail(picture, name);
  }
}

void TTemplateForm::AddThumbnail(const TBitmap& picture, const std::string& fileName) {
  auto thumbnail = std::make_unique<TBitmap>();
  MakeTemplateThumbnail(picture, ThumbnailWidth, ThumbnailHeight, *thumbnail);
  // The caption drops the extension, while the role data keeps the full name that OkButtonClick
  // needs to rebuild the path.
  auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(BitmapToQImage(*thumbnail))),
                                   QString::fromStdString(StripExtension(fileName)));
  item->setData(kFileNameRole, QString::fromStdString(fileName));
  // The vector owns the thumbnail bitmap for as long as its item stays in the list.
  LargeImages.push_back(std::move(thumbnail));
  ListView_Thumbnails->addItem(item);
}

// The template with the focus frame while the list has the keyboard (Tab into
// the list frames its first template without selecting it), otherwise the
// selected one.
const QListWidgetItem* TTemplateForm::SelectedItem() const {
  // While the list has the keyboard, the current item wins even if it is not selected.
  if (focusWidget() == ListView_Thumbnails && ListView_Thumbnails->currentItem() != nullptr)
    return ListView_Thumbnails->currentItem();
  const QList<QListWidgetItem*> selected = ListView_Thumbnails->selectedItems();
  // Single selection means at most one item, so the front item is the choice.
  return selected.isEmpty() ? nullptr : selected.front();
}

void TTemplateForm::OkButtonClick() {
  if (const QListWidgetItem* item = SelectedItem()) {
    // For example, with the logos listed, TemplateFolder ends in "Animations/Logos/" and the
    // item's role data adds the file name, extension included.
    TemplateFileName = TemplateFolder + item->data(kFileNameRole).toString().toStdString();
    accept();
    return;
  }
  // Clearing the name means a cancelled dialog never leaves a name from an earlier choice for the
  // caller to read.
  TemplateFileName.clear();
  reject();
}

void TTemplateForm::ListView_ThumbnailsDblClick() { OkButtonClick(); }

void TTemplateForm::CloseBtnClick() { reject(); }

void TTemplateForm::HelpBtnClick() { HelpJump("Main_index"); }

void TTemplateForm::ShowWizardAtStartupBtnClick() {
  const bool show = ShowWizardAtStartupBtn->isChecked();
  // The callback is optional; without it the tick is only shown on screen.
  if (StoreShowWizardAtStartup) StoreShowWizardAtStartup(show);
  // The reminder message appears only when the box has just been unticked.
  if (show) return;
  Ui().MessageBox(0, "You can open this screen in future from \"File|" + TemplateCommandCaption + "\" menu.",
                  ProgramName, MB_ICONINFORMATION);
}

void TTemplateForm::WWWAddressClick() {
  if (OnWWWAddressClick) OnWWWAddressClick();
}

void TTemplateForm::keyPressEvent(QKeyEvent* event) {
  // When PreviewFormKey returns true, the key is not passed on to QDialog's own handling.
  if (PreviewFormKey(
          *event, [this](WORD& Key, TShiftState Shift) { FormKeyDown(Key, Shift); },
          [this](char& Key) { FormKeyPress(Key); }))
    return;
  QDialog::keyPressEvent(event);
}

void TTemplateForm::FormKeyPress(char& Key) {
  if (Key == 27) {
    Key = 0;
    reject();
  } else if (Key == 13) {
    Key = 0;
    // Enter behaves exactly like Ok, so with nothing selected or framed it closes the dialog as
    // Cancel.
    OkButtonClick();
  }
}

void TTemplateForm::FormKeyDown(WORD& Key, TShiftState) {
  // F1 opens the same help topic as the Help button.
  if (Key == VK_F1) {
    Key = 0;
    HelpBtnClick();
  }
}
