// Frames and palettes shared by the palette tests.
#pragma once

#include "imaging/CreatePaletteU.h"
#include "imaging/MinGDIBitmapU.h"
#include "imaging/utils.h"
#include "tests/imaging/PictureHelpers.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace palette_tests {

inline TSetOfBitmapsItem& AddFrame(TSetOfBitmaps& frames, int width, int height, const std::function<TColor(int, int)>& color) {
  frames.push_back(std::make_unique<TSetOfBitmapsItem>());
  MakePattern(*frames.back()->Bitmap, width, height, color);
  return *frames.back();
}

inline TPaletteEntry E(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 0};
}

// The colours of the entries at the indices.
template <typename Entries>
std::vector<TColor> At(const Entries& entries, std::initializer_list<int> indices) {
  std::vector<TColor> colours;
  for (int i : indices) colours.push_back(ColorOf(entries[static_cast<std::size_t>(i)]));
  return colours;
}

struct CancelGuard {
  ~CancelGuard() { CancelFlag = 0; }
};

// Varied frames: gradients, noise, flat areas, some transparent, one of
// another size; seed chooses them.
inline void AddVariedFrames(TSetOfBitmaps& frames, unsigned seed) {
  std::mt19937 random(seed);
  for (int f = 0; f < 5; ++f) {
    const int w = f == 3 ? 7 : 30, h = f == 3 ? 5 : 20;
    const int shift = static_cast<int>(random() % 50);
    TSetOfBitmapsItem& item = AddFrame(frames, w, h, [&](int x, int y) {
      if (x < 4) return RGB(1, 2, 3);
      if (y < 5) return RGB(static_cast<std::uint8_t>(x * 8 + shift), static_cast<std::uint8_t>(y * 40), 200);
      return RGB(static_cast<std::uint8_t>(random() % 256), static_cast<std::uint8_t>(random() % 8),
                 static_cast<std::uint8_t>(random() % 256));
    });
    if (f % 2 == 1) {
      item.Transparent = 1;
      item.Bitmap->SetTransparentColor(RGB(1, 2, 3));
    }
    item.Delay = 10 + f;
  }
}

inline std::string PixelsAndPalette(const TBitmap& b) {
  std::string s = std::to_string(b.Width()) + "x" + std::to_string(b.Height()) + ":" + std::to_string(b.PixelFormat());
  for (const TPaletteEntry& e : b.Palette().Entries()) s += "," + std::to_string(ColorOf(e));
  for (int y = 0; y < b.Height(); ++y)
    s.append(reinterpret_cast<const char*>(b.ScanLine(y)), static_cast<std::size_t>(b.RowBytes()));
  return s;
}

// A palette of n distinct colours (blue counts the entries), with two
// entries only one level apart: the entry a full palette gives up for a key.
inline TMaxLogPalette DistinctPalette(int n) {
  TMaxLogPalette p = GrayscalePalette();
  p.palNumEntries = static_cast<std::uint16_t>(n);
  for (int i = 0; i < n; ++i) p.palPalEntry[static_cast<std::size_t>(i)] = E((i * 37) % 256, (i * 91) % 256, i);
  p.palPalEntry[101] = E(p.palPalEntry[100].peRed, p.palPalEntry[100].peGreen, 101);
  p.palPalEntry[100].peBlue = 100;
  return p;
}

}  // namespace palette_tests
