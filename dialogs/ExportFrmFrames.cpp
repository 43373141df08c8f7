// The export wizard's frames page: the thumbnails, the player, the frame
// parameters and the editing of the list. Every edit goes through the frame
// list model (dialogs/core/ExportFrameList.h) into the engine's frames.
#include "controls/Bitmpbtn.h"
#include "controls/DrawGrid.h"
#include "controls/Image.h"
#include "controls/MyCntrl.h"
#include "controls/MyCntrlDigitalDisplay.h"
#include "controls/OpenGraphDialogU.h"
#include "controls/My_SpinEdit.h"
#include "dialogs/ExportFrmU.h"
#include "imaging/MinGDIBitmapU.h"
#include "platform/SysUtils.h"
#include "platform/SystemValues.h"
#include "platform/UiServices.h"
#include "scene/SpriteU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Shown by UpdateFrameControls as an error box when the free-resource probe reports less than 15;
// the controls are still updated afterwards.
constexpr const char* kOutOfResources =
    "Out of system resources. Please close one or more unused applications or run the program under Windows NT.";
// The colour of the bevel lines drawn inside the selected thumbnail cell.
constexpr TColor kGridLineGrey = 0x808080;

// The hint's line breaks (CR) as the tool tip shows them.
std::string HintLines(std::string hint) {
  // Only the CR characters change, so "a\rb" becomes "a\nb" and every other character is kept.
  std::replace(hint.begin(), hint.end(), '\r', '\n');
  return hint;
}

QColor ScreenColor(TColor color) {
  // ColorToRGB runs first, so a system colour constant becomes real RGB before it is split into
  // channels. Color_Panel uses this while a transparent colour is being picked.
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Where a thumbnail goes: the picture centred in the area, at its own size
// when it fits, else as large as its proportions allow.
TRect FitInto(const TRect& area, int width, int height) {
  const int areaWidth = area.Right - area.Left, areaHeight = area.Bottom - area.Top;
  // On a degenerate picture or area, the whole area is returned unchanged.
  if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return area;
  // The products are taken in long long so that height * w cannot overflow int. Example: a 200x100
  // picture in a 100x50 area gives w = 100 and h = 100*100/200 = 50, which fits.
  int w = std::min(width, areaWidth), h = static_cast<int>(static_cast<long long>(height) * w / width);
  // Too tall at the capped width, so height decides instead. Example: a 40x200 picture in 100x50
  // first gives w = 40, h = 200; then h = 50, w = 40*50/200 = 10, and it is centred at area.Left +
  // 45.
  if (h > areaHeight) {
    h = areaHeight;
    w = static_cast<int>(static_cast<long long>(width) * areaHeight / height);
  }
  // A very thin picture keeps at least one pixel. Example: 1000x1 in a 10x10 area gives h =
  // 1*10/1000 = 0, which is raised to 1.
  w = std::max(w, 1);
  h = std::max(h, 1);
  const int left = area.Left + (areaWidth - w) / 2, top = area.Top + (areaHeight - h) / 2;
  return Rect(left, top, left + w, top + h);
}

}  // namespace

// ---- The grid -----------------------------------------------------------------------------------------

int TExportFrm::SelectedFrame() const {
  // Grid row 1 shows frame 0, so the frame index is the row minus one. A row that Contains
  // rejects, such as the fixed row 0, gives -1.
  const int index = GIF_PicturesGrid->Row() - 1;
  return frameList_.Contains(index) ? index : -1;
}

void TExportFrm::RefreshFrameGrid() {
  const int rows = frameList_.GridRowCount();
  GIF_PicturesGrid->SetRowCount(rows);
  // The grid is made as tall as all its rows, so GridScrollBox does the scrolling rather than the
  // grid itself.
  GIF_PicturesGrid->SetBounds(0, 0, GIF_PicturesGrid->DefaultColWidth(), rows * GIF_PicturesGrid->DefaultRowHeight());
  GridScrollBox->verticalScrollBar()->setValue(0);
  GIF_PicturesGrid->Repaint();
}

void TExportFrm::GIF_PicturesGridDrawCell(int col, int row, const TRect& rect, unsigned state) {
  TCanvas& canvas = GIF_PicturesGrid->Canvas();
  canvas.Brush().Style = bsSolid;
  // Fixed rows get only the fixed colour and never a thumbnail.
  if (row < frameList_.FixedGridRows()) {
    canvas.Brush().Color = GIF_PicturesGrid->FixedColor();
    canvas.FillRect(rect);
    return;
  }
  TRect area = rect;
  // The selected cell is drawn as a white cell with a black frame. Inside the grid line it is
  // filled with the fixed colour, and a grey line runs up its left side and along its top. The
  // picture is then inset two more pixels.
  if ((state & gdSelected) != 0) {
    canvas.Brush().Color = clWhite;
    canvas.FillRect(rect);
    const int line = GIF_PicturesGrid->GridLineWidth();
    InflateRect(area, -line, -line);
    canvas.Brush().Color = GIF_PicturesGrid->FixedColor();
    canvas.FillRect(area);
    canvas.Pen().Style = psSolid;
    canvas.Pen().Width = 1;
    canvas.Pen().Color = kGridLineGrey;
    canvas.MoveTo(area.Left, area.Bottom - 1);
    canvas.LineTo(area.Left, area.Top);
    canvas.LineTo(area.Right, area.Top);
    canvas.Brush().Color = clBlack;
    canvas.FrameRect(rect);
    InflateRect(area, -2, -2);
  } else {
    canvas.Brush().Color = GIF_PicturesGrid->Color();
    canvas.FillRect(rect);
    // An unselected cell keeps a one-pixel margin around its thumbnail.
    InflateRect(area, -1, -1);
  }
  (void)col;
  const int index = row - 1;
  if (!frameList_.Contains(index) || !frameList_.Frame(index).Bitmap) return;
  // When the resource probe reports 10 or less, the cell stays empty and no picture is drawn.
  if (System().FreeResourcesProbe(0) <= 10) return;
  const TMinGDIBitmap& picture = *frameList_.Frame(index).Bitmap;
  canvas.StretchDraw(FitInto(area, picture.Width(), picture.Height()), picture);
  // The frame's bitmap goes back through SaveAndRelease after drawing, as in the other places here
  // that use a frame's picture.
  picture.SaveAndRelease();
}

void TExportFrm::ShowFrameParameters(const TSetOfBitmapsItem& item) {
  // While loadingFrame_ is set, the change handlers that these setters trigger return early.
  // Without it, showing a frame would write its own values back through frameList_.
  loadingFrame_ = true;
  // Only the low 24 bits of the transparent colour are shown. A frame with no bitmap shows black.
  ImageColorPanel->SetButtonColor(item.Bitmap ? item.Bitmap->TransparentColor() & 0xFFFFFF : clBlack);
  TransparencyCheckBox->setChecked(item.Transparent != 0);
  ImageColorPanel->SetVisible(item.Transparent != 0);
  StepsPerFrameEdit->SetValue(item.Delay);
  XPosSpinEdit->SetValue(item.Left);
  YPosSpinEdit->SetValue(item.Top);
  // The stored disposal is clamped to the combo's indexes 0..3, so a stored 5 shows as index 3.
  RestoreMethodComboBox->setCurrentIndex(std::clamp<int>(item.Disposal, 0, 3));
  InterlacedCheckBox->setChecked(item.Interlaced() != 0);
  loadingFrame_ = false;
}

void TExportFrm::GIF_PicturesGridClick() {
  const int index = SelectedFrame();
  // With no frame selected, the counter shows the text for frame 0 and the grid hint is cleared.
  if (index < 0) {
    CurMovieFrame->SetCaption(TExportFrameList::FrameNumberText(0));
    GIF_PicturesGrid->SetHint("");
    return;
  }
  // The order is parameters, then the composed player image, then the 1-based counter, then the
  // multi-line hint.
  ShowFrameParameters(frameList_.Frame(index));
  ShowComposedFrame(index);
  CurMovieFrame->SetCaption(TExportFrameList::FrameNumberText(index + 1));
  GIF_PicturesGrid->SetHint(HintLines(frameList_.FrameHint(index)));
  frameList_.Frame(index).Bitmap->SaveAndRelease();
}

void TExportFrm::GIF_PicturesGridKeyDown(WORD& key) {
  if (key == VK_DELETE) DelFrameClick();
}

void TExportFrm::UpdateFrameControls() {
  // This is only a warning: the enabling below still runs.
  if (System().FreeResourcesProbe(0) < 15) Ui().MessageBox(0, kOutOfResources, "Error", MB_OK | MB_ICONERROR);
  // Each listed control is enabled only while frameList_ allows frame editing.
  const bool frames = frameList_.CanEditFrames();
  const bool playing = TimerMoving.Enabled();
  for (QWidget* control : std::initializer_list<QWidget*>{
           DelFrame, EditPaletteButton, BackBtn, PrevBtn, NextFrameBtn, TransparencyCheckBox, ImageColorPanel,
           PickUpTransparentColorButton, ButtonSetAlColor, StepsPerFrameEdit, ButtonSetAllDuration, XPosSpinEdit,
           YPosSpinEdit, SetXCoordinateButton, SetYCoordinateButton, RestoreMethodComboBox, SetToAllRestoreButton,
           InterlacedCheckBox, SetAllInterlacedButton})
    control->setEnabled(frames);
  // Play and Stop follow the player timer, so at most one of them is enabled.
  PlayBtn->setEnabled(frames && !playing);
  StopBtn->setEnabled(frames && playing);
  UpBtn->setEnabled(frameList_.CanMoveFrames());
  DownBtn->setEnabled(frameList_.CanMoveFrames());
}

// After a rebuild: the grid, the controls, the player and the selected frame.
void TExportFrm::ShowBuiltFrames() {
  RefreshFrameGrid();
  UpdateFrameControls();
  PanelSpriteMowingResize();
  const int row = GIF_PicturesGrid->Row();
  // A row outside 1..Count is moved to the first frame, so the click below always has a frame to
  // load when frames exist.
  if (frameList_.CanEditFrames() && (row < 1 || row > frameList_.Count())) GIF_PicturesGrid->SetRow(1);
  GIF_PicturesGrid->Repaint();
  GIF_PicturesGridClick();
  // Stopping comes last. It leaves the timer off and Play enabled whenever frames can be edited.
  StopBtnClick();
}

// ---- The player ---------------------------------------------------------------------------------------

void TExportFrm::SetCurrentFrame(int index) { frameList_.SetCurrentFrame(index); }

void TExportFrm::ShowPlayerImage(bool outline) {
  TBitmap& image = ImageMoving->Bitmap();
  // The outline is drawn on ImageMoving's copy. playerComposition_ stays without it, and
  // PickedColor reads colours from playerComposition_.
  image.Assign(&playerComposition_);
  if (outline && frameList_.Contains(frameList_.CurrentFrame())) {
    const TRect frame = frameList_.OutlineRect(frameList_.CurrentFrame());
    TCanvas& canvas = image.Canvas();
    canvas.Pen().Style = psDot;
    canvas.Pen().Width = 1;
    canvas.Pen().Color = clBlack;
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = clWhite;
    // Five points, with the last equal to the first, close the dotted rectangle.
    canvas.Polyline({{frame.Left, frame.Top},
                     {frame.Right, frame.Top},
                     {frame.Right, frame.Bottom},
                     {frame.Left, frame.Bottom},
                     {frame.Left, frame.Top}});
    // The pen goes back to solid after the dotted outline.
    canvas.Pen().Style = psSolid;
  }
  ImageMoving->Repaint();
}

void TExportFrm::ShowPlayerFrame(bool outline) {
  if (!frameList_.CanEditFrames()) return;
  // Playback passes outline = false, so the moving frames show no dotted rectangle.
  frameList_.ShowPlayerFrame(playerComposition_);
  ShowPlayerImage(outline);
  CurMovieFrame->SetCaption(TExportFrameList::FrameNumberText(frameList_.CurrentFrame() + 1));
  // After showing, every frame's bitmap is handed back through SaveAndRelease.
  for (auto& item : engine_.Frames()) item->Bitmap->SaveAndRelease();
}

void TExportFrm::ShowComposedFrame(int index) {
  if (!frameList_.CanEditFrames()) return;
  // The composition is resized to the player image, as 24-bit, only when the sizes differ.
  if (playerComposition_.Width() != ImageMoving->Width() || playerComposition_.Height() != ImageMoving->Height()) {
    playerComposition_.SetPixelFormat(pf24bit);
    playerComposition_.SetSize(ImageMoving->Width(), ImageMoving->Height());
  }
  frameList_.ShowComposedFrame(playerComposition_, index);
  ShowPlayerImage(true);
  CurMovieFrame->SetCaption(TExportFrameList::FrameNumberText(frameList_.CurrentFrame() + 1));
  for (auto& item : engine_.Frames()) item->Bitmap->SaveAndRelease();
}

void TExportFrm::PanelSpriteMowingResize() {
  const int width = ImageMoving->Width(), height = ImageMoving->Height();
  // The image is centred in the panel. When the panel is smaller, the offset is clamped to 0 and
  // the picture starts at the corner.
  const int left = std::max((PanelSpriteMowing->width() - width) / 2, 0);
  const int top = std::max((PanelSpriteMowing->height() - height) / 2, 0);
  ImageMoving->SetBounds(left, top, width, height);
  // The outline's dotted frame lies one pixel around the output area.
  const int delta = BordersBox->BoxDeltaX() + 1;
  // Example: a 100-pixel width with BoxDeltaX 3 gives delta 4, so the box starts 4 pixels to the
  // left and is 107 pixels wide.
  BordersBox->SetBounds(left - delta, top - delta, width + 2 * delta - 1, height + 2 * delta - 1);
  // The box goes behind ImageMoving, so only its border around the picture is seen.
  BordersBox->lower();
}

bool TExportFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PanelSpriteMowing && event->type() == QEvent::Resize) PanelSpriteMowingResize();
  // The resize is handled and still passed on, so the event is never consumed here.
  return QDialog::eventFilter(watched, event);
}

void TExportFrm::TimerMovingTimer() {
  // The tick uses the scene's loop count. It reports whether a new frame is due and whether
  // playback has run its loops.
  const TExportFrameList::TTick tick = frameList_.Tick(scene_.LoopCount);
  if (tick.advanced) ShowPlayerFrame(false);
  if (tick.stop) StopBtnClick();
}

void TExportFrm::PlayBtnClick() {
  if (!frameList_.CanEditFrames()) return;
  // The ticks restart before the timer starts, so playback timing begins from now.
  frameList_.RestartTicks();
  TimerMoving.SetEnabled(true);
  PlayBtn->setEnabled(false);
  StopBtn->setEnabled(true);
}

void TExportFrm::StopBtnClick() {
  TimerMoving.SetEnabled(false);
  StopBtn->setEnabled(false);
  PlayBtn->setEnabled(frameList_.CanEditFrames());
  // Unlike the other places, which use SaveAndRelease, stopping forces a release of every frame
  // bitmap that exists.
  for (auto& item : engine_.Frames())
    if (item->Bitmap) item->Bitmap->ForceRelease();
}

void TExportFrm::BackBtnClick() {
  if (!frameList_.CanEditFrames()) return;
  // The first frame is put into the composition, and ShowPlayerFrame then shows it with its
  // outline and counter.
  frameList_.ShowFirstFrame(playerComposition_);
  ShowPlayerFrame(true);
}

// This stops at frame 0 instead of wrapping.
void TExportFrm::PrevBtnClick() { ShowComposedFrame(std::max(frameList_.CurrentFrame() - 1, 0)); }

void TExportFrm::NextFrameBtnClick() {
  if (!frameList_.CanEditFrames()) return;
  // This wraps around: with 5 frames, frame 4 goes to frame 0.
  SetCurrentFrame((frameList_.CurrentFrame() + 1) % frameList_.Count());
  ShowPlayerFrame(true);
}

void TExportFrm::RecalculateSizeButtonClick() {
  // Ignored while a long step runs. Passing true skips applying the output size and resizing the
  // player.
  if (Busy()) return;
  BuildGifFrames(true);
}

// ---- Frame parameters -----------------------------------------------------------------------------------

void TExportFrm::StepsPerFrameEditChange() {
  if (loadingFrame_ || SelectedFrame() < 0) return;
  // The delay changes only the selected frame's data, so nothing is redrawn.
  frameList_.SetDelay(SelectedFrame(), StepsPerFrameEdit->Value());
}

void TExportFrm::XPosSpinEditChange() {
  if (loadingFrame_ || SelectedFrame() < 0) return;
  frameList_.SetLeft(SelectedFrame(), XPosSpinEdit->Value());
  // A moved frame changes the composed picture, so the player is redrawn at the current frame.
  ShowComposedFrame(frameList_.CurrentFrame());
}

void TExportFrm::YPosSpinEditChange() {
  if (loadingFrame_ || SelectedFrame() < 0) return;
  frameList_.SetTop(SelectedFrame(), YPosSpinEdit->Value());
  ShowComposedFrame(frameList_.CurrentFrame());
}

void TExportFrm::RestoreMethodComboBoxChange() {
  if (loadingFrame_ || SelectedFrame() < 0) return;
  // The combo index is stored as the disposal, the inverse of ShowFrameParameters' clamp.
  frameList_.SetDisposal(SelectedFrame(), RestoreMethodComboBox->currentIndex());
}

void TExportFrm::InterlacedCheckBoxClick() {
  const int index = SelectedFrame();
  if (loadingFrame_ || index < 0) return;
  frameList_.SetInterlaced(index, InterlacedCheckBox->isChecked());
  // A frame of 8 rows or fewer keeps its flag: the box shows what is stored.
  InterlacedCheckBox->setChecked(frameList_.Frame(index).Interlaced() != 0);
}

void TExportFrm::ButtonSetAllDurationClick() {
  // These "to all" buttons need a selected frame, but they take the value from the controls and
  // apply it to every frame.
  if (SelectedFrame() < 0) return;
  const TBusyCursor busy;
  frameList_.SetDelayToAll(StepsPerFrameEdit->Value());
}

void TExportFrm::SetXCoordinateButtonClick() {
  if (SelectedFrame() < 0) return;
  const TBusyCursor busy;
  frameList_.SetLeftToAll(XPosSpinEdit->Value());
  GIF_PicturesGrid->Repaint();
  ShowComposedFrame(frameList_.CurrentFrame());
}

void TExportFrm::SetYCoordinateButtonClick() {
  if (SelectedFrame() < 0) return;
  const TBusyCursor busy;
  frameList_.SetTopToAll(YPosSpinEdit->Value());
  GIF_PicturesGrid->Repaint();
  ShowComposedFrame(frameList_.CurrentFrame());
}

void TExportFrm::SetToAllRestoreButtonClick() {
  if (SelectedFrame() < 0) return;
  const TBusyCursor busy;
  frameList_.SetDisposalToAll(RestoreMethodComboBox->currentIndex());
  // Disposal changes the grid but not the composed image, so only the grid repaints.
  GIF_PicturesGrid->Repaint();
}

void TExportFrm::SetAllInterlacedButtonClick() {
  if (SelectedFrame() < 0) return;
  const TBusyCursor busy;
  // Only the stored flags change, so neither the grid nor the player repaints.
  frameList_.SetInterlacedToAll(InterlacedCheckBox->isChecked());
}

// ---- Transparency -------------------------------------------------------------------------------------------

void TExportFrm::SetFrameTransparency(TColor color, bool switchOn, int paletteIndex, int pickY, int pickX) {
  const int index = SelectedFrame();
  // The palette index and pick position pass unchanged to frameList_. The callers here use -2 when
  // only toggling and -1 when no pick position applies.
  if (index < 0) return;
  const TBusyCursor busy;
  ImageColorPanel->SetButtonColor(color);
  // Choosing a colour through a picker ticks the box, so the colour takes effect at once.
  if (switchOn) TransparencyCheckBox->setChecked(true);
  frameList_.SetFrameTransparency(index, color, TransparencyCheckBox->isChecked(), paletteIndex, pickY, pickX);
  // The colour button is visible only while the frame is transparent.
  ImageColorPanel->SetVisible(TransparencyCheckBox->isChecked());
  GIF_PicturesGrid->Repaint();
  ShowComposedFrame(frameList_.CurrentFrame());
}

void TExportFrm::TransparencyCheckBoxClick() {
  // The current colour is kept and switchOn is false, so the box's own new state decides
  // transparency.
  SetFrameTransparency(ImageColorPanel->ButtonColor(), false, -2, -2, -2);
}

void TExportFrm::ButtonSetAlColorClick() {
  if (SelectedFrame() < 0) return;
  const TBusyCursor busy;
  frameList_.SetTransparencyToAll(ImageColorPanel->ButtonColor(), TransparencyCheckBox->isChecked());
  GIF_PicturesGrid->Repaint();
  ShowComposedFrame(frameList_.CurrentFrame());
}

void TExportFrm::ImageColorPanelClick() {
  const int index = SelectedFrame();
  if (index < 0) return;
  // A frame without a colour table gets the free colour dialog. Cancelling that dialog changes
  // nothing.
  if (!frameList_.HasColorTable(index)) {
    if (const std::optional<TColor> color = Ui().ChooseColor(ImageColorPanel->ButtonColor()))
      SetFrameTransparency(*color, true, -1, -1, -1);
    return;
  }
  int paletteIndex = -1;
  TColor color = ImageColorPanel->ButtonColor();
  // A frame with a colour table picks from its palette, which also gives the palette index passed
  // on.
  if (PickPaletteColor(index, color, paletteIndex)) SetFrameTransparency(color, true, paletteIndex, -1, -1);
}

void TExportFrm::PickUpTransparentColorButtonClick() {
  if (SelectedFrame() < 0) return;
  // The crAirDrop cursor is the pick mode itself: both mouse handlers and LeavePickMode test it.
  ImageMoving->SetCursor(crAirDrop);
}

void TExportFrm::LeavePickMode() {
  // Only the pick cursor is reset, so a crMove cursor is left as it is.
  if (ImageMoving->Cursor() == crAirDrop) ImageMoving->SetCursor(crDefault);
  ColorLabel->setVisible(false);
  Color_Panel->setVisible(false);
}

void TExportFrm::ImageMovingMouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft) return;
  if (ImageMoving->Cursor() == crAirDrop) {
    // The colour comes from the clean composition, not the outlined copy, keeping 24 bits. Pick
    // mode ends before the colour is applied. Note that y comes before x in the call.
    const TColor color = TExportFrameList::PickedColor(playerComposition_, x, y) & 0xFFFFFF;
    LeavePickMode();
    SetFrameTransparency(color, true, -1, y, x);
    return;
  }
  const int index = SelectedFrame();
  if (index < 0) return;
  // The drag keeps the click's offset from the frame's corner. Example: Left 10 and a click at x
  // 25 give an offset of 15.
  dragOffsetX_ = x - frameList_.Frame(index).Left;
  dragOffsetY_ = y - frameList_.Frame(index).Top;
}

void TExportFrm::ImageMovingMouseMove(TShiftState shift, int x, int y) {
  if (ImageMoving->Cursor() == crAirDrop) {
    QPalette palette = Color_Panel->palette();
    palette.setColor(QPalette::Window, ScreenColor(TExportFrameList::PickedColor(playerComposition_, x, y)));
    Color_Panel->setPalette(palette);
    ColorLabel->setVisible(true);
    Color_Panel->setVisible(true);
    return;
  }
  const int index = SelectedFrame();
  if (index < 0) return;
  if (shift.Contains(ssLeft)) {
    // The new place goes into the spin edits. Their change handlers store Left and Top and redraw,
    // so dragging takes the same path as typing.
    const TPoint place = TExportFrameList::DraggedPlace({x, y}, {dragOffsetX_, dragOffsetY_});
    XPosSpinEdit->SetValue(place.X);
    YPosSpinEdit->SetValue(place.Y);
  } else if (!shift.Contains(ssRight) && !shift.Contains(ssMiddle)) {
    // With no button held, the cursor shows whether it is over the selected frame.
    ImageMoving->SetCursor(frameList_.InsideFrame(index, {x, y}) ? crMove : crDefault);
  }
}

// ---- List editing -------------------------------------------------------------------------------------------

void TExportFrm::DelFrameClick() {
  const int index = SelectedFrame();
  if (index < 0) return;
  {
    const TBusyCursor busy;
    frameList_.Delete(index);
    const int row = GIF_PicturesGrid->Row();
    GIF_PicturesGrid->SetRowCount(frameList_.GridRowCount());
    GIF_PicturesGrid->SetBounds(0, 0, GIF_PicturesGrid->DefaultColWidth(),
                                frameList_.GridRowCount() * GIF_PicturesGrid->DefaultRowHeight());
    // The old row is clamped to 1..Count, so deleting the last row selects the new last frame.
    if (frameList_.CanEditFrames()) GIF_PicturesGrid->SetRow(std::clamp(row, 1, frameList_.Count()));
    GIF_PicturesGrid->Repaint();
  }
  // With no frames left to edit, playback stops and the player is cleared to the background colour
  // without an outline.
  if (!frameList_.CanEditFrames()) {
    StopBtnClick();
    playerComposition_.Canvas().Brush().Color = kPlayerBackground;
    playerComposition_.Canvas().FillRect(Rect(0, 0, playerComposition_.Width(), playerComposition_.Height()));
    ShowPlayerImage(false);
  }
  GIF_PicturesGridClick();
  UpdateFrameControls();
}

void TExportFrm::UpBtnClick() {
  const int row = GIF_PicturesGrid->Row();
  // The first row cannot move up. The selection follows the frame only if frameList_ reports that
  // the move happened.
  if (row <= 1 || !frameList_.MoveUp(row - 1)) return;
  GIF_PicturesGrid->SetRow(row - 1);
  GIF_PicturesGridClick();
  GIF_PicturesGrid->Repaint();
}

void TExportFrm::DownBtnClick() {
  const int row = GIF_PicturesGrid->Row();
  // The last row cannot move down. Row Count is the last frame.
  if (row < 1 || row >= frameList_.Count() || !frameList_.MoveDown(row - 1)) return;
  GIF_PicturesGrid->SetRow(row + 1);
  GIF_PicturesGridClick();
  GIF_PicturesGrid->Repaint();
}

void TExportFrm::AddImage_ToolButtonClick() {
  FileDialogRequest request;
  request.filter = SPictureDialogFilter;
  request.initialDir = framesFolder_;
  request.allowMultiSelect = true;
  std::vector<std::string> files;
  // A dialog callback from the caller takes precedence. Otherwise the program's own graphic dialog
  // is used, with multiple selection.
  if (OpenFrameDlg) {
    files = OpenFrameDlg(request);
  } else {
    TOpenGraphicDialog dialog;
    dialog.Filter = request.filter;
    dialog.InitialDir = request.initialDir;
    dialog.Options = ofAllowMultiSelect;
    if (dialog.Execute()) files = dialog.Files();
  }
  // Cancelling or choosing nothing changes nothing.
  if (files.empty()) return;
  // The folder of the first chosen file becomes the starting folder next time.
  framesFolder_ = ExtractFilePath(files.front());
  {
    const TBusy busy(*this);
    const TBusyCursor cursor;
    // An exception stops the loop, and files inserted before it stay. Attempt shows the error, and
    // the grid is still refreshed below.
    Attempt([&] {
      for (const std::string& file : files) InsertImageFile(file);
    });
  }
  RefreshFrameGrid();
  if (frameList_.CanEditFrames()) {
    // The last frame, normally the newest file, is selected and scrolled into view.
    GIF_PicturesGrid->SetRow(frameList_.Count());
    GridScrollBox->ensureVisible(0, GIF_PicturesGrid->CellRect(0, frameList_.Count()).Bottom);
  }
  UpdateFrameControls();
  GIF_PicturesGridClick();
}

void TExportFrm::InsertImageFile(const std::string& fileName) {
  frameList_.InsertImageFile(
      fileName,
      [this](const std::string& name, int frameCount, int& first, int& count) {
        // frameList_ calls back here so that ChooseVideoFrames can pick a first frame and count
        // from a file with frameCount frames.
        return ChooseVideoFrames(name, frameCount, first, count);
      },
      this);
}
