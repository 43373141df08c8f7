#include "imaging/PackedFrameStore.h"

#include "imaging/SamePixels.h"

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
  int j = from;
  for (; j < limit && j + 17 <= count; j += 16) {
    const std::uint64_t same = SamePixels16(p + 3 * j, p + 3 * j + 3);
    if (same != 0) return std::min(limit, j + PixelOfBit(same));
  }
  for (; j < limit; ++j)
    if (j + 1 < count && std::memcmp(p + 3 * j, p + 3 * j + 3, 3) == 0) return j;
  return limit;
}

int TPackedPixels::RunAt(const std::uint8_t* p, int i, int most) {
  const std::uint8_t* first = p + 3 * static_cast<std::size_t>(i);
  if (most < 2 || std::memcmp(first, first + 3, 3) != 0) return 1;
  int run = 2;
  if (run + 16 <= most) {
    std::uint8_t pattern[48];
    for (std::size_t k = 0; k < 48; k += 3) std::memcpy(pattern + k, first, 3);
    for (; run + 16 <= most; run += 16) {
      const std::uint64_t differ = ~SamePixels16(first + 3 * static_cast<std::size_t>(run), pattern) & kPixelBits;
      if (differ != 0) return run + PixelOfBit(differ);
    }
  }
  while (run < most && std::memcmp(first + 3 * static_cast<std::size_t>(run), first, 3) == 0) ++run;
  return run;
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
