/*
 * Reads a GIF from bytes or a file through giflib's custom read callback, loads every image into
 * memory, and composes the images in order onto one RGBA canvas the size of the logical screen.
 * Each frame's disposal is applied only after the frame is captured, so it shapes what the next
 * image is drawn over. The composed frames, the loop count and the comments then feed the checks
 * below: CompareViewed and PixelsUnlikeGiflib measure a rendered bitmap against a composed frame,
 * and GiflibFrameAtEachStep maps timer steps to frame indexes. Failures from giflib surface as
 * std::runtime_error.
 */
#include "tests/support/GiflibFrames.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

// giflib's UserData for an in-memory read; position counts the bytes already handed over and never
// passes bytes->size().
struct ByteSource {
  const std::vector<std::uint8_t>* bytes;
  std::size_t position = 0;
};

// Copies at most length bytes from the current position, treating a negative length as 0, and
// returns how many it copied. For example, with 10 bytes left and length 256 it returns 10, and
// after that it returns 0.
int ReadFromBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<ByteSource*>(gif->UserData);
  const std::size_t left = source->bytes->size() - source->position;
  const std::size_t count = std::min<std::size_t>(left, static_cast<std::size_t>(std::max(length, 0)));
  std::memcpy(out, source->bytes->data() + source->position, count);
  source->position += count;
  return static_cast<int>(count);
}

// Deleter for unique_ptr, so the handle is closed on every exit, including a throw from DGifSlurp
// or Compose; the close error is ignored.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// Collects an image's comment blocks and its loop count. The application block is recognised by
// its 11-byte identifier, and the block after it carries sub-id 1 and a little-endian count: bytes
// 1, 0x10, 0x00 give 16. A later loop block overwrites an earlier one.
void ReadLoopAndComments(const SavedImage& image, GiflibAnimation& animation) {
  for (int i = 0; i < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = image.ExtensionBlocks[i];
    if (block.Function == COMMENT_EXT_FUNC_CODE) {
      animation.comments.emplace_back(reinterpret_cast<const char*>(block.Bytes), block.ByteCount);
    }
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && i + 1 < image.ExtensionBlockCount) {
      const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
      if (data.ByteCount >= 3 && data.Bytes[0] == 1) animation.loopCount = data.Bytes[1] | (data.Bytes[2] << 8);
    }
  }
}

// Clamps the frame rectangle to the canvas, so an image lying partly off-screen clears only its
// on-canvas part; cleared pixels become fully transparent, not the background colour.
void ClearRectangle(std::vector<std::uint8_t>& canvas, int canvasWidth, int canvasHeight, const GiflibFrame& frame) {
  for (int y = std::max(frame.top, 0); y < std::min(frame.top + frame.height, canvasHeight); ++y) {
    for (int x = std::max(frame.left, 0); x < std::min(frame.left + frame.width, canvasWidth); ++x) {
      std::memset(&canvas[(static_cast<std::size_t>(y) * canvasWidth + x) * 4], 0, 4);
    }
  }
}

// Draws one image onto the canvas: its opaque pixels replace, its transparent
// ones leave what is below.
void DrawImage(const GifFileType& gif, const SavedImage& image, int transparentIndex, std::vector<std::uint8_t>& canvas) {
  const GifImageDesc& desc = image.ImageDesc;
  // An image's local colour table takes precedence over the global one.
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif.SColorMap;
  if (!map) throw std::runtime_error("giflib: image without a colour table");
  for (int y = 0; y < desc.Height; ++y) {
    const int cy = desc.Top + y;
    if (cy < 0 || cy >= gif.SHeight) continue;
    for (int x = 0; x < desc.Width; ++x) {
      const int cx = desc.Left + x;
      if (cx < 0 || cx >= gif.SWidth) continue;
      // RasterBits is row-major in the image's own width, not the canvas width.
      const int index = image.RasterBits[static_cast<std::size_t>(y) * desc.Width + x];
      if (index == transparentIndex) continue;
      std::uint8_t* out = &canvas[(static_cast<std::size_t>(cy) * gif.SWidth + cx) * 4];
      // An index past the colour table is drawn opaque black instead of being read out of range.
      if (index < map->ColorCount) {
        out[0] = map->Colors[index].Red;
        out[1] = map->Colors[index].Green;
        out[2] = map->Colors[index].Blue;
      } else {
        out[0] = out[1] = out[2] = 0;
      }
      out[3] = 255;
    }
  }
}

// The canvas starts fully transparent (alpha 0) and carries over from frame to frame.
GiflibAnimation Compose(GifFileType& gif) {
  GiflibAnimation animation;
  animation.width = gif.SWidth;
  animation.height = gif.SHeight;
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(gif.SWidth) * gif.SHeight * 4, 0);
  for (int i = 0; i < gif.ImageCount; ++i) {
    const SavedImage& image = gif.SavedImages[i];
    ReadLoopAndComments(image, animation);
    GraphicsControlBlock control{};
    // These defaults describe an image that has no graphics control block.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(&gif, i, &control);
    GiflibFrame frame;
    frame.delayCs = control.DelayTime;
    frame.disposal = control.DisposalMode;
    frame.transparentIndex = control.TransparentColor;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    // Snapshot taken before drawing, for DISPOSE_PREVIOUS to restore.
    const std::vector<std::uint8_t> before = canvas;
    DrawImage(gif, image, control.TransparentColor, canvas);
    // The frame keeps the canvas as drawn, before disposal.
    frame.rgba = canvas;
    if (frame.disposal == DISPOSE_BACKGROUND) ClearRectangle(canvas, gif.SWidth, gif.SHeight, frame);
    if (frame.disposal == DISPOSE_PREVIOUS) canvas = before;
    animation.frames.push_back(std::move(frame));
  }
  // Extension blocks after the last image (a trailing comment or loop block).
  for (int i = 0; i < gif.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = gif.ExtensionBlocks[i];
    if (block.Function == COMMENT_EXT_FUNC_CODE) {
      animation.comments.emplace_back(reinterpret_cast<const char*>(block.Bytes), block.ByteCount);
    }
  }
  return animation;
}

// A null handle means the open failed; openError then holds giflib's code.
GiflibAnimation Slurp(GifFileType* opened, int openError) {
  if (!opened) throw std::runtime_error(std::string("giflib: ") + GifErrorString(openError));
  // Wrapped before slurping so that a failed slurp still closes the handle.
  std::unique_ptr<GifFileType, GifCloser> gif(opened);
  if (DGifSlurp(gif.get()) != GIF_OK) throw std::runtime_error(std::string("giflib: ") + GifErrorString(gif->Error));
  return Compose(*gif);
}

}  // namespace

// No bounds check: x and y must lie inside the canvas. Bytes 10, 20, 30, 255 give 0xFF0A141E.
std::uint32_t GiflibFrame::PixelAt(int canvasWidth, int x, int y) const {
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * canvasWidth + x) * 4];
  return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

// source lives on the stack, which is enough because Slurp reads everything before returning.
GiflibAnimation DecodeWithGiflib(const std::vector<std::uint8_t>& bytes) {
  ByteSource source{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadFromBytes, &error);
  return Slurp(gif, error);
}

GiflibAnimation DecodeWithGiflib(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("giflib: cannot open " + path);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeWithGiflib(bytes);
}

namespace {

// The largest absolute R, G or B difference; alpha is ignored.
int ChannelDifference(std::uint32_t argb, TColor color) {
  return std::max({std::abs(static_cast<int>((argb >> 16) & 0xFF) - GetRValue(color)),
                   std::abs(static_cast<int>((argb >> 8) & 0xFF) - GetGValue(color)),
                   std::abs(static_cast<int>(argb & 0xFF) - GetBValue(color))});
}

}  // namespace

// Iterates over the rendered bitmap's size and uses its width as the stride for both frames. Key
// pixels count only toward keyShown. A pixel counts as off only when viewed is more than 64 levels
// away while plain is within 64: a viewed 100 against a wanted 0, with plain at 30, counts as off.
ViewedDifferences CompareViewed(const TBitmap& rendered, const GiflibFrame& viewed, const GiflibFrame& plain,
                                std::optional<TColor> key) {
  ViewedDifferences d;
  const int width = rendered.Width();
  for (int y = 0; y < rendered.Height(); ++y)
    for (int x = 0; x < width; ++x) {
      const TColor wanted = rendered.Pixel(x, y);
      const std::uint32_t shown = viewed.PixelAt(width, x, y);
      const bool transparent = (shown >> 24) == 0;
      if (key && wanted == *key) {
        d.keyShown += transparent ? 0 : 1;
        continue;
      }
      d.holes += transparent ? 1 : 0;
      d.off += !transparent && ChannelDifference(shown, wanted) > 64 &&
               ChannelDifference(plain.PixelAt(width, x, y), wanted) <= 64;
    }
  return d;
}

// Entry 0 is a placeholder. A delay in centiseconds times 10 gives milliseconds, so a 2 cs delay
// is raised to 5, which is 50 ms. With a 20 ms step that is 2.5, which nearbyint in the default
// mode rounds to 2 steps.
std::vector<std::size_t> GiflibFrameAtEachStep(const GiflibAnimation& animation, int stepMs) {
  std::vector<std::size_t> frameAt{0};
  for (std::size_t i = 0; i < animation.frames.size(); ++i) {
    const double steps = std::nearbyint(std::max(animation.frames[i].delayCs, 5) * 10.0 / stepMs);
    frameAt.insert(frameAt.end(), static_cast<std::size_t>(std::max(1.0, steps)), i);
  }
  return frameAt;
}

// Counts pixels whose transparency disagrees, with key == ours false when there is no key, and
// pixels whose opaque colour differs at all. Iterates over the animation's size.
int PixelsUnlikeGiflib(const TBitmap& shown, std::optional<TColor> key, const GiflibAnimation& animation,
                       const GiflibFrame& frame) {
  int unlike = 0;
  for (int y = 0; y < animation.height; ++y)
    for (int x = 0; x < animation.width; ++x) {
      const TColor ours = shown.Pixel(x, y);
      const std::uint32_t theirs = frame.PixelAt(animation.width, x, y);
      const bool transparent = (theirs >> 24) == 0;
      unlike += (key == ours) != transparent ||
                (!transparent && ours != RGB((theirs >> 16) & 0xFF, (theirs >> 8) & 0xFF, theirs & 0xFF));
    }
  return unlike;
}
