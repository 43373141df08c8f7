#pragma once
// Decodes a GIF with giflib, a reader we did not write, and composes its
// frames by the GIF89a rules, so exports are checked by what other viewers
// show rather than by our own reader.
#include "platform/Graphics.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// One composed frame: RGBA, alpha 0 where the canvas is still transparent.
struct GiflibFrame {
  int delayCs = 0;
  int disposal = 0;
  int left = 0, top = 0, width = 0, height = 0;  // the image's own rectangle
  int transparentIndex = -1;
  std::vector<std::uint8_t> rgba;  // canvas width x height x 4

  std::uint32_t PixelAt(int canvasWidth, int x, int y) const;  // 0xAARRGGBB
  bool TransparentAt(int canvasWidth, int x, int y) const { return (PixelAt(canvasWidth, x, y) >> 24) == 0; }
};

struct GiflibAnimation {
  int width = 0, height = 0;
  int loopCount = -1;  // -1: no loop block
  std::vector<GiflibFrame> frames;
  std::vector<std::string> comments;
};

// Throws std::runtime_error with giflib's message when the file is refused.
GiflibAnimation DecodeWithGiflib(const std::string& path);
GiflibAnimation DecodeWithGiflib(const std::vector<std::uint8_t>& bytes);

// How a viewer shows a rendered picture: pixels of the key shown opaque,
// other pixels shown transparent, and pixels more than 64 levels off where
// the same palette without reductions (plain) shows them within 64.
struct ViewedDifferences {
  int keyShown = 0, holes = 0, off = 0;
  bool operator==(const ViewedDifferences&) const = default;
};
inline void PrintTo(const ViewedDifferences& d, std::ostream* os) {
  *os << d.keyShown << " key pixels shown, " << d.holes << " transparent, " << d.off << " off";
}
ViewedDifferences CompareViewed(const TBitmap& rendered, const GiflibFrame& viewed, const GiflibFrame& plain,
                                std::optional<TColor> key);

// The frame giflib shows at each step of stepMs ms (index 0 unused): each image for round(delay / step)
// steps, at least one, a delay below 5 hundredths counting as 5.
std::vector<std::size_t> GiflibFrameAtEachStep(const GiflibAnimation& animation, int stepMs);

// The pixels of a rendered step transparent (of the key colour) where giflib's frame is not, the
// reverse, or of another colour.
int PixelsUnlikeGiflib(const TBitmap& shown, std::optional<TColor> key, const GiflibAnimation& animation,
                       const GiflibFrame& frame);

// The colour of a scene's transparent pixels, when it has any.
template <typename Scene>
std::optional<TColor> KeyOf(const Scene& scene) {
  return scene.TransparentBackground != 0 ? std::optional<TColor>(scene.TransparentColor) : std::nullopt;
}
