// Opening a GIF or AVI file as a scene: a GIF becomes one sprite per image,
// each shown during its own run of steps at the image's place, so that every
// step shows what viewers show at that time; an AVI becomes one sprite of
// clip frames played at the clip's rate, and its audio the scene's sound.
#include "imaging/AVIFileU.h"
#include "imaging/GifUnit.h"
#include "imaging/utils.h"
#include "platform/Messages.h"
#include "platform/Numeric.h"
#include "platform/SysUtils.h"
#include "platform/SystemValues.h"
#include "platform/UiServices.h"
#include "scene/AnimationImport.h"
#include "scene/Frame.h"
#include "scene/Moving.h"
#include "scene/RecordReading.h"
#include "scene/Sounds.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"
#include "scene/Undo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

const char* const SImportFailed = "Cannot export animation.";

// A number rounded to a whole one with thousands separators, as the format
// "###,###" shows it (nothing for 0).
std::string FormatGrouped(double value) {
  const long long whole = std::llround(value);
  if (whole == 0) return "";
  const std::string digits = std::to_string(whole < 0 ? -whole : whole);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return whole < 0 ? "-" + out : out;
}

// The scene's size and the steps that the import covers so far.
struct TImportState {
  std::int64_t width = 0, height = 0;
  std::int32_t nextStart = 1;
  int sprites = 0;
};

// Sends the progress message; false (after (1, 1)) when the cancel flag asks to stop.
bool ReportImported(const TAnimatedScene& scene, int index, int last) {
  SendMessage(scene.NotifyWindow, WM_LOADPROGRESS, static_cast<WPARAM>(index), last);
  if (CancelFlag == 0) return true;
  SendMessage(scene.NotifyWindow, WM_LOADPROGRESS, 1, 1);
  return false;
}

TSprite& AppendSprite(TAnimatedScene& scene, std::unique_ptr<TSprite> sprite) {
  scene.InsertSprite(scene.SpriteCount(), std::move(sprite));
  TSprite& appended = scene.Sprite(scene.SpriteCount() - 1);
  appended.SetCurrentFrameIndex(0);
  return appended;
}

// ---- GIF ------------------------------------------------------------------------------------------------

// A canvas pixel where no image shows: viewers show the screen transparent there.
constexpr TColor kNothingShown = 0xFFFFFFFFu;

int TransparentIndexOf(const TGifSubImage& image) { return image.Transparent() ? image.TransparentIndex() : -1; }

// An image that viewers leave in place after its time (disposal 0 "not
// specified", 1 "leave", and the undefined values all do).
bool Stays(const TGifSubImage& image) { return image.Disposal() != 2 && image.Disposal() != 3; }

TRect ImageRect(const TGifSubImage& image) {
  const TByteArray2D& pixels = *image.Pixels();
  return Bounds(image.Left(), image.Top(), pixels.Width(), pixels.Height());
}

// What the animation shows between two images, composed as viewers compose
// it: each image's opaque pixels over what is there, then its disposal (2
// empties its rectangle, 3 puts back what was under it, any other keeps it).
class TGifCanvas {
 public:
  TGifCanvas(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, kNothingShown) {}

  bool ShowsAnythingUnder(const TGifSubImage& image) const {
    bool shown = false;
    VisitArea(pixels_, ImageRect(image), [&](TColor pixel, int, int) { shown = shown || pixel != kNothingShown; });
    return shown;
  }
  bool Empty() const {
    return std::all_of(pixels_.begin(), pixels_.end(), [](TColor c) { return c == kNothingShown; });
  }

  void DrawAndDispose(const TGifSubImage& image) {
    const TRect area = ImageRect(image);
    std::vector<TColor> under;
    if (image.Disposal() == 3) VisitArea(pixels_, area, [&](TColor pixel, int, int) { under.push_back(pixel); });
    const TByteArray2D& indices = *image.Pixels();
    std::array<TColor, 256> colors;
    for (int k = 0; k < 256; ++k) colors[static_cast<std::size_t>(k)] = image.ActiveTable().ColorOf(k);
    const int transparentIndex = TransparentIndexOf(image);
    VisitArea(pixels_, area, [&](TColor& pixel, int x, int y) {
      const std::uint8_t index =
          indices.Data()[static_cast<std::size_t>(y - area.Top) * indices.Width() + (x - area.Left)];
      if (index != transparentIndex) pixel = colors[index];
    });
    std::size_t next = 0;
    if (image.Disposal() == 2) VisitArea(pixels_, area, [](TColor& pixel, int, int) { pixel = kNothingShown; });
    if (image.Disposal() == 3) VisitArea(pixels_, area, [&](TColor& pixel, int, int) { pixel = under[next++]; });
  }

  // The canvas as a 24-bit picture, in the key colour where nothing shows.
  void Paint(TBitmap& picture, TColor key) const {
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(width_, height_);
    for (int y = 0; y < height_; ++y) {
      std::uint8_t* row = picture.ScanLine(y);
      const TColor* shown = pixels_.data() + static_cast<std::size_t>(y) * width_;
      for (int x = 0; x < width_; ++x) {
        const TColor color = shown[x] == kNothingShown ? key : shown[x];
        row[3 * x] = GetBValue(color);
        row[3 * x + 1] = GetGValue(color);
        row[3 * x + 2] = GetRValue(color);
      }
    }
  }

 private:
  // visit(pixel, x, y) for the part of the rectangle on the canvas, row by row.
  template <typename Pixels, typename Visit>
  void VisitArea(Pixels& pixels, const TRect& rect, Visit&& visit) const {
    const int right = std::min(rect.Right, width_), bottom = std::min(rect.Bottom, height_);
    for (int y = std::max(rect.Top, 0); y < bottom; ++y)
      for (int x = std::max(rect.Left, 0); x < right; ++x) visit(pixels[static_cast<std::size_t>(y) * width_ + x], x, y);
  }

  int width_, height_;
  std::vector<TColor> pixels_;
};

// The scene's key colour: the first image's transparent colour (white
// without one) unless an opaque pixel of the images has it, else the next
// colour up that none has. Only empty areas and transparent pixels take it.
TColor SceneKeyFor(TGifFile& gif, int first, int last) {
  std::optional<TColor> candidate;
  std::vector<TColor> opaque;
  for (int i = first; i <= last; ++i) {
    const TGifSubImage* image = gif.GetSubImage(i);
    if (image == nullptr || image->Pixels() == nullptr) continue;
    const int transparentIndex = TransparentIndexOf(*image);
    const TColorTable& table = image->ActiveTable();
    if (!candidate) candidate = transparentIndex >= 0 ? table.ColorOf(transparentIndex) : clWhite;
    std::array<bool, 256> used{};
    const TByteArray2D& pixels = *image->Pixels();
    const std::uint8_t* index = pixels.Data();
    const std::uint8_t* const end = index + static_cast<std::size_t>(pixels.Width()) * pixels.Height();
    for (; index != end; ++index) used[*index] = true;
    for (int k = 0; k < 256; ++k)
      if (used[static_cast<std::size_t>(k)] && k != transparentIndex) opaque.push_back(table.ColorOf(k));
  }
  std::sort(opaque.begin(), opaque.end());
  TColor key = candidate.value_or(clWhite);
  // Only images showing every one of the 2^24 colours leave none free.
  for (int tried = 0; tried < (1 << 24) && std::binary_search(opaque.begin(), opaque.end(), key); ++tried)
    key = (key + 1) & 0xFFFFFF;
  return key;
}

// Builds the GIF's sprites, one per image at its place, shown during its own
// run of steps; an image that stays is shown until the scene's end, or until
// a later image's disposal takes it away.
class TGifSprites {
 public:
  TGifSprites(TAnimatedScene& scene, const std::string& fileName, TColor key, TSize canvas)
      : scene_(scene), fileName_(fileName), key_(key), canvas_(canvas.cx, canvas.cy) {}

  void Add(TGifSubImage& image, TImportState& state) {
    // Layering replays every disposal but one: an image that empties its
    // rectangle where earlier images still show. After it, what is left
    // becomes one picture that takes their place.
    if (clearsEarlierImages_) ReplaceStayingSprites(state.nextStart);
    clearsEarlierImages_ = image.Disposal() == 2 && canvas_.ShowsAnythingUnder(image);
    canvas_.DrawAndDispose(image);

    TBitmap& picture = *image.GetBitmap();
    const int transparentIndex = TransparentIndexOf(image);
    if (transparentIndex >= 0) {
      // The key is no opaque pixel's colour: only the transparent ones take it.
      TPalette palette = picture.Palette();
      if (transparentIndex < static_cast<int>(palette.Entries().size()))
        palette.SetEntry(transparentIndex, PaletteEntryOf(key_));
      picture.SetPalette(palette);
    }
    TSprite& sprite = AppendPictureSprite(picture, transparentIndex >= 0, image.Left(), image.Top());
    TFrame& frame = sprite.Frame(0);
    const int interval = scene_.Timer().Interval();
    if (interval != 0) frame.StoreDuration(StepsOfGifDelay(image.GetDelay(), interval));
    const std::int32_t end = state.nextStart + std::max<std::int32_t>(frame.Duration(), 1) - 1;
    TStartAndFinish* shown = sprite.AddInterval(state.nextStart, end);
    if (Stays(image)) staying_.push_back(shown);
    state.width = std::max<std::int64_t>(state.width, image.Left() + frame.ImageWidth);
    state.height = std::max<std::int64_t>(state.height, image.Top() + frame.ImageHeight);
    ++state.sprites;
    state.nextStart = end + 1;
  }

  // The images that stay are shown until the last step.
  void Finish(std::int32_t lastStep) {
    for (TStartAndFinish* shown : staying_) shown->EndStep = lastStep;
  }

 private:
  void ReplaceStayingSprites(std::int32_t start) {
    for (TStartAndFinish* shown : staying_) shown->EndStep = start - 1;
    staying_.clear();
    clearsEarlierImages_ = false;
    if (canvas_.Empty()) return;
    TBitmap left;
    canvas_.Paint(left, key_);
    TSprite& sprite = AppendPictureSprite(left, true, 0, 0);
    staying_.push_back(sprite.AddInterval(start, start));
  }

  TSprite& AppendPictureSprite(const TBitmap& picture, bool transparent, int left, int top) {
    TSprite& sprite = AppendSprite(scene_, scene_.CreateSprite());
    TFrame& frame = *sprite.AddFrame();
    frame.SetPicture(picture, transparent, key_, -1, -1);
    frame.SetFileName(fileName_);
    frame.Kind = fkPicture;
    TMoving& path = sprite.Motion();
    path.PositionUnits = 1;
    TMovingStepValues hold;
    hold.Kind = mskHold;
    hold.Duration = -1;
    hold.StartX = left;
    hold.StartY = top;
    hold.OpacityStart = hold.OpacityEnd = 100;
    path.AddStepWith(hold, &sprite);
    return sprite;
  }

  TAnimatedScene& scene_;
  const std::string& fileName_;
  const TColor key_;
  TGifCanvas canvas_;
  std::vector<TStartAndFinish*> staying_;
  bool clearsEarlierImages_ = false;
};

void ImportGif(TAnimatedScene& scene, const std::string& fileName, int first, int count, TImportState& state) {
  TGifFile gif;
  gif.LoadFromFile(fileName);
  const int images = gif.ImageCount();
  if (images == 0) throw Exception("The GIF file holds no image");
  if (first < 1) first = 1;
  if (count < 1) count = images - first;
  if (static_cast<std::int64_t>(first) + count > images - 1) count = images - first;
  // The scene is as large as the animation shows, its empty margins included.
  const TSize canvas = gif.CanvasSize();
  RequireRecordImageSize(canvas.cx, canvas.cy, 1);
  state.width = canvas.cx;
  state.height = canvas.cy;
  const TColor key = SceneKeyFor(gif, first, first + count);
  // Every area that no image covers is transparent, as viewers show it.
  scene.StartColor = scene.FinishColor = scene.TransparentColor = key;
  scene.TransparentBackground = 1;

  TGifSprites sprites(scene, fileName, key, canvas);
  SendMessage(scene.NotifyWindow, WM_LOADPROGRESS, 0, 1);
  const int last = count + first - 1;
  for (int i = first; i <= first + count; ++i) {
    TGifSubImage* image = gif.GetSubImage(i);
    if (image != nullptr && image->Pixels() != nullptr) sprites.Add(*image, state);
    if (!ReportImported(scene, i, last)) break;
  }
  if (state.sprites == 0) throw Exception("The GIF file holds no image to import");
  sprites.Finish(state.nextStart - 1);
}

// The memory check before a clip is taken whole; false when the user
// chooses not to go on.
bool EnoughMemoryForClip(TAnimatedScene& scene, const TBitmap& sample, int count) {
  // Each frame keeps its pixels once: that is what the clip takes.
  const double needed = ImportedFramesBytes(sample, count);
  if (needed <= static_cast<double>(System().PhysicalMemory())) return true;
  const std::string text = "Unsufficient memory to load AVI file. You need at least " +
                           FormatGrouped(needed / 1048576.0) +
                           " MB of RAM to load whole file.\rPlease try to load the file partially or add some "
                           "physical memory into your computer.\r\rDo you want to proceed anyway?";
  return Ui().MessageBox(scene.NotifyWindow, text, "Warning", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

// The clip plays at its own rate: the step time becomes one clip frame, and
// the scene has exactly the steps its frames fill.
void ImportAviFrames(TAnimatedScene& scene, TAVIObject& avi, const std::string& fileName, int first, int count,
                     TImportState& state) {
  std::unique_ptr<TSprite> created = scene.CreateSprite();
  created->Motion().AddStep();
  TSprite& sprite = AppendSprite(scene, std::move(created));
  const int rate = avi.FrameRate();
  scene.Timer().SetInterval(rate < 1 ? 20 : Round(1000.0 / rate));
  const int last = count + first - 1;
  for (int i = first; i <= last; ++i) {
    TFrame& frame = *sprite.AddFrame();
    avi.SetErrorFlag(false);
    std::unique_ptr<TBitmap> picture = avi.GetFrameBitmap(i);
    // A clip frame that cannot be read leaves its frame empty.
    if (!avi.ErrorFlag()) {
      frame.StoreTransparency(false, 0xFFFFFF);
      frame.SetPicture(*picture, false, 0xFFFFFF, -1, -1);
      frame.SetFileName(fileName);
      state.width = std::max<std::int64_t>(state.width, picture->Width());
      state.height = std::max<std::int64_t>(state.height, picture->Height());
    }
    frame.StoreDuration(1);
    ++state.nextStart;
    frame.Kind = fkPicture;
    if (!ReportImported(scene, i, last)) break;
  }
}

// False when the user declined the memory warning.
bool ImportAvi(TAnimatedScene& scene, const std::string& fileName, int first, int count, TImportState& state) {
  TAVIObject avi;
  const PAVIFILE file = avi.OpenAVIFile(fileName);
  struct CloseFile {
    TAVIObject& avi;
    PAVIFILE file;
    ~CloseFile() { avi.CloseAVIFile(file); }
  } closeFile{avi, file};
  const PAVISTREAM stream = avi.OpenVideoStream(file);
  if (stream == 0) throw Exception("The AVI file has no video stream");
  struct CloseStream {
    TAVIObject& avi;
    PAVISTREAM stream;
    ~CloseStream() { avi.CloseVideoStream(stream); }
  } closeStream{avi, stream};
  if (first == -1) first = 1;
  if (count == -1) count = 1;
  count = avi.FramesFrom(first, count);
  // A clip whose frames cannot be read is refused, never opened as blank frames.
  avi.SetErrorFlag(false);
  const std::unique_ptr<TBitmap> sample = avi.GetFrameBitmap(first);
  if (avi.ErrorFlag()) throw Exception("The frames of the AVI file cannot be read");
  if (!EnoughMemoryForClip(scene, *sample, count)) return false;
  SendMessage(scene.NotifyWindow, WM_LOADPROGRESS, 0, 1);
  ImportAviFrames(scene, avi, fileName, first, count, state);
  if (avi.AudioStreams() > 0) {
    const TUndoRecordingPause pause;
    scene.Sounds.push_back(std::make_unique<TAudioFile>(&scene));
    TAudioFile& sound = *scene.Sounds.back();
    sound.SetFile(fileName, mdtAviVideo);
    sound.AddItem(1, 0, 0);
  }
  return true;
}

}  // namespace

std::int32_t StepsOfGifDelay(int delayCs, int stepMs) {
  const int delay = std::max(delayCs, 5);
  return std::max(1, Round(delay * 10.0 / stepMs));
}

void TAnimatedScene::ImportAnimation(const std::string& fileName, int first, int count) {
  Failed = 0;
  CancelFlag = 0;
  TImportState state;
  try {
    const std::string extension = UpperCaseAscii(ExtractFileExt(fileName));
    bool imported = true;
    if (extension == ".GIF") {
      ImportGif(*this, fileName, first, count, state);
    } else if (extension == ".AVI") {
      imported = ImportAvi(*this, fileName, first, count, state);
    } else {
      throw Exception("Not an animation file");
    }
    if (!imported) {
      Failed = 1;
      return;
    }
    RequireRecordImageSize(state.width, state.height, 1);
    StepCount = state.nextStart - 1;
    Width = static_cast<std::int32_t>(state.width);
    Height = static_cast<std::int32_t>(state.height);
    SetBackground(false, bgmFillAndPicture, "", StartColor, FinishColor, ppNone, nullptr);
  } catch (const std::exception&) {
    Failed = 1;
    LoadErrorText = SImportFailed;
  }
}
