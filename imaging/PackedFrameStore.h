// The store of frames held until the shared palette is made: their bytes
// kept in large blocks, each 24-bit picture packed in runs of equal pixels.
#pragma once

#include "platform/Graphics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Keeps the bytes of held frames in large blocks of their own, so that these
// long-lived bytes are not scattered among the frames that come and go (the
// memory those free is then taken again by the next ones, not fresh from the
// system).
class TByteStore {
 public:
  // A copy of the size bytes in the store (nullptr for none), kept until
  // its block is released or the store goes.
  const std::uint8_t* Keep(const std::uint8_t* bytes, std::size_t size);
  // Frees the blocks kept before the one that holds the bytes at `at` (the
  // bytes are read back in the order they were kept).
  void ReleaseBlocksBefore(const std::uint8_t* at);

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::vector<std::size_t> blockSizes_;
  std::size_t blockSize_ = 0;
  std::size_t used_ = 0;
};

// A 24-bit picture packed row by row in runs: a byte below $80 is followed
// by that many plus one pixels as they are (3 bytes each); any other byte
// stands for ((byte and $7F) + 1) times the pixel after it. The bytes stay
// in a store.
class TPackedPixels {
 public:
  // Packs the picture through scratch into the store.
  void Pack(const TBitmap& picture, std::vector<std::uint8_t>& scratch, TByteStore& store);
  // Calls row (y, pixels) for every row, its pixels unpacked (bytes blue, green, red).
  template <typename Row>
  void ForEachRow(Row&& row) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * 3);
    std::size_t at = 0;
    for (int y = 0; y < height_; ++y) {
      at = UnpackRow(at, pixels.data());
      row(y, pixels.data());
    }
  }
  // Unpacks the picture straight into the rows of a 24-bit target, its top
  // left corner at (left, top); false (nothing written) when it does not
  // lie within the target.
  bool UnpackOnto(TBitmap& target, int left, int top) const;
  // Writes each pixel's index (through indexOf, once per run and per change
  // of colour) into the rows of an 8-bit bitmap of the picture's size.
  template <typename IndexOf>
  void WriteIndices(TBitmap& target, IndexOf&& indexOf) const {
    std::size_t at = 0;
    for (int y = 0; y < height_; ++y) {
      std::uint8_t* row = target.ScanLine(y);
      int x = 0;
      std::uint32_t lastKey = 0xFFFFFFFFu;
      std::uint8_t lastIndex = 0;
      const auto index = [&](const std::uint8_t* p) {
        const std::uint32_t key = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
        if (key != lastKey) {
          lastKey = key;
          lastIndex = indexOf(p);
        }
        return lastIndex;
      };
      while (x < width_ && at < size_) {
        const std::uint8_t head = bytes_[at++];
        const int n = std::min((head & 0x7F) + 1, width_ - x);
        if (head & 0x80) {
          std::memset(row + x, index(bytes_ + at), static_cast<std::size_t>(n));
          at += 3;
        } else {
          const std::uint8_t* p = bytes_ + at;
          for (int k = 0; k < n; ++k, p += 3) row[x + k] = index(p);
          at += 3 * static_cast<std::size_t>((head & 0x7F) + 1);
        }
        x += n;
      }
    }
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return size_ == 0; }
  const std::uint8_t* Data() const { return bytes_; }
  std::int64_t Bytes() const { return static_cast<std::int64_t>(size_); }
  // Forgets the bytes (the store frees them with itself).
  void Clear() {
    bytes_ = nullptr;
    size_ = 0;
  }

 private:
  // Unpacks the row whose bytes start at at into the width's pixels at to;
  // returns where the next row's bytes start.
  std::size_t UnpackRow(std::size_t at, std::uint8_t* to) const {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
    std::size_t x = 0;
    while (x < rowBytes && at < size_) {
      const std::uint8_t head = bytes_[at++];
      const std::size_t n = 3 * static_cast<std::size_t>((head & 0x7F) + 1);
      const std::size_t fits = std::min(n, rowBytes - x);
      if (head & 0x80) {
        FillRun(to + x, bytes_ + at, fits);
        at += 3;
      } else {
        std::memcpy(to + x, bytes_ + at, fits);
        at += n;
      }
      x += n;
    }
    return at;
  }

  // Writes the pixel again and again over bytes (a multiple of 3), not
  // one byte further: eight pixels at a time from a pattern of them, the
  // last eight ending exactly at the end (a whole number of pixels after
  // the start, so the pattern lines up); shorter runs pixel by pixel, each
  // as a word whose fourth byte the next pixel overwrites.
  static void FillRun(std::uint8_t* to, const std::uint8_t* pixel, std::size_t bytes) {
    constexpr std::size_t kPatternBytes = 24;
    if (bytes < kPatternBytes) {
      if (bytes == 0) return;
      std::uint32_t word = 0;
      std::memcpy(&word, pixel, 3);
      std::size_t i = 0;
      for (; i + 3 < bytes; i += 3) std::memcpy(to + i, &word, 4);
      std::memcpy(to + i, &word, 3);
      return;
    }
    std::uint8_t pattern[kPatternBytes];
    for (std::size_t i = 0; i < kPatternBytes; i += 3) std::memcpy(pattern + i, pixel, 3);
    std::size_t i = 0;
    for (; i + kPatternBytes <= bytes; i += kPatternBytes) std::memcpy(to + i, pattern, kPatternBytes);
    if (i < bytes) std::memcpy(to + bytes - kPatternBytes, pattern, kPatternBytes);
  }

  // The first place j from `from` on, before `limit`, where pixel j equals
  // pixel j + 1 (of count); limit when there is none.
  static int NextPairOfEqual(const std::uint8_t* p, int from, int count, int limit);

  // How many of the `most` pixels from pixel i on equal it (at least 1).
  static int RunAt(const std::uint8_t* p, int i, int most);

  // Packs a row of count pixels to to, which has room for 4 bytes a pixel
  // (a run takes 4 bytes for at least 2 pixels and a stretch as it is 1 + 3
  // per pixel); returns the end of the bytes written.
  static std::uint8_t* PackRow(const std::uint8_t* p, int count, std::uint8_t* to);

  int width_ = 0, height_ = 0;
  const std::uint8_t* bytes_ = nullptr;
  std::size_t size_ = 0;
};
