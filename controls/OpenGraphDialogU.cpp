/*
 * Adds a picture preview to the open-file chooser. TPicturePanel lays out a caption label, a
 * sunken paint area with a magnifier button at its top-right corner and a Preview check box.
 * TOpenGraphicDialog hands that panel to Ui().ChooseOpenFile through chooserPanel_, whose onShow,
 * onSelectionChange and onClose callbacks drive DoShow, DoSelectionChange and DoClose. Each
 * selection loads the file through LoadPreviewPicture into previewPicture_. PaintBoxPaint draws
 * that picture fitted into the paint box, and TPreviewForm shows it at full size. When the preview
 * is off or the load yields nothing, the picture is cleared and the button disabled.
 */
#include "controls/OpenGraphDialogU.h"

#include "controls/core/PreviewPicture.h"
#include "platform/BitmapImages.h"
#include "platform/CodePages.h"
#include "platform/ModalForms.h"
#include "platform/SystemValues.h"
#include "platform/SysUtils.h"
#include "platform/qtui/QtHints.h"

#include <QCheckBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <exception>

// Filter text for a file dialog: a caption, then '|' and its semicolon-separated patterns, with
// the pairs also joined by '|'.
const char* const SPictureDialogFilter =
    "All Supported Formats|*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.avi|Windows Bitmap (*.bmp)|*.bmp|CompuServe Bitmap (*.gif)|*.gif|"
    "JPEG Bitmap (*.jpg;*.jpeg;*.jpe)|*.jpg;*.jpeg;*.jpe|Video for Windows (*.avi)|*.avi|All Files|*.*";

namespace {

// The preview area's measures.
constexpr int kPanelBorder = 6;
// Height of the caption label; the paint panel starts right below it, at kPanelBorder +
// kLabelHeight = 29.
constexpr int kLabelHeight = 23;
// Height of the Preview check box, which ends kPanelBorder above the panel's bottom edge.
constexpr int kPreviewBoxHeight = 15;
constexpr int kPaintPanelBevels = 2;  // a lowered outer and a raised inner bevel
constexpr int kButtonInset = 2;
// The full-size preview: the panel's single line and its border width.
constexpr int kPreviewFormLine = 1;
// Margin between the panel's line and the image; with the 1-pixel line it adds 6 pixels on each
// side of the picture.
constexpr int kPreviewFormBorder = 5;

// Passes a TColor, system colours included, through ColorToRGB so that the QColor gets plain red,
// green and blue.
QColor QtColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// The preview button's glyph: a magnifying glass on a transparent ground.
QIcon MagnifierGlyph() {
  // The corner pixel (0,0) lies outside the ellipse, which starts at (1,1), and outside the
  // handle, so its colour is taken as the ground below.
  TBitmap glyph;
  glyph.Canvas().Brush().Color = clOlive;
  glyph.SetSize(16, 16);
  TCanvas& canvas = glyph.Canvas();
  canvas.Brush().Color = clWhite;
  canvas.Pen().Color = clBlack;
  canvas.Ellipse(1, 1, 11, 11);
  canvas.Pen().Width = 3;
  canvas.MoveTo(10, 10);
  canvas.LineTo(14, 14);
  QImage image = BitmapToQImage(glyph).convertToFormat(QImage::Format_ARGB32);
  // Every pixel of the corner pixel's colour becomes fully transparent.
  const QRgb ground = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == ground) image.setPixel(x, y, qRgba(0, 0, 0, 0));
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

// ---- The preview area ---------------------------------------------------------------------------------

TPicturePanel::TPicturePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PicturePanel"));
  // The minimum size keeps ArrangeChildren's sizes positive: inner width 169 - 12 = 157, paint
  // panel height 200 - 6 - 15 - 29 = 150.
  setGeometry(204, 5, 169, 200);
  setMinimumSize(169, 200);

  PictureLabel = new QLabel(this);
  PictureLabel->setObjectName(QStringLiteral("PictureLabel"));
  PictureLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  PreviewBox = new QCheckBox(QStringLiteral("&Preview"), this);
  PreviewBox->setObjectName(QStringLiteral("PreviewBox"));
  PreviewBox->setChecked(true);

  PaintPanel = new QFrame(this);
  PaintPanel->setObjectName(QStringLiteral("PaintPanel"));
  PaintPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PaintPanel->setLineWidth(kPaintPanelBevels);

  // A child of the sunken frame; ArrangeChildren places it inside the frame's two-pixel bevels.
  PaintBox = new TPaintBox(PaintPanel);
  PaintBox->setObjectName(QStringLiteral("PaintBox"));

  // Made after the paint panel, so it lies above it.
  PreviewButton = new QToolButton(this);
  PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
  // Only the y of this geometry lasts; ArrangeChildren moves the button horizontally.
  PreviewButton->setGeometry(77, 1, 23, 22);
  PreviewButton->setAutoRaise(true);
  PreviewButton->setIcon(MagnifierGlyph());
  ApplyHint(*PreviewButton, "Preview");
  // Stays disabled until a selection yields a picture.
  PreviewButton->setEnabled(false);

  setTabOrder(PaintPanel, PreviewBox);
  ArrangeChildren();
}

// Stacks the label, the paint panel and the check box inside a 6-pixel border. At 169x200 this
// gives the label (6,6,157,23), the check box (6,179,157,15), the paint panel (6,29,157,150) and
// the paint box (2,2,153,146) inside it. The button's x becomes 6 + 157 - 23 - 2 = 138.
void TPicturePanel::ArrangeChildren() {
  const int inner = width() - 2 * kPanelBorder;
  PictureLabel->setGeometry(kPanelBorder, kPanelBorder, inner, kLabelHeight);
  PreviewBox->setGeometry(kPanelBorder, height() - kPanelBorder - kPreviewBoxHeight, inner, kPreviewBoxHeight);
  const int paintTop = kPanelBorder + kLabelHeight;
  PaintPanel->setGeometry(kPanelBorder, paintTop, inner,
                          height() - kPanelBorder - kPreviewBoxHeight - paintTop);
  PaintBox->SetBounds(kPaintPanelBevels, kPaintPanelBevels, PaintPanel->width() - 2 * kPaintPanelBevels,
                      PaintPanel->height() - 2 * kPaintPanelBevels);
  // The button sits at the paint panel's right edge, 2 pixels in.
  PreviewButton->move(PaintPanel->x() + PaintPanel->width() - PreviewButton->width() - kButtonInset,
                      PreviewButton->y());
}

// Lays the children out again on every resize, so the paint area follows the size the chooser
// gives the panel.
void TPicturePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeChildren();
}

// ---- The full-size preview ----------------------------------------------------------------------------

TPreviewForm::TPreviewForm(QWidget* parent, const TBitmap& picture) : QDialog(parent) {
  setObjectName(QStringLiteral("PreviewForm"));
  setWindowTitle(QStringLiteral("Preview"));
  // A tool window with a size grip; the stretched image follows the size the user drags to.
  setWindowFlag(Qt::Tool);
  setSizeGripEnabled(true);
  auto* formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(0, 0, 0, 0);

  Panel = new QFrame(this);
  Panel->setObjectName(QStringLiteral("Panel"));
  Panel->setFrameStyle(QFrame::Box | QFrame::Plain);
  Panel->setLineWidth(kPreviewFormLine);
  // Fills the panel with the clWindow colour, which shows around the image inside the margin.
  Panel->setAutoFillBackground(true);
  QPalette colours = Panel->palette();
  colours.setColor(QPalette::Window, QtColor(clWindow));
  Panel->setPalette(colours);
  formLayout->addWidget(Panel);
  auto* panelLayout = new QVBoxLayout(Panel);
  panelLayout->setContentsMargins(kPreviewFormBorder, kPreviewFormBorder, kPreviewFormBorder, kPreviewFormBorder);

  Image = new TImage(Panel);
  Image->setObjectName(QStringLiteral("Image"));
  Image->SetStretch(true);
  Image->Bitmap().Assign(&picture);
  panelLayout->addWidget(Image);

  // The panel's inside is the picture plus the border on each side.
  if (picture.Width() > 0) {
    // frame is 6, so a 100x80 picture gives a 112x92 form; a picture of zero width keeps the
    // dialog's default size.
    const int frame = kPreviewFormBorder + kPreviewFormLine;
    resize(picture.Width() + 2 * frame, picture.Height() + 2 * frame);
  }
  // Centred on the screen size from System(), not on the parent window.
  const TSize screen = System().ScreenSize();
  move((screen.cx - width()) / 2, (screen.cy - height()) / 2);
}

// ---- The dialog ---------------------------------------------------------------------------------------

TOpenGraphicDialog::TOpenGraphicDialog(QObject* owner) : QObject(owner), panel_(std::make_unique<TPicturePanel>()) {
  // These public pointers alias widgets owned by panel_, which is destroyed with the dialog.
  PicturePanel = panel_.get();
  PictureLabel = panel_->PictureLabel;
  PreviewButton = panel_->PreviewButton;
  PaintPanel = panel_->PaintPanel;
  PaintBox = panel_->PaintBox;
  PreviewBox = panel_->PreviewBox;

  // The paint box's paint and double click, and the button's click, go to this dialog's handlers.
  PaintBox->OnPaint = [this](QObject* sender) { PaintBoxPaint(sender); };
  PaintBox->OnDblClick = [this](QObject* sender) { PaintBoxDblClick(sender); };
  QObject::connect(PreviewButton, &QToolButton::clicked, this, [this] { PreviewButtonClick(); });

  // Execute passes chooserPanel_ to the file chooser: the widget to embed and the three callbacks
  // it calls.
  chooserPanel_.widget = panel_.get();
  chooserPanel_.onShow = [this] { DoShow(); };
  // Each selection change first stores the highlighted file in FileName, which DoSelectionChange
  // reads.
  chooserPanel_.onSelectionChange = [this](const std::string& file) {
    FileName = file;
    DoSelectionChange();
  };
  chooserPanel_.onClose = [this] { DoClose(); };
}

TOpenGraphicDialog::~TOpenGraphicDialog() = default;

// Hides the check box and the button when previewing is off; the label and paint area stay.
void TOpenGraphicDialog::SetPreviewEnabled(bool value) {
  previewEnabled_ = value;
  PreviewBox->setHidden(!value);
  PreviewButton->setHidden(!value);
}

bool TOpenGraphicDialog::Execute() {
  PreviewBox->setText(QStringLiteral("&Preview"));
  FileDialogRequest request;
  request.title = Title;
  request.filter = Filter;
  request.filterIndex = FilterIndex;
  request.initialDir = InitialDir;
  request.fileName = FileName;
  request.defaultExt = DefaultExt;
  // Only the multi-select bit of Options reaches the request.
  request.allowMultiSelect = (Options & ofAllowMultiSelect) != 0;
  request.panel = &chooserPanel_;
  // Browsing moves FileName along; a cancelled dialog leaves it as it was.
  const std::string fileBefore = FileName;
  const std::optional<FileDialogResult> chosen = Ui().ChooseOpenFile(request);
  if (!chosen) {
    FileName = fileBefore;
    return false;
  }
  FileName = chosen->fileName;
  // The full list of chosen names is kept beside FileName for multi-selection.
  files_ = chosen->fileNames;
  FilterIndex = chosen->filterIndex;
  return true;
}

// Re-lays the panel first, because the chooser may have sized it before showing it.
void TOpenGraphicDialog::DoShow() {
  panel_->ArrangeChildren();
  // A new run starts without the last run's picture or description.
  ShowEmptyState("");
  Fire(OnShow, this);
}

// OnClose fires first, then any tooltip still shown is hidden.
void TOpenGraphicDialog::DoClose() {
  Fire(OnClose, this);
  QToolTip::hideText();
}

// A picture is previewed only when the file exists, Preview is checked, LoadPreviewPicture knows
// the extension and the result is not empty. In every other case the label reads "Picture:", the
// picture is cleared and the button is disabled.
void TOpenGraphicDialog::DoSelectionChange() {
  bool previewed = false;
  if (FileExists(FileName) && PreviewBox->isChecked()) {
    // Nothing of the file before may show for this one.
    previewPicture_.Assign(nullptr);
    frameCount_ = 0;
    colorCode_ = 0;
    try {
      // LoadPreviewPicture returns false for an unknown extension; a known one whose load leaves
      // the bitmap empty is also no preview.
      previewed = LoadPreviewPicture(FileName, previewPicture_, frameCount_, colorCode_) && !previewPicture_.Empty();
    } catch (const std::exception&) {
      previewed = false;  // an unreadable picture shows the empty state
    }
  }
  if (previewed) {
    PictureLabel->setText(AnsiToQString(
        PreviewDescription(previewPicture_.Width(), previewPicture_.Height(), frameCount_, colorCode_)));
    PreviewButton->setEnabled(true);
  } else {
    ShowEmptyState("Picture:");
  }
  PaintBox->Invalidate();
  // Fires after the panel is updated, so a handler sees the new picture state.
  Fire(OnSelectionChange, this);
}

// Serves both a fresh run, with an empty caption, and a failed selection, with "Picture:".
void TOpenGraphicDialog::ShowEmptyState(const std::string& caption) {
  PictureLabel->setText(AnsiToQString(caption));
  PreviewButton->setEnabled(false);
  previewPicture_.Assign(nullptr);
  PaintBox->Invalidate();
}

// Draws "(None)" centred in the box when there is no picture. Otherwise it draws the picture at
// the rectangle PreviewPictureRect gives: at its own size and centred when it fits, else scaled to
// fill the box along its limiting side.
void TOpenGraphicDialog::PaintBoxPaint(QObject*) {
  TCanvas& canvas = PaintBox->Canvas();
  const TRect box = PaintBox->ClientRect();
  canvas.Brush().Color = PaintBox->Color();
  if (previewPicture_.Width() == 0) {
    const std::string none = "(None)";
    const TSize extent = canvas.TextExtent(none);
    canvas.TextOut(box.Left + (box.Right - box.Left - extent.cx) / 2, box.Top + (box.Bottom - box.Top - extent.cy) / 2,
                   none);
    return;
  }
  const TRect place = PreviewPictureRect(previewPicture_.Width(), previewPicture_.Height(), box);
  // Draw is used only when the place has the picture's own size; any other place needs
  // StretchDraw.
  if (place.Right - place.Left == previewPicture_.Width() && place.Bottom - place.Top == previewPicture_.Height()) {
    canvas.Draw(place.Left, place.Top, previewPicture_);
  } else {
    canvas.StretchDraw(place, previewPicture_);
  }
}

void TOpenGraphicDialog::PreviewButtonClick() {
  // The form's parent is the panel's top-level window, or null while the panel is its own window;
  // ShowModal runs the form before it leaves scope.
  TPreviewForm form(PicturePanel->window() != PicturePanel ? PicturePanel->window() : nullptr, previewPicture_);
  ShowModal(form);
}

void TOpenGraphicDialog::PaintBoxDblClick(QObject*) {
  // A double click on "(None)" is no double click on a picture.
  if (!previewPicture_.Empty()) PreviewButtonClick();
}
