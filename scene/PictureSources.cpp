// Picture files and kept sources: the GIF, JPEG and AVI pictures of frames
// and of the background, and the GIF animations and AVI clips that play
// inside a frame.
#include "imaging/AVIFileU.h"
#include "imaging/GifUnit.h"
#include "imaging/JpgImg.h"
#include "imaging/utils.h"
#include "platform/Messages.h"
#include "platform/Numeric.h"
#include "platform/SystemValues.h"
#include "platform/UiServices.h"
#include "scene/AnimationImport.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"
#include "scene/UndoRecorder.h"

// Defined here, where the full TGifFile and TAVIImage types are included, so that delete runs
// their destructors.
void TGifFileDeleter::operator()(TGifFile* gif) const { delete gif; }
void TAVIImageDeleter::operator()(TAVIImage* clip) const { delete clip; }

namespace {

// An integer with thousands separators, as the "###,###" format shows it
// (nothing for 0).
std::string FormatThousands(std::int64_t value) {
  // The commas are placed by counting digits from the right: 1234567 gives "1,234,567", since at i
  // = 1 there are 6 digits left and 6 % 3 is 0.
  if (value == 0) return "";
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

}  // namespace

// ---- Kept sources of a frame ------------------------------------------------------------

bool TFrame::HasSource() const { return SourceKept != 0; }

// Every loader calls this first, so a frame holds at most one kind of source at a time.
void TFrame::DropSource() {
  SourceKept = 0;
  KeptStream.Clear();
  gifSource_.reset();
  aviSource_.reset();
}

bool TFrame::PlaysKeptSource() const {
  if (SourceKept == 0) return false;
  // A GIF with one image is a still picture and does not play; any kept AVI clip counts as
  // playing.
  return (gifSource_ != nullptr && gifSource_->ImageCount() > 1) || aviSource_ != nullptr;
}

bool TFrame::TakeSourceWrap() {
  // A GIF source is asked first; only one of the two is expected, since DropSource clears both.
  if (gifSource_ != nullptr) return gifSource_->TakeLooped();
  if (aviSource_ != nullptr) return aviSource_->TakeLooped();
  return false;
}

void TFrame::RestartSourceAfterWrap() {
  // GIF images are numbered from 1 in this code, so the counter returns to the first image.
  if (gifSource_ != nullptr) gifSource_->SetFrameCounter(1);
  if (aviSource_ != nullptr) aviSource_->SetLooped(false);
}

void TFrame::ShowFirstClipFrame() {
  if (SourceKept == 0 || aviSource_ == nullptr) return;
  try {
    PrepareDisplayImageForDrawing();
    // If the draw throws, the looped flag is still cleared below.
    aviSource_->DrawFrame(aviSource_->FirstFrame(), DisplayImage);
  } catch (const std::exception&) {
    // The clip keeps showing what it showed.
  }
  aviSource_->SetLooped(false);
}

void TFrame::ReleaseImages() {
  ReleaseFrameImage(DisplayImage);
  ReleaseFrameImage(Picture);
  ReleaseFrameImage(Mask);
  shadowMask_.reset();
  scaledPicture_.reset();
  if (gifSource_ != nullptr) {
    // Sub-images are numbered 1 to ImageCount; those without pixel data are skipped.
    for (int i = 1; i <= gifSource_->ImageCount(); ++i) {
      TGifSubImage* image = gifSource_->GetSubImage(i);
      if (image == nullptr || image->Pixels() == nullptr) continue;
      if (TBitmap* bitmap = image->GetBitmap()) ReleaseFrameImage(*bitmap);
    }
  }
}

void TFrame::AdvanceSource(int n) {
  // ImageChanged is cleared first, so it reads 1 only when this call drew something. An n of -1
  // follows the timing; any other n draws that frame.
  ImageChanged = 0;
  if (SourceKept == 0) return;
  if (SourceKind == fskGif && gifSource_ != nullptr && gifSource_->ImageCount() > 1) {
    AdvanceGif(n);
  } else if (SourceKind == fskAvi && aviSource_ != nullptr) {
    AdvanceAvi(n);
  }
}

void TFrame::AdvanceGif(int n) {
  PrepareDisplayImageForDrawing();
  TGifFile& gif = *gifSource_;
  auto drawNext = [&] {
    gif.DrawNextFrame(DisplayImage);
    ImageChanged = 1;
  };
  try {
    if (n != -1) {
      gif.GetFrameBitmap(n, DisplayImage);
      ImageChanged = 1;
      return;
    }
    const TGifSubImage* last = gif.GetSubImage(gif.LastComposedFrame());
    int delay = last != nullptr ? last->GetDelay() : 0;
    // GIF delays are in hundredths of a second, and values below 5 are raised to 5, which is at
    // most 20 images a second.
    if (delay < 5) delay = 5;
    const TAnimatedScene* scene = Scene();
    const int interval = scene != nullptr ? const_cast<TAnimatedScene*>(scene)->Timer().Interval() : 0;
    if (interval <= 0) {
      drawNext();
      return;
    }
    // GIF images per scene step.
    const double rate = (100.0 / delay) / (1000.0 / interval);
    // For example a delay of 10 gives 10 images a second; with a 50 ms interval there are 20 steps
    // a second, so the rate is 0.5 and an image is drawn on every Round(2) = 2nd step. A rate
    // above 1 still draws only one image per step.
    if (rate > 1) {
      drawNext();
    } else if (rate > 0) {
      SubFrameCounter = SubFrameCounter + 1;
      if (SubFrameCounter >= Round(1 / rate)) {
        drawNext();
        SubFrameCounter = 0;
      }
    } else {
      drawNext();
    }
  } catch (const std::exception&) {
    // A failed draw releases the display image.
    ReleaseFrameImage(DisplayImage);
  }
}

void TFrame::AdvanceAvi(int n) {
  PrepareDisplayImageForDrawing();
  TAVIImage& clip = *aviSource_;
  clip.SetLooped(false);
  try {
    if (n != -1) {
      clip.DrawFrame(n, DisplayImage);
      ImageChanged = 1;
      clip.SetLooped(false);
    } else if (clip.FrameRate() > 0) {
      // The tick count wraps every 49.7 days; the unsigned difference does not mind.
      const std::uint32_t elapsed = System().TickCount() - clip.StartTick();
      const std::int32_t first = clip.FirstFrame();
      // The frame due is the first plus the elapsed time over the time per frame: 1000 ms at 25
      // frames a second, 40 ms each, gives first + 25.
      const std::int32_t p = first + Round(elapsed / (1000.0 / clip.FrameRate()));
      if (p == clip.CurrentFrame()) {
        // The frame due now is the one shown.
      } else if (p <= first) {
        clip.NextFrame(DisplayImage);
        ImageChanged = 1;
      } else if (p < first + clip.FrameCount()) {
        clip.DrawFrame(p, DisplayImage);
        ImageChanged = 1;
      } else if (clip.CurrentFrame() == first) {
        clip.DrawFrame(first, DisplayImage);
      } else {
        // Past the end: the sprite moves on, or a lone frame starts the clip again.
        clip.SetLooped(true);
        // A sprite with one frame restarts the clip itself, because there is no other frame for it
        // to move on to.
        if (sprite_ != nullptr && sprite_->FrameCount() <= 1) {
          clip.DrawFrame(first, DisplayImage);
          ImageChanged = 1;
        }
      }
    } else {
      clip.NextFrame(DisplayImage);
      ImageChanged = 1;
    }
  } catch (const std::exception&) {
    // The clip keeps showing what it showed.
  }
  DisplayImage.SetPixelFormat(pf24bit);
  ReleaseFrameImage(DisplayImage);
}

void TFrame::LoadJpegSource(TJPEGImage& jpeg, bool transparent, TColor color) {
  DropSource();
  try {
    const std::vector<std::uint8_t>& bytes = jpeg.JPEGBytes();
    // The compressed bytes are kept alongside the decoded picture; a failure at any point clears
    // both the stream and the flag.
    KeptStream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    Picture.Assign(&jpeg.Bitmap());
    SetPicture(Picture, transparent, color, -1, -1);
    SourceKind = fskJpeg;
    SourceKept = 1;
  } catch (const std::exception&) {
    KeptStream.Clear();
    SourceKept = 0;
  }
}

void TFrame::LoadGifSource(TGifFilePtr gif, bool transparent, TColor color) {
  DropSource();
  try {
    // Ownership moves into the frame only after the first image has been drawn and set; if that
    // throws, the GIF is destroyed with the parameter.
    gif->GetFrameBitmap(1, Picture);
    SetPicture(Picture, transparent, color, -1, -1);
    gifSource_ = std::move(gif);
    SourceKind = fskGif;
    SourceKept = 1;
  } catch (const std::exception&) {
    DropSource();
  }
}

void TFrame::LoadAviSource(TAVIImagePtr clip, bool transparent, TColor color) {
  DropSource();
  try {
    clip->DrawFrame(clip->FirstFrame(), Picture);
    SetPicture(Picture, transparent, color, -1, -1);
    aviSource_ = std::move(clip);
    SourceKind = fskAvi;
    SourceKept = 1;
  } catch (const std::exception&) {
    DropSource();
  }
}

void TFrame::CopySourceFrom(const TFrame& other) {
  try {
    // JPEG bytes are copied as they are, while GIF and AVI sources go through a save and load
    // round trip, so each frame owns a separate decoder.
    if (other.SourceKind == fskJpeg) {
      const std::vector<std::uint8_t>& bytes = other.KeptStream.Bytes();
      KeptStream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
      SourceKept = 1;
    } else if (other.SourceKind == fskGif && other.gifSource_ != nullptr) {
      TMemoryStream buffer;
      other.gifSource_->SaveToStream(buffer);
      buffer.SetPosition(0);
      TGifFilePtr gif(new TGifFile());
      gif->LoadFromStream(buffer);
      gifSource_ = std::move(gif);
      SourceKept = 1;
    }
    else if (other.SourceKind == fskAvi && other.aviSource_ != nullptr) {
      TMemoryStream buffer;
      other.aviSource_->SaveToStream(buffer);
      buffer.SetPosition(0);
      TAVIImagePtr clip(new TAVIImage());
      clip->LoadFromStream(buffer);
      aviSource_ = std::move(clip);
      SourceKept = 1;
    }
  } catch (const std::exception&) {
    // The copy shows its picture without the source.
    DropSource();
  }
}

// ---- Picture files of a sprite ---------------------------------------------------------------

int TSprite::AddGifFile(const std::string& fileName, bool /*transparent*/, TColor /*color*/, int first, int count,
                        bool keepSource) {
  // The transparent and color parameters go unused; with keepSource the whole file stays in one
  // frame using the first image's transparency, otherwise images first to last become separate
  // composed frames.
  RecordSpriteUndo("Add .GIF Frame", uokSpriteInPlace, false, 0);
  TGifFilePtr gif(new TGifFile());
  gif->LoadFromFile(fileName);
  if (gif->ImageCount() == 0) return -1;
  if (keepSource) {
    const TGifSubImage* image = gif->GetSubImage(1);
    const bool imageTransparent = image->Transparent();
    const TColor imageColor = image->GetTransparentColor();
    const int index = AppendFrame();
    TFrame& frame = Frame(index);
    frame.LoadGifSource(std::move(gif), imageTransparent, imageColor);
    frame.Kind = fkPicture;
    frame.SetFileName(fileName);
    return index;
  }
  if (first < 1) first = 1;
  const int imageCount = gif->ImageCount();
  if (first > imageCount) return -1;
  // Image numbers start at 1 and a count below 1 means up to the end: first 3 with count 4 of 10
  // images gives 3 to 6, and count 20 stops at 10; the sum is taken in 64 bits.
  const int last = count < 1 ? imageCount : std::min<std::int64_t>(static_cast<std::int64_t>(first) + count - 1,
                                                                    imageCount);
  const HWND notify = scene_ != nullptr ? scene_->NotifyWindow : 0;
  const int interval = scene_ != nullptr ? scene_->Timer().Interval() : 0;
  SendMessage(notify, WM_LOADPROGRESS, 0, 1);
  int result = -1;
  TBitmap composed;
  for (int i = first; i <= last; ++i) {
    if (CancelFlag != 0) break;
    const TGifSubImage& image = *gif->GetSubImage(i);
    // The extensions after the last image (a comment, a loop block) are no frame.
    if (image.Pixels() != nullptr) result = AddComposedGifFrame(*gif, i, composed, fileName, interval);
    // Progress is sent as 0 of 1, then image i of last, then 1 of 1; a cancel leaves the frames
    // added so far, and the result is the index of the last frame added, or -1.
    SendMessage(notify, WM_LOADPROGRESS, static_cast<WPARAM>(i), last);
  }
  SendMessage(notify, WM_LOADPROGRESS, 1, 1);
  return result;
}

// Image i composed as the animation shows it, transparent exactly where
// nothing of the animation is drawn: each frame gets a transparent colour
// of its own that none of its visible pixels has.
int TSprite::AddComposedGifFrame(TGifFile& gif, int i, TBitmap& composed, const std::string& fileName,
                                 int interval) {
  // An empty optional means the image has no holes, so the frame gets no transparent colour.
  const std::optional<TColor> holeColor = gif.GetFrameBitmapWithHoles(i, composed);
  if (composed.Empty()) throw EGifException("The GIF file holds no image");
  const int index = AppendFrame();
  TFrame& frame = Frame(index);
  frame.SetPicture(composed, holeColor.has_value(), holeColor.value_or(kNoTransparentColor), -1, -1);
  frame.Kind = fkPicture;
  frame.SetFileName(fileName);
  // The frame duration is the GIF delay turned into scene steps at the timer interval.
  if (interval != 0) frame.StoreDuration(StepsOfGifDelay(gif.GetSubImage(i)->GetDelay(), interval));
  return index;
}

int TSprite::AddJpegFile(const std::string& fileName, bool transparent, TColor color) {
  RecordSpriteUndo("Add .JPG Image", uokSpriteInPlace, false, 0);
  TJPEGImage jpeg;
  jpeg.SetFileName(fileName);
  // The frame is appended before the load, and LoadJpegSource catches its own failures, so a
  // failed load there leaves the frame in place without a kept source.
  const int index = AppendFrame();
  TFrame& frame = Frame(index);
  frame.LoadJpegSource(jpeg, transparent, color);
  frame.Kind = fkPicture;
  frame.SetFileName(fileName);
  return index;
}

int TSprite::AddAviFile(const std::string& fileName, bool transparent, TColor color, int first, int count,
                        bool keepSource) {
  RecordSpriteUndo("Add .AVI Frame", uokSpriteInPlace, false, 0);
  if (keepSource) {
    TAVIImagePtr clip(new TAVIImage());
    if (!clip->OpenFile(fileName)) return -1;
    // A clip that cannot show its frames is refused, never kept blank.
    clip->GetFrameBitmap(clip->FirstFrame());
    // Only a clip that opens and draws its first frame is given a frame; otherwise nothing is
    // appended.
    if (clip->ErrorFlag()) return -1;
    const int index = AppendFrame();
    TFrame& frame = Frame(index);
    frame.LoadAviSource(std::move(clip), transparent, color);
    frame.Kind = fkPicture;
    frame.SetFileName(fileName);
    return index;
  }
  TAVIObject avi;
  const PAVIFILE file = avi.OpenAVIFile(fileName);
  const PAVISTREAM stream = avi.OpenVideoStream(file);
  int result = -1;
  if (stream != 0) {
    // A first or count of -1 means 1; the video stream is closed before the file.
    if (first == -1) first = 1;
    if (count == -1) count = 1;
    result = AddAviFrames(avi, fileName, transparent, color, first, count);
    avi.CloseVideoStream(stream);
  }
  avi.CloseAVIFile(file);
  return result;
}

int TSprite::AddAviFrames(TAVIObject& avi, const std::string& fileName, bool transparent, TColor color, int first,
                          int count) {
  // The count is replaced by what FramesFrom returns, and a result below 1 means there is nothing
  // to load.
  count = avi.FramesFrom(first, count);
  if (count < 1) return -1;
  // A clip whose frames cannot be read is refused, never taken as blank frames.
  avi.SetErrorFlag(false);
  // The error flag is cleared first, so only a failure of this sample read is seen.
  std::unique_ptr<TBitmap> sample = avi.GetFrameBitmap(first);
  if (avi.ErrorFlag()) return -1;
  // The memory all frames take, against the machine's memory.
  const double needed = ImportedFramesBytes(*sample, count);
  // The estimate is shown in MB, rounded, with separators: 1.5e9 bytes gives 1431 and prints as
  // "1,431"; No is the default button, and any answer but Yes returns -1.
  if (needed > static_cast<double>(System().PhysicalMemory())) {
    const std::string text = "Unsufficient memory to load AVI file. You need at least " +
                             FormatThousands(Round64(needed / (1024.0 * 1024.0))) +
                             " MB of RAM to load whole file.\rPlease try to load the file partially or add some "
                             "physical memory into your computer.\rDo you want to proceed anyway?";
    const HWND owner = scene_ != nullptr ? scene_->OwnerWindow : 0;
    if (Ui().MessageBox(owner, text, "Warning", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return -1;
  }
  const HWND notify = scene_ != nullptr ? scene_->NotifyWindow : 0;
  const int interval = scene_ != nullptr ? scene_->Timer().Interval() : 0;
  const int last = first + count - 1;
  SendMessage(notify, WM_LOADPROGRESS, 0, 1);
  int result = -1;
  for (int i = first; i <= last; ++i) {
    if (CancelFlag != 0) break;
    std::unique_ptr<TBitmap> picture = avi.GetFrameBitmap(i);
    if (avi.ErrorFlag()) {
      // The frames taken so far stay; the file counts as not read.
      result = -1;
      // Frames appended before the failure stay in the sprite.
      break;
    }
    result = AppendFrame();
    TFrame& frame = Frame(result);
    frame.SetPicture(*picture, transparent, color, -1, -1);
    frame.SetFileName(fileName);
    frame.Kind = fkPicture;
    // Steps per frame are 1000 ms over the interval over the frame rate: a 40 ms interval at 25
    // frames a second gives 1, and a 20 ms interval gives 2.
    if (interval != 0 && avi.FrameRate() != 0) frame.StoreDuration(Round(1000.0 / interval / avi.FrameRate()));
    SendMessage(notify, WM_LOADPROGRESS, static_cast<WPARAM>(i), last);
  }
  SendMessage(notify, WM_LOADPROGRESS, 1, 1);
  return result;
}

// ---- Background picture ------------------------------------------------------------------------

void TAnimatedScene::LoadBackgroundPicture(const std::string& fileName) {
  try {
    // The extension is compared in upper case, so ".gif" and ".Gif" match as well; a file of any
    // other type changes nothing.
    const std::string extension = UpperCaseAscii(ExtractFileExt(fileName));
    if (extension == ".BMP") {
      BackgroundPicture.LoadFromFile(fileName);
    } else if (extension == ".GIF") {
      TGifFile gif;
      gif.LoadFromFile(fileName);
      // The first sub-image that has both pixels and a bitmap becomes the background.
      for (int i = 1; i <= gif.ImageCount(); ++i) {
        TGifSubImage* image = gif.GetSubImage(i);
        if (image->Pixels() == nullptr) continue;
        if (TBitmap* bitmap = image->GetBitmap()) {
          BackgroundPicture.Assign(bitmap);
          break;
        }
      }
    } else if (IsJpegFileName(fileName)) {
      TJPEGImage jpeg;
      jpeg.SetFileName(fileName);
      BackgroundPicture.Assign(&jpeg.Bitmap());
    }
    else if (extension == ".AVI") {
      TAVIObject avi;
      const PAVIFILE file = avi.OpenAVIFile(fileName);
      const PAVISTREAM stream = avi.OpenVideoStream(file);
      if (stream != 0) {
        // The background takes frame 0 of the video stream.
        std::unique_ptr<TBitmap> frame = avi.GetFrameBitmap(0);
        BackgroundPicture.Assign(frame.get());
        avi.CloseVideoStream(stream);
      }
      avi.CloseAVIFile(file);
    }
  } catch (const std::exception&) {
    // The background keeps its previous picture.
  }
}
