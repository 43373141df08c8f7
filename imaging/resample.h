// Scaling of bitmaps with a separable filter (a horizontal pass, then a
// vertical pass), by default the Lanczos window of radius 3. Pixels of a key
// colour can be kept as a plain stretch makes them, so that a transparent
// colour keeps its exact value after scaling.
#pragma once

#include "platform/Colors.h"
#include "platform/Geometry.h"

#include <memory>

class TBitmap;

// A filter: the weight of a source sample at a distance x (in source pixels).
using TResampleFilter = float (*)(float x);

// 1 for x = 0, else sin(pi x) / (pi x).
float SincValue(float x);
// The Lanczos window of radius 3: Sinc(|x|) * Sinc(|x| / 3) inside, 0 from 3 on.
float LanczosKernel3(float x);

// Replaces the contents of target (which keeps its size and becomes 24-bit)
// by source scaled with filter, whose half-width is support. Sources or
// targets of 3 pixels or less in either direction get the plain stretch.
// With keepKey, target pixels that the plain stretch made keyColor (low 24
// bits) keep that colour.
void ResampleBitmap(const TBitmap& source, TBitmap& target, TResampleFilter filter, float support, bool keepKey,
                    TColor keyColor);
// ResampleBitmap with LanczosKernel3 and support 3.
void ResampleBitmapDefault(const TBitmap& source, TBitmap& target, bool keepKey, TColor keyColor);

// Scales a series of frames of one size into targets of one size, each as
// ResampleBitmap (without a key) scales it, but works again only where a
// frame differs from the one before, as far as the filter reaches: the work
// between the passes and the scaled frame are kept from frame to frame.
class TSeriesResampler {
 public:
  explicit TSeriesResampler(TResampleFilter filter = LanczosKernel3, float support = 3.0f);
  ~TSeriesResampler();
  TSeriesResampler(const TSeriesResampler&) = delete;
  TSeriesResampler& operator=(const TSeriesResampler&) = delete;

  // Replaces the contents of target (which keeps its size and becomes 24-bit).
  void Resample(const TBitmap& source, TBitmap& target);
  // The source scaled to width x height (24-bit): a picture the resampler
  // keeps, in which only the blocks that changed are written again.
  const TBitmap& Scaled(const TBitmap& source, int width, int height);
  // The part of the picture the last Scaled wrote again: outside it the
  // picture is as the call before left it. All of it after a first call,
  // one at another size or one scaled whole; empty when nothing changed.
  TRect Rewritten() const { return rewritten_; }

 private:
  struct TState;
  void Start(const TBitmap& source, int targetWidth, int targetHeight);
  // The horizontal pass again where the source changed; false when nothing did.
  bool PassRowsAgain(const TBitmap& source, bool fresh);
  // The vertical pass again, into the rows of scaled, where a work row of a
  // target row's window changed; the part of scaled written again.
  TRect PassColumnsAgain(TBitmap& scaled);

  TResampleFilter filter_;
  float support_;
  std::unique_ptr<TState> state_;
  std::unique_ptr<TBitmap> scaled_;  // what Scaled gives
  TRect rewritten_;
};
