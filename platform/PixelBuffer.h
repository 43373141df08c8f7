// The pixel bytes of a bitmap. A copy is a copy of the bytes; a buffer that
// shares another's bytes (Share) keeps them until one of the two is written:
// reading through a const buffer never copies, the non-const data() first
// gives the buffer bytes of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TPixelBuffer {
 public:
  TPixelBuffer() = default;
  TPixelBuffer(const TPixelBuffer& other) { *this = other; }
  // A copy of the bytes, into this buffer's own room when it has some.
  TPixelBuffer& operator=(const TPixelBuffer& other) {
    if (&other == this || (bytes_ && bytes_ == other.bytes_)) return *this;
    if (!other.bytes_) {
      bytes_.reset();
    } else if (bytes_ && !Shared()) {
      *bytes_ = *other.bytes_;
    } else {
      bytes_ = std::make_shared<std::vector<std::uint8_t>>(*other.bytes_);
    }
    return *this;
  }
  TPixelBuffer(TPixelBuffer&&) noexcept = default;
  TPixelBuffer& operator=(TPixelBuffer&&) noexcept = default;
  TPixelBuffer(std::vector<std::uint8_t>&& bytes)  // NOLINT: taking a vector is the point
      : bytes_(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes))) {}
  TPixelBuffer& operator=(std::vector<std::uint8_t>&& bytes) {
    bytes_ = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    return *this;
  }

  bool empty() const { return !bytes_ || bytes_->empty(); }
  std::size_t size() const { return bytes_ ? bytes_->size() : 0; }
  // The room this buffer may fill without a new allocation: none while it
  // shares its bytes, which are not its own to write.
  std::size_t capacity() const { return Shared() || !bytes_ ? 0 : bytes_->capacity(); }

  const std::uint8_t* data() const { return bytes_ ? bytes_->data() : nullptr; }
  std::uint8_t* data() {
    if (Shared()) Own();
    return bytes_ ? bytes_->data() : nullptr;
  }

  // Keeps the first bytes (as a vector does) in a buffer of its own.
  void resize(std::size_t size) {
    if (!bytes_) bytes_ = std::make_shared<std::vector<std::uint8_t>>();
    Own();
    bytes_->resize(size);
  }
  // Empties the buffer; one that shared its bytes lets them go, one of its
  // own keeps its room.
  void clear() {
    if (Shared()) {
      bytes_.reset();
    } else if (bytes_) {
      bytes_->clear();
    }
  }
  void shrink_to_fit() {
    if (bytes_ && bytes_->empty()) bytes_.reset();
  }
  void swap(TPixelBuffer& other) noexcept { bytes_.swap(other.bytes_); }
  // Holds other's bytes, without copying them, until either buffer is written.
  void Share(const TPixelBuffer& other) { bytes_ = other.bytes_; }

  // Whether another buffer holds the same bytes.
  bool Shared() const { return bytes_ && bytes_.use_count() > 1; }

 private:
  // Gives the buffer bytes of its own before they are written. Defined with
  // the bitmap code, out of line, so that the test before each call stays
  // small where rows are addressed pixel by pixel.
  void Own();

  std::shared_ptr<std::vector<std::uint8_t>> bytes_;
};
