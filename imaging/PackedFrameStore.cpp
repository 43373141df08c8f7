#include "imaging/PackedFrameStore.h"

#include "imaging/kernels/ByteSpans.h"

const std::uint8_t* TByteStore::Keep(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return nullptr;
  if (blocks_.empty() || used_ + size > blockSize_) {
    blockSize_ = std::max(kBlockBytes, size);
    // Not filled: only the bytes kept are ever read.
    blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(blockSize_));
    blockSizes_.push_back(blockSize_);
    used_ = 0;
  }
  std::uint8_t* at = blocks_.back().get() + used_;
  std::memcpy(at, bytes, size);
  used_ += size;
  return at;
}

void TByteStore::ReleaseBlocksBefore(const std::uint8_t* at) {
  if (at == nullptr) return;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    if (!blocks_[i]) continue;
    const std::uint8_t* start = blocks_[i].get();
    if (i + 1 == blocks_.size() || (at >= start && at < start + blockSizes_[i])) return;
    blocks_[i].reset();
  }
}

void TPackedPixels::Pack(const TBitmap& picture, std::vector<std::uint8_t>& scratch, TByteStore& store) {
  width_ = picture.Width();
  height_ = picture.Height();
  // A row never needs more than 4 bytes a pixel. The room only grows, so
  // that it is not made (and filled) again for every frame.
  const std::size_t room = 4 * static_cast<std::size_t>(width_) * static_cast<std::size_t>(std::max(height_, 0));
  if (scratch.size() < room) scratch.resize(room);
  std::uint8_t* end = scratch.data();
  for (int y = 0; y < height_; ++y) end = PackRow(picture.ScanLine(y), width_, end);
  size_ = static_cast<std::size_t>(end - scratch.data());
  bytes_ = store.Keep(scratch.data(), size_);
}

bool TPackedPixels::UnpackOnto(TBitmap& target, int left, int top) const {
  if (target.PixelFormat() != pf24bit || left < 0 || top < 0 || width_ > target.Width() - left ||
      height_ > target.Height() - top)
    return false;
  if (height_ == 0) return true;
  std::uint8_t* base = target.ScanLine(0) + 3 * static_cast<std::size_t>(left);
  const std::int64_t stride = target.RowBytes();
  std::size_t at = 0;
  for (int y = 0; y < height_; ++y) at = UnpackRow(at, base + (top + y) * stride);
  return true;
}

int TPackedPixels::NextPairOfEqual(const std::uint8_t* p, int from, int count, int limit) {
  // Pixels from..end-1 each with the one after it.
  const int end = std::min(limit, count - 1);
  if (from >= end) return limit;
  const std::uint8_t* at = p + 3 * static_cast<std::size_t>(from);
  const auto n = static_cast<std::size_t>(end - from);
  const std::size_t same = kernels::FirstSamePixel(at, at + 3, n);
  return same == n ? limit : from + static_cast<int>(same);
}

int TPackedPixels::RunAt(const std::uint8_t* p, int i, int most) {
  if (most < 2) return 1;
  // A run goes on while each pixel is the same as the one before it.
  const std::uint8_t* first = p + 3 * static_cast<std::size_t>(i);
  return 1 + static_cast<int>(kernels::FirstDifferentPixel(first + 3, first, static_cast<std::size_t>(most - 1)));
}

std::uint8_t* TPackedPixels::PackRow(const std::uint8_t* p, int count, std::uint8_t* to) {
  int i = 0;
  while (i < count) {
    const int run = RunAt(p, i, std::min(count - i, 128));
    if (run >= 2) {
      *to++ = static_cast<std::uint8_t>(0x80 | (run - 1));
      std::memcpy(to, p + 3 * i, 3);
      to += 3;
      i += run;
      continue;
    }
    // Pixels as they are, up to the next pair of equal ones.
    const int end = NextPairOfEqual(p, i + 1, count, std::min(count, i + 128));
    *to++ = static_cast<std::uint8_t>(end - i - 1);
    const auto bytes = 3 * static_cast<std::size_t>(end - i);
    std::memcpy(to, p + 3 * i, bytes);
    to += bytes;
    i = end;
  }
  return to;
}
