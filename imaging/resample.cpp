#include "imaging/resample.h"

#include "imaging/kernels/Resampling.h"

#include "platform/Graphics.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>


float SincValue(float x) {
  if (x == 0.0f) return 1.0f;
  const float px = std::numbers::pi_v<float> * x;
  return std::sin(px) / px;
}

float LanczosKernel3(float x) {
  const float ax = std::fabs(x);
  if (ax < 3.0f) return SincValue(ax) * SincValue(ax / 3.0f);
  return 0.0f;
}

namespace {

// A window wider than this many source pixels on each side adds nothing but
// time: beyond the image every index folds back onto the edge pixels.
constexpr float kMaxSupport = 4096.0f;

// Weights are 16-bit fixed-point numbers with this many fraction bits at
// most: 1.0 is 16384, and a Lanczos window's weights (whose magnitudes add
// up to about 1.3) stay below 32768, so two of them fit one 32-bit word for
// the multiply-add of two taps at once.
constexpr int kMaxWeightBits = 14;
constexpr int kWeightLimit = 32767;

// Folds a source index into 0 .. n - 1: reflected at the edges (-j before
// the start, 2n - 1 - j past the end) and then clamped, so that windows wider
// than the image still land on real pixels.
int SourceIndex(std::int64_t j, int n) {
  if (j < 0) j = -j;
  if (j >= n) j = 2 * static_cast<std::int64_t>(n) - 1 - j;
  return static_cast<int>(std::clamp<std::int64_t>(j, 0, n - 1));
}

// The window of one target position in float: the weight of the unfolded
// source indices first, first + 1, ..., normalised to add up to one.
struct FloatWindow {
  std::int64_t first = 0;
  std::vector<float> weights;
};

std::vector<FloatWindow> ComputeFloatWindows(int targetSize, int sourceSize, TResampleFilter filter, float support) {
  // The plain stretch handles sizes of 3 and less, so sourceSize - 1 > 0 here;
  // the single-pixel rule is kept for completeness.
  const float scale = sourceSize == 1 ? static_cast<float>(targetSize) / static_cast<float>(sourceSize)
                                      : static_cast<float>(targetSize - 1) / static_cast<float>(sourceSize - 1);
  const bool enlarging = scale >= 1.0f;
  const float width = enlarging ? support : support / scale;
  const float factor = enlarging ? 1.0f : 1.0f / scale;

  std::vector<FloatWindow> windows(static_cast<std::size_t>(targetSize));
  for (int i = 0; i < targetSize; ++i) {
    FloatWindow& window = windows[static_cast<std::size_t>(i)];
    const float centre = static_cast<float>(i) / scale;
    window.first = static_cast<std::int64_t>(std::floor(centre - width));
    const auto last = static_cast<std::int64_t>(std::ceil(centre + width));
    float sum = 0.0f;
    for (std::int64_t j = window.first; j <= last; ++j) {
      const float distance = centre - static_cast<float>(j);
      float w = enlarging ? filter(distance) : filter(distance / factor) / factor;
      if (!std::isfinite(w)) w = 0.0f;  // a filter's poles add nothing
      window.weights.push_back(w);
      sum += w;
    }
    // Weights that add up to one keep flat areas at exactly their colour.
    if (sum != 0.0f)
      for (float& w : window.weights) w /= sum;
  }
  return windows;
}

// The fixed-point weights of every target position along one axis, computed
// once: position i reads the unfolded source indices first[i], first[i] + 1,
// ..., weighted in pairs: pairs[pairBegin[i] + m] holds the weights of taps
// 2m (low half) and 2m + 1 (high half); an odd window ends with a zero weight.
struct AxisWeights {
  int bits = 0;
  std::vector<std::int64_t> first;
  std::vector<std::int32_t> pairBegin;  // one more than there are positions
  std::vector<std::int32_t> pairs;
  std::int64_t lowest = 0, highest = 0;  // the unfolded indices any pair reads

  // Positions i and i + 1 side by side, for the 256-bit horizontal pass:
  // max(PairCount(i), PairCount(i + 1)) entries from sideBySideBegin[i] on,
  // each 8 words, the pair of i in the first four and the pair of i + 1 in
  // the last four (zero past a position's own pairs). Empty when not built.
  std::vector<std::int32_t> sideBySideBegin;  // one more than there are positions less one
  std::vector<std::int32_t> sideBySide;

  int PairCount(int i) const { return pairBegin[i + 1] - pairBegin[i]; }
};

// Windows of more pairs than this are not laid side by side: the table
// would grow with them for little gain.
constexpr int kMostSideBySidePairs = 12;

// Builds the side-by-side table of an axis; highest grows to what the
// zero-weighted pairs of the shorter window of two read.
void BuildSideBySide(AxisWeights& axis) {
  const int positions = static_cast<int>(axis.first.size());
  axis.sideBySideBegin.assign(1, 0);
  axis.sideBySide.clear();
  for (int i = 0; i + 1 < positions; ++i) {
    const int own = axis.PairCount(i), next = axis.PairCount(i + 1), count = std::max(own, next);
    if (count > kMostSideBySidePairs) {
      axis.sideBySideBegin.clear();
      axis.sideBySide.clear();
      return;
    }
    for (int m = 0; m < count; ++m) {
      const std::int32_t a = m < own ? axis.pairs[axis.pairBegin[i] + m] : 0;
      const std::int32_t b = m < next ? axis.pairs[axis.pairBegin[i + 1] + m] : 0;
      axis.sideBySide.insert(axis.sideBySide.end(), {a, a, a, a, b, b, b, b});
    }
    axis.sideBySideBegin.push_back(axis.sideBySideBegin.back() + count);
    axis.highest = std::max({axis.highest, axis.first[i] + 2 * count - 1, axis.first[i + 1] + 2 * count - 1});
  }
}

// The most fraction bits (up to kMaxWeightBits) that keep every position's
// summed weight magnitudes within a 16-bit weight.
int WeightBits(const std::vector<FloatWindow>& windows) {
  float largest = 0.0f;
  for (const FloatWindow& window : windows) {
    float magnitude = 0.0f;
    for (float w : window.weights) magnitude += std::fabs(w);
    largest = std::max(largest, magnitude);
  }
  int bits = kMaxWeightBits;
  while (bits > 0 && largest * static_cast<float>(1 << bits) > kWeightLimit) --bits;
  return bits;
}

// Rounds a window's weights to fixed point so that they add up to exactly what
// the float weights add up to (one, or zero for a filter that cancels out).
std::vector<std::int32_t> QuantiseWindow(const std::vector<float>& weights, int bits) {
  const float unit = static_cast<float>(1 << bits);
  float magnitude = 0.0f, sum = 0.0f;
  for (float w : weights) magnitude += std::fabs(w), sum += w;
  // Only a filter whose weights nearly cancel each other needs this: shrink
  // them so that no sum of weighted bytes can overflow.
  const float shrink = magnitude * unit > kWeightLimit ? kWeightLimit / (magnitude * unit) : 1.0f;
  std::vector<std::int32_t> q(weights.size());
  std::int64_t total = 0;
  std::size_t largest = 0;
  for (std::size_t k = 0; k < weights.size(); ++k) {
    q[k] = static_cast<std::int32_t>(std::lrint(weights[k] * unit * shrink));
    total += q[k];
    if (std::fabs(weights[k]) > std::fabs(weights[largest])) largest = k;
  }
  if (!q.empty()) {
    const std::int64_t wanted = std::lrint(sum * unit * shrink);
    q[largest] = static_cast<std::int32_t>(std::clamp<std::int64_t>(q[largest] + wanted - total, -kWeightLimit, kWeightLimit));
  }
  return q;
}

std::int32_t WeightPair(std::int32_t low, std::int32_t high) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16) |
                                   static_cast<std::uint16_t>(low));
}

AxisWeights ComputeAxisWeights(int targetSize, int sourceSize, TResampleFilter filter, float support) {
  const std::vector<FloatWindow> windows = ComputeFloatWindows(targetSize, sourceSize, filter, support);
  AxisWeights axis;
  axis.bits = WeightBits(windows);
  axis.first.reserve(static_cast<std::size_t>(targetSize));
  axis.pairBegin.reserve(static_cast<std::size_t>(targetSize) + 1);
  axis.lowest = INT64_MAX;
  axis.highest = INT64_MIN;
  for (const FloatWindow& window : windows) {
    std::vector<std::int32_t> q = QuantiseWindow(window.weights, axis.bits);
    // Taps whose weight rounds to zero at the window's ends cost time only.
    std::size_t begin = 0, end = q.size();
    while (begin < end && q[begin] == 0) ++begin;
    while (end > begin && q[end - 1] == 0) --end;
    if (begin == end) begin = 0, end = std::min<std::size_t>(1, q.size());  // keep one tap to read
    const std::int64_t first = window.first + static_cast<std::int64_t>(begin);
    axis.first.push_back(first);
    axis.pairBegin.push_back(static_cast<std::int32_t>(axis.pairs.size()));
    for (std::size_t k = begin; k < end; k += 2)
      axis.pairs.push_back(WeightPair(q[k], k + 1 < end ? q[k + 1] : 0));
    const auto pairCount = static_cast<std::int64_t>(axis.pairs.size()) - axis.pairBegin.back();
    axis.lowest = std::min(axis.lowest, first);
    axis.highest = std::max(axis.highest, first + 2 * pairCount - 1);
  }
  axis.pairBegin.push_back(static_cast<std::int32_t>(axis.pairs.size()));
  return axis;
}

// ---- The horizontal pass -----------------------------------------------------------------------------

// A source row laid out so that every window of the axis reads contiguous
// pixels: pixel t of the padded row is source pixel SourceIndex(lowest + t).
class PaddedRow {
 public:
  PaddedRow(const AxisWeights& columns, int sourceWidth)
      : lowest_(columns.lowest), width_(sourceWidth),
        // Slack for the loads past the last pixels: 8 bytes for 6, or 16 for 12.
        bytes_(3 * static_cast<std::size_t>(columns.highest - columns.lowest + 1) + 8) {}

  const std::uint8_t* Fill(const std::uint8_t* sourceRow) {
    const std::int64_t count = static_cast<std::int64_t>(bytes_.size() - 8) / 3;
    std::int64_t t = 0;
    // Before the start, the whole row and past the end: only the two ends fold.
    for (; t < count && lowest_ + t < 0; ++t) CopyPixel(sourceRow, t);
    const std::int64_t inside = std::min<std::int64_t>(count, width_ - lowest_);
    if (inside > t) {
      std::memcpy(&bytes_[3 * t], sourceRow + 3 * (lowest_ + t), static_cast<std::size_t>(3 * (inside - t)));
      t = inside;
    }
    for (; t < count; ++t) CopyPixel(sourceRow, t);
    return bytes_.data();
  }

 private:
  void CopyPixel(const std::uint8_t* sourceRow, std::int64_t t) {
    std::memcpy(&bytes_[3 * t], sourceRow + 3 * static_cast<std::int64_t>(SourceIndex(lowest_ + t, width_)), 3);
  }

  std::int64_t lowest_;
  int width_;
  std::vector<std::uint8_t> bytes_;
};

// The work image between the passes keeps kernels::kWorkBits fraction bits
// per channel (in 16-bit words, clamped to 0 .. 255 like a byte). Rounded to
// whole bytes, the few work pixels that fixed-point and float sums round
// apart add up along a column, and a result could land 2 levels from a float
// resampler's; with the fraction kept it stays within 1 level.

// The weights of an axis as the kernels read them.
kernels::TAxisTaps TapsOf(const AxisWeights& axis) {
  kernels::TAxisTaps taps;
  taps.bits = axis.bits;
  taps.first = axis.first.data();
  taps.lowest = axis.lowest;
  taps.pairBegin = axis.pairBegin.data();
  taps.pairs = axis.pairs.data();
  if (!axis.sideBySide.empty()) {
    taps.sideBySideBegin = axis.sideBySideBegin.data();
    taps.sideBySide = axis.sideBySide.data();
  }
  return taps;
}

// The horizontal pass reads the side-by-side table where the kernels in use gain by it.
void PrepareColumns(AxisWeights& columns) {
  if (kernels::ResamplingKernels().readsSideBySide) BuildSideBySide(columns);
}

void ResampleRow(const std::uint8_t* padded, const AxisWeights& columns, int xBegin, int xEnd, std::int16_t* out) {
  kernels::ResamplingKernels().ResampleRow(padded, TapsOf(columns), xBegin, xEnd, out);
}

// One target row from the work rows of its window, over `count` channels (a
// multiple of 16; the work rows and out have that many).
void ResampleColumns(const std::int16_t* const* lines, const std::int32_t* w, int pairCount, int bits,
                     std::size_t count, std::uint8_t* out) {
  kernels::ResamplingKernels().ResampleColumns(lines, w, pairCount, bits, 0, count, out);
}

}  // namespace

namespace {

// Where the plain stretch over the target would take each target pixel from:
// nearest neighbour through pixel centres, as StretchDraw samples.
std::vector<int> StretchSamples(int targetSize, int sourceSize) {
  std::vector<int> samples(static_cast<std::size_t>(targetSize));
  for (int k = 0; k < targetSize; ++k)
    samples[k] = static_cast<int>(((2 * std::int64_t{k} + 1) * sourceSize) / (2 * std::int64_t{targetSize}));
  return samples;
}

// Pixels of the key colour in the plain stretch of the source keep that
// colour in the target: the stretch is never drawn, only its samples read.
class KeyKeeper {
 public:
  KeyKeeper(const TBitmap& source, int targetWidth, int targetHeight, TColor key)
      : source_(source), columns_(StretchSamples(targetWidth, source.Width())),
        rows_(StretchSamples(targetHeight, source.Height())),
        key_{GetBValue(key), GetGValue(key), GetRValue(key)},
        rowHasKey_(static_cast<std::size_t>(source.Height())) {
    for (int y = 0; y < source.Height(); ++y) {
      const std::uint8_t* row = source.ScanLine(y);
      for (int x = 0; x < source.Width() && !rowHasKey_[y]; ++x) rowHasKey_[y] = IsKey(row + 3 * x);
    }
  }

  void Apply(int targetY, std::uint8_t* out) const {
    const int sourceY = rows_[targetY];
    if (!rowHasKey_[sourceY]) return;
    const std::uint8_t* row = source_.ScanLine(sourceY);
    for (std::size_t x = 0; x < columns_.size(); ++x)
      if (IsKey(row + 3 * columns_[x])) std::memcpy(out + 3 * x, key_, 3);
  }

 private:
  bool IsKey(const std::uint8_t* p) const { return p[0] == key_[0] && p[1] == key_[1] && p[2] == key_[2]; }

  const TBitmap& source_;
  std::vector<int> columns_, rows_;
  std::uint8_t key_[3];
  std::vector<std::uint8_t> rowHasKey_;
};

std::size_t RoundUpTo16(std::size_t n) { return (n + 15) / 16 * 16; }

void ResampleWithWeights(const TBitmap& source, TBitmap& target, const AxisWeights& columns, const AxisWeights& rows,
                         const KeyKeeper* keeper) {
  const int sourceHeight = source.Height();
  const int targetWidth = target.Width(), targetHeight = target.Height();
  const std::size_t channels = 3 * static_cast<std::size_t>(targetWidth);
  // Work rows padded to whole blocks of 16 channels, with slack for the 4-word stores.
  const std::size_t stride = RoundUpTo16(channels + 1);

  // Horizontal pass into a work image of target width x source height.
  std::vector<std::int16_t> work(stride * static_cast<std::size_t>(sourceHeight));
  PaddedRow padded(columns, source.Width());
  for (int y = 0; y < sourceHeight; ++y)
    ResampleRow(padded.Fill(source.ScanLine(y)), columns, 0, targetWidth, &work[stride * y]);

  // Vertical pass, a whole target row at a time.
  std::vector<const std::int16_t*> lines;
  std::vector<std::uint8_t> out(stride);
  for (int y = 0; y < targetHeight; ++y) {
    const int pairCount = rows.PairCount(y);
    lines.resize(2 * static_cast<std::size_t>(pairCount));
    for (int k = 0; k < 2 * pairCount; ++k)
      lines[k] = &work[stride * static_cast<std::size_t>(SourceIndex(rows.first[y] + k, sourceHeight))];
    ResampleColumns(lines.data(), &rows.pairs[rows.pairBegin[y]], pairCount, rows.bits, stride, out.data());
    if (keeper != nullptr) keeper->Apply(y, out.data());
    std::memcpy(target.ScanLine(y), out.data(), channels);
  }
}

}  // namespace

void ResampleBitmap(const TBitmap& source, TBitmap& target, TResampleFilter filter, float support, bool keepKey,
                    TColor keyColor) {
  const int targetWidth = target.Width(), targetHeight = target.Height();
  if (source.Empty() || targetWidth <= 0 || targetHeight <= 0) return;

  // A plain 24-bit copy when the source is in another format, is the target
  // itself, or is transparent (the stretch must replace every target pixel).
  std::unique_ptr<TBitmap> copy;
  const TBitmap* src = &source;
  if (&source == &target || source.PixelFormat() != pf24bit || source.Transparent()) {
    copy = std::make_unique<TBitmap>();
    copy->Assign(&source);
    copy->SetPixelFormat(pf24bit);
    copy->SetTransparent(false);
    src = copy.get();
  }

  target.SetPixelFormat(pf24bit);
  const int sourceWidth = src->Width(), sourceHeight = src->Height();
  if (sourceWidth <= 3 || sourceHeight <= 3 || targetWidth <= 3 || targetHeight <= 3 || filter == nullptr) {
    target.Canvas().StretchDraw(Rect(0, 0, targetWidth, targetHeight), *src);
    return;
  }

  if (!(support >= 0.0f)) support = 0.0f;  // also NaN
  support = std::min(support, kMaxSupport);
  AxisWeights columns = ComputeAxisWeights(targetWidth, sourceWidth, filter, support);
  PrepareColumns(columns);
  const AxisWeights rows = ComputeAxisWeights(targetHeight, sourceHeight, filter, support);
  std::unique_ptr<KeyKeeper> keeper;
  if (keepKey) keeper = std::make_unique<KeyKeeper>(*src, targetWidth, targetHeight, keyColor & 0xFFFFFFu);
  ResampleWithWeights(*src, target, columns, rows, keeper.get());
}

void ResampleBitmapDefault(const TBitmap& source, TBitmap& target, bool keepKey, TColor keyColor) {
  ResampleBitmap(source, target, LanczosKernel3, 3.0f, keepKey, keyColor);
}

// ---- A series of frames -------------------------------------------------------------------------------

namespace {

using TSpan = kernels::TPixelSpan;  // first and last, inclusive

// The source indices (folded) each target position of an axis reads: a
// hull from the lowest to the highest.
std::vector<TSpan> FoldedReach(const AxisWeights& axis, int sourceSize) {
  std::vector<TSpan> reach(axis.first.size());
  for (std::size_t i = 0; i < axis.first.size(); ++i) {
    int low = sourceSize, high = -1;
    const std::int64_t taps = 2 * static_cast<std::int64_t>(axis.PairCount(static_cast<int>(i)));
    for (std::int64_t k = 0; k < taps; ++k) {
      const int j = SourceIndex(axis.first[i] + k, sourceSize);
      low = std::min(low, j);
      high = std::max(high, j);
    }
    reach[i] = {low, high};
  }
  return reach;
}

// For each source index, the first and the last target position whose
// reach holds it, widened so that the firsts and the lasts never fall as
// the index grows: the hull [first of a, last of b] then holds every
// position that reaches a source span a .. b.
std::vector<TSpan> PositionsReaching(const std::vector<TSpan>& reach, int sourceSize) {
  std::vector<TSpan> positions(static_cast<std::size_t>(sourceSize), {static_cast<int>(reach.size()), -1});
  for (int i = 0; i < static_cast<int>(reach.size()); ++i)
    for (int j = reach[static_cast<std::size_t>(i)].first; j <= reach[static_cast<std::size_t>(i)].second; ++j) {
      auto& p = positions[static_cast<std::size_t>(j)];
      p = {std::min(p.first, i), std::max(p.second, i)};
    }
  for (int j = sourceSize - 2; j >= 0; --j)
    positions[static_cast<std::size_t>(j)].first =
        std::min(positions[static_cast<std::size_t>(j)].first, positions[static_cast<std::size_t>(j) + 1].first);
  for (int j = 1; j < sourceSize; ++j)
    positions[static_cast<std::size_t>(j)].second =
        std::max(positions[static_cast<std::size_t>(j)].second, positions[static_cast<std::size_t>(j) - 1].second);
  return positions;
}

// The vertical pass is done again in blocks of this many channels (its
// SIMD width), so each work row notes its changed channels per block.
constexpr std::size_t kBlockChannels = 16;

// The spans of pixels in which two rows of 3-byte pixels differ, in order,
// changes closer than kernels::kJoinedGap joined.
void DifferingSpans(const std::uint8_t* a, const std::uint8_t* b, int width, std::vector<TSpan>& spans) {
  spans.resize(kernels::MostDifferingSpans(width));
  spans.resize(kernels::ResamplingKernels().DifferingSpans(a, b, width, spans.data()));
}

// The target positions whose windows read a source span of changed (in
// order), as ordered spans with those that overlap or touch joined.
// positionsReaching is what PositionsReaching gives: its hulls never fall as
// the source index grows, so the hulls of ordered spans come in order too.
void PositionsToRedo(const std::vector<TSpan>& changed, const std::vector<TSpan>& positionsReaching,
                     std::vector<TSpan>& positions) {
  positions.clear();
  for (const TSpan& span : changed) {
    const TSpan hull{positionsReaching[static_cast<std::size_t>(span.first)].first,
                     positionsReaching[static_cast<std::size_t>(span.second)].second};
    if (hull.first > hull.second) continue;  // no position reads these source pixels
    if (!positions.empty() && hull.first <= positions.back().second + 1) {
      positions.back().second = std::max(positions.back().second, hull.second);
    } else {
      positions.push_back(hull);
    }
  }
}

// Flags of the blocks of a work row (bit b of word b / 64 for block b).
using TBlockWord = std::uint64_t;
constexpr std::size_t kWordBlocks = 64;

// Flags the blocks of a work row that hold target columns first .. last.
void MarkBlocks(TBlockWord* flags, const TSpan& columns) {
  const std::size_t first = 3 * static_cast<std::size_t>(columns.first) / kBlockChannels;
  const std::size_t last = (3 * static_cast<std::size_t>(columns.second) + 2) / kBlockChannels;
  for (std::size_t b = first; b <= last;) {
    const std::size_t bit = b % kWordBlocks, bits = std::min(kWordBlocks - bit, last - b + 1);
    const TBlockWord ones = bits == kWordBlocks ? ~TBlockWord{0} : ((TBlockWord{1} << bits) - 1) << bit;
    flags[b / kWordBlocks] |= ones;
    b += bits;
  }
}

// The first block from `from` on (below count) whose flag is `wanted`, count when none.
std::size_t NextBlock(const TBlockWord* flags, std::size_t from, std::size_t count, bool wanted) {
  const TBlockWord flip = wanted ? 0 : ~TBlockWord{0};
  std::size_t word = from / kWordBlocks;
  if (from >= count) return count;
  TBlockWord bits = (flags[word] ^ flip) & (~TBlockWord{0} << (from % kWordBlocks));
  while (bits == 0) {
    if (++word * kWordBlocks >= count) return count;
    bits = flags[word] ^ flip;
  }
  return std::min(count, word * kWordBlocks + static_cast<std::size_t>(std::countr_zero(bits)));
}

// Stored source rows padded with their folded pixels are read by the
// horizontal pass in place; when the filter reaches this much farther than
// the row is wide, rows are stored plain and padded one at a time instead.
constexpr std::int64_t kMostPaddedWidths = 4;

}  // namespace

// The last source is kept row by row, each row laid out as PaddedRow lays it
// out when that is not too wide (pixel t of a stored row is source pixel
// SourceIndex(padLow + t), with the whole row inside), else plain.
struct TSeriesResampler::TState {
  int sourceWidth = 0, sourceHeight = 0, targetWidth = 0, targetHeight = 0;
  AxisWeights columns, rows;
  std::vector<TSpan> columnsOfSource;  // the target columns each source column reaches
  std::vector<TSpan> rowReach;         // the source rows each target row reads
  std::size_t stride = 0;              // channels of a work row and bytes of a scaled row
  std::size_t blockCount = 0;          // blocks of kBlockChannels in a work row
  std::size_t blockWords = 0;          // words of block flags per work row

  bool paddedRows = false;
  std::int64_t padLow = 0;        // the unfolded index of a stored row's first pixel
  std::size_t storedBytes = 0;    // of a stored row, with 8 bytes of slack for the pass's loads
  std::size_t insideOffset = 0;   // where source pixel 0 lies in a stored row
  std::vector<std::uint8_t> source;  // the last source, stored rows
  std::vector<std::pair<std::size_t, std::size_t>> folded;  // of a stored row: the byte offsets of
                                                            // each pixel outside and of its source inside

  std::vector<std::int16_t> work;        // its horizontal pass, rows of stride words
  std::vector<std::uint8_t> rowChanged;  // per work row: whether the last pass changed it
  std::vector<TBlockWord> changedBlocks;  // per work row: the flags of its changed blocks

  std::uint8_t* StoredRow(int y) { return &source[storedBytes * static_cast<std::size_t>(y)]; }
  std::int16_t* WorkRow(int y) { return &work[stride * static_cast<std::size_t>(y)]; }
  TBlockWord* ChangedBlocks(int y) { return &changedBlocks[blockWords * static_cast<std::size_t>(y)]; }

  // Takes the changed spans of row y from now into the stored row, with the folded pixels around it.
  void StoreRow(const std::uint8_t* now, const std::vector<TSpan>& changed, int y) {
    std::uint8_t* stored = StoredRow(y);
    std::uint8_t* inside = stored + insideOffset;
    for (const TSpan& span : changed)
      std::memcpy(inside + 3 * static_cast<std::size_t>(span.first), now + 3 * static_cast<std::size_t>(span.first),
                  3 * static_cast<std::size_t>(span.second - span.first + 1));
    // The pixels before and after the row repeat pixels inside it.
    for (const auto& [at, from] : folded) std::memcpy(stored + at, inside + from, 3);
  }
};

TSeriesResampler::TSeriesResampler(TResampleFilter filter, float support) : filter_(filter), support_(support) {}

TSeriesResampler::~TSeriesResampler() = default;

void TSeriesResampler::Resample(const TBitmap& source, TBitmap& target) {
  if (&source == &target) {
    state_.reset();
    ResampleBitmap(source, target, filter_, support_, false, 0);
    return;
  }
  const TBitmap& scaled = Scaled(source, target.Width(), target.Height());
  target.SetPixelFormat(pf24bit);
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(target.Width());
  for (int y = 0; y < target.Height(); ++y) std::memcpy(target.ScanLine(y), scaled.ScanLine(y), rowBytes);
  target.Changed();
}

const TBitmap& TSeriesResampler::Scaled(const TBitmap& source, int width, int height) {
  if (!scaled_) scaled_ = std::make_unique<TBitmap>();
  TBitmap& result = *scaled_;
  width = std::max(width, 0);
  height = std::max(height, 0);
  const bool plain = source.PixelFormat() != pf24bit || source.Transparent() || source.Width() <= 3 ||
                     source.Height() <= 3 || width <= 3 || height <= 3 || filter_ == nullptr;
  if (plain) {
    state_.reset();
    result.SetPixelFormat(pf24bit);
    result.SetSize(width, height);
    ResampleBitmap(source, result, filter_, support_, false, 0);
    rewritten_ = Rect(0, 0, width, height);
    return result;
  }
  const bool fresh = !state_ || state_->sourceWidth != source.Width() || state_->sourceHeight != source.Height() ||
                     state_->targetWidth != width || state_->targetHeight != height;
  if (fresh) {
    Start(source, width, height);
    result.SetPixelFormat(pf24bit);
    result.SetSizeForOverwrite(width, height);
  }
  rewritten_ = PassRowsAgain(source, fresh) ? PassColumnsAgain(result) : TRect{};
  if (fresh) rewritten_ = Rect(0, 0, width, height);
  result.Changed();
  return result;
}

bool TSeriesResampler::PassRowsAgain(const TBitmap& source, bool fresh) {
  TState& st = *state_;
  const AxisWeights& columns = st.columns;
  std::unique_ptr<PaddedRow> padded;
  if (!st.paddedRows) padded = std::make_unique<PaddedRow>(columns, st.sourceWidth);
  const std::size_t readOffset = st.paddedRows ? 3 * static_cast<std::size_t>(columns.lowest - st.padLow) : 0;
  std::vector<TSpan> changed, redo;
  bool anyChange = false;
  for (int y = 0; y < st.sourceHeight; ++y) {
    TBlockWord* blocks = st.ChangedBlocks(y);
    if (st.rowChanged[static_cast<std::size_t>(y)] != 0) {
      std::fill(blocks, blocks + st.blockWords, 0);
      st.rowChanged[static_cast<std::size_t>(y)] = 0;
    }
    const std::uint8_t* now = source.ScanLine(y);
    if (fresh) {
      changed.assign(1, TSpan{0, st.sourceWidth - 1});
    } else {
      DifferingSpans(now, st.StoredRow(y) + st.insideOffset, st.sourceWidth, changed);
      if (changed.empty()) continue;
    }
    st.StoreRow(now, changed, y);
    PositionsToRedo(changed, st.columnsOfSource, redo);
    if (redo.empty()) continue;
    anyChange = true;
    st.rowChanged[static_cast<std::size_t>(y)] = 1;
    const std::uint8_t* row = st.paddedRows ? st.StoredRow(y) + readOffset : padded->Fill(now);
    std::int16_t* workRow = st.WorkRow(y);
    for (const TSpan& span : redo) {
      // The pass stores a word of slack after its last pixel: the next pixel's first channel is kept.
      const std::int16_t next = workRow[3 * static_cast<std::size_t>(span.second + 1)];
      ResampleRow(row, columns, span.first, span.second + 1, workRow);
      workRow[3 * static_cast<std::size_t>(span.second + 1)] = next;
      MarkBlocks(blocks, span);
    }
  }
  return anyChange;
}

TRect TSeriesResampler::PassColumnsAgain(TBitmap& scaled) {
  TState& st = *state_;
  const AxisWeights& rows = st.rows;
  const std::size_t blockCount = st.blockCount, words = st.blockWords;
  // The blocks that lie wholly within a row of the picture are written in
  // place; the pass writes whole blocks, so those past the row's last
  // channel go through a block of room and only the row's part is kept.
  const std::size_t rowChannels = 3 * static_cast<std::size_t>(st.targetWidth);
  const std::size_t blocksInRow = rowChannels / kBlockChannels;
  std::vector<std::uint8_t> lastBlocks((blockCount - blocksInRow) * kBlockChannels);
  std::vector<const std::int16_t*> lines;
  std::vector<TBlockWord> blocks(words);
  std::size_t lowestBlock = blockCount, blocksEnd = 0;
  int top = st.targetHeight, bottom = -1;
  for (int y = 0; y < st.targetHeight; ++y) {
    // The blocks that a work row of the row's window changed in.
    const auto [low, high] = st.rowReach[static_cast<std::size_t>(y)];
    std::fill(blocks.begin(), blocks.end(), 0);
    bool any = false;
    for (int r = low; r <= high; ++r) {
      if (st.rowChanged[static_cast<std::size_t>(r)] == 0) continue;
      any = true;
      const TBlockWord* changed = st.ChangedBlocks(r);
      for (std::size_t w = 0; w < words; ++w) blocks[w] |= changed[w];
    }
    if (!any) continue;
    const int pairCount = rows.PairCount(y);
    lines.resize(2 * static_cast<std::size_t>(pairCount));
    std::uint8_t* out = scaled.ScanLine(y);
    const auto pass = [&](std::size_t from, std::size_t to, std::uint8_t* target) {
      const std::size_t offset = from * kBlockChannels;
      for (int k = 0; k < 2 * pairCount; ++k)
        lines[static_cast<std::size_t>(k)] = st.WorkRow(SourceIndex(rows.first[y] + k, st.sourceHeight)) + offset;
      ResampleColumns(lines.data(), &rows.pairs[rows.pairBegin[y]], pairCount, rows.bits, (to - from) * kBlockChannels,
                      target);
    };
    for (std::size_t b = NextBlock(blocks.data(), 0, blockCount, true); b < blockCount;) {
      // An even count of blocks where the row has room: redoing an unchanged
      // block gives its bytes again, and whole pairs suit the 256-bit kernel.
      std::size_t end = NextBlock(blocks.data(), b, blockCount, false);
      if ((end - b) % 2 != 0 && end < blocksInRow) ++end;
      lowestBlock = std::min(lowestBlock, b);
      blocksEnd = std::max(blocksEnd, end);
      top = std::min(top, y);
      bottom = y;
      const std::size_t inRow = std::min(end, blocksInRow);
      if (b < inRow) pass(b, inRow, out + b * kBlockChannels);
      if (end > blocksInRow) {
        const std::size_t from = std::max(b, blocksInRow);
        pass(from, end, lastBlocks.data());
        const std::size_t offset = from * kBlockChannels;
        if (offset < rowChannels) std::memcpy(out + offset, lastBlocks.data(), rowChannels - offset);
      }
      b = NextBlock(blocks.data(), end, blockCount, true);
    }
  }
  if (bottom < 0) return TRect{};
  // The pixels whose channels the blocks hold, in part or whole.
  const std::size_t endChannel = std::min(blocksEnd * kBlockChannels, rowChannels);
  return Rect(static_cast<int>(lowestBlock * kBlockChannels / 3), top, static_cast<int>((endChannel + 2) / 3), bottom + 1);
}

void TSeriesResampler::Start(const TBitmap& source, int targetWidth, int targetHeight) {
  state_ = std::make_unique<TState>();
  TState& st = *state_;
  st.sourceWidth = source.Width();
  st.sourceHeight = source.Height();
  st.targetWidth = targetWidth;
  st.targetHeight = targetHeight;
  float support = !(support_ >= 0.0f) ? 0.0f : std::min(support_, kMaxSupport);
  st.columns = ComputeAxisWeights(targetWidth, st.sourceWidth, filter_, support);
  PrepareColumns(st.columns);
  st.rows = ComputeAxisWeights(targetHeight, st.sourceHeight, filter_, support);
  st.columnsOfSource = PositionsReaching(FoldedReach(st.columns, st.sourceWidth), st.sourceWidth);
  st.rowReach = FoldedReach(st.rows, st.sourceHeight);
  st.stride = RoundUpTo16(3 * static_cast<std::size_t>(targetWidth) + 1);
  st.blockCount = st.stride / kBlockChannels;
  st.blockWords = (st.blockCount + kWordBlocks - 1) / kWordBlocks;

  const std::int64_t padLow = std::min<std::int64_t>(st.columns.lowest, 0);
  const std::int64_t padHigh = std::max<std::int64_t>(st.columns.highest, st.sourceWidth - 1);
  st.paddedRows = padHigh - padLow + 1 <= kMostPaddedWidths * st.sourceWidth;
  st.padLow = st.paddedRows ? padLow : 0;
  const std::int64_t storedPixels = st.paddedRows ? padHigh - padLow + 1 : st.sourceWidth;
  st.storedBytes = 3 * static_cast<std::size_t>(storedPixels) + 8;
  st.insideOffset = 3 * static_cast<std::size_t>(-st.padLow);
  st.source.assign(st.storedBytes * static_cast<std::size_t>(st.sourceHeight), 0);
  if (st.paddedRows)
    for (std::int64_t t = 0; t < storedPixels; ++t)
      if (padLow + t < 0 || padLow + t >= st.sourceWidth)
        st.folded.push_back({3 * static_cast<std::size_t>(t),
                             3 * static_cast<std::size_t>(SourceIndex(padLow + t, st.sourceWidth))});

  st.work.assign(st.stride * static_cast<std::size_t>(st.sourceHeight), 0);
  st.rowChanged.assign(static_cast<std::size_t>(st.sourceHeight), 0);
  st.changedBlocks.assign(st.blockWords * static_cast<std::size_t>(st.sourceHeight), 0);
}
