/*
 * Reads an uncompressed 8- or 24-bit BMP from a stream. The constructor parses and checks the file
 * and info headers, loads any palette, skips to the pixel data and reads every row into memory at
 * once. It throws EBmpStreamException on any problem. GetPixelRow then hands out one row per call,
 * top to bottom, as RGB triples, and returns false once all are given.
 */
#include "imaging/rdbmp.h"

#include "imaging/BmpStreamErrors.h"
#include "imaging/wrbmp.h"
#include "platform/Streams.h"

#include <cstring>

namespace {

// Little-endian 16- and 32-bit fields.
std::uint32_t Word(const std::uint8_t* p) { return p[0] | (static_cast<std::uint32_t>(p[1]) << 8); }
std::uint32_t Long(const std::uint8_t* p) { return Word(p) | (Word(p + 2) << 16); }

}  // namespace

void TBmpStreamReader::ReadExactly(void* buffer, std::int64_t count) {
  if (count <= 0) return;
  // A short read throws rather than leaving part of the buffer unfilled.
  if (source_.Read(buffer, count) != count) throw EBmpStreamException(SBmpInputEOF);
}

TBmpStreamReader::TBmpStreamReader(TStream& source) : source_(source) {
  std::uint8_t fileHeader[14];
  ReadExactly(fileHeader, 14);
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') throw EBmpStreamException(SBmpNotBmp);
  // The pixel data's offset from the start of the file.
  const std::int64_t dataOffset = Long(fileHeader + 10);

  std::uint8_t info[64];
  ReadExactly(info, 4);
  const std::uint32_t headerSize = Long(info);
  if (headerSize != 12 && headerSize != 40 && headerSize != 64) throw EBmpStreamException(SBmpBadHeader);
  // headerSize is 12, 40 or 64 here, so the rest fits info's 64 bytes.
  ReadExactly(info + 4, headerSize - 4);

  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t planes = 0;
  std::uint32_t colorsUsed = 0;
  int entrySize = 0;
  if (headerSize == 12) {
    // OS/2 1.x: 16-bit fields and 3-byte colour-table entries.
    width = Word(info + 4);
    height = Word(info + 6);
    planes = Word(info + 8);
    bits_ = static_cast<int>(Word(info + 10));
    entrySize = 3;
  } else {
    // Read as signed, so a negative width or height fails the emptiness check below.
    width = static_cast<std::int32_t>(Long(info + 4));
    height = static_cast<std::int32_t>(Long(info + 8));
    planes = Word(info + 12);
    bits_ = static_cast<int>(Word(info + 14));
    const std::uint32_t compression = Long(info + 16);
    const auto xPelsPerMeter = static_cast<std::int32_t>(Long(info + 24));
    const auto yPelsPerMeter = static_cast<std::int32_t>(Long(info + 28));
    colorsUsed = Long(info + 32);
    entrySize = 4;
    if (compression != 0) throw EBmpStreamException(SBmpCompressed);
    if (xPelsPerMeter > 0 && yPelsPerMeter > 0) {
      densityUnit_ = 2;  // dots per centimetre
      // Pixels per metre to dots per centimetre, truncating: 2835 gives 28.
      xDensity_ = xPelsPerMeter / 100;
      yDensity_ = yPelsPerMeter / 100;
    }
  }
  if (bits_ != 8 && bits_ != 24) throw EBmpStreamException(SBmpBadDepth);
  if (planes != 1) throw EBmpStreamException(SBmpBadPlanes);
  if (width <= 0 || height <= 0) throw EBmpStreamException(SBmpEmpty);
  // Both sides are at most 32 bits, so the 64-bit product cannot overflow. It is checked before
  // any buffer is sized from it.
  if (width * height > kMaxBmpBridgePixels) throw EBmpStreamException(SBmpImageTooLarge);
  width_ = static_cast<std::int32_t>(width);
  height_ = static_cast<std::int32_t>(height);

  std::int64_t paletteBytes = 0;
  if (bits_ == 8) {
    // A count of 0, or the 12-byte header, means the full 256 entries.
    if (headerSize == 12 || colorsUsed == 0) colorsUsed = 256;
    if (colorsUsed > 256) throw EBmpStreamException(SBmpColormap);
    paletteBytes = static_cast<std::int64_t>(colorsUsed) * entrySize;
    std::vector<std::uint8_t> table(static_cast<std::size_t>(paletteBytes));
    ReadExactly(table.data(), paletteBytes);
    palette_.assign(256, {0, 0, 0});  // indices past the table read as black
    for (std::uint32_t i = 0; i < colorsUsed; ++i) {
      const std::uint8_t* e = table.data() + static_cast<std::size_t>(i) * entrySize;
      // Entries are stored blue, green, red; the palette keeps red, green, blue.
      palette_[i] = {e[2], e[1], e[0]};
    }
  }
  // The gap between the palette's end and the pixel data. For example, a 40-byte header with 256
  // four-byte entries ends at 14 + 40 + 1024 = 1078.
  const std::int64_t padding = dataOffset - (14 + headerSize + paletteBytes);
  if (padding < 0) throw EBmpStreamException(SBmpBadHeader);
  if (padding > source_.Remaining()) throw EBmpStreamException(SBmpInputEOF);
  source_.Seek(padding, TSeekOrigin::soCurrent);

  // Rows are padded to 4 bytes: 5 pixels at 24 bits take 15 bytes, stored as 18 & ~3 = 16.
  rowBytes_ = (width * (bits_ / 8) + 3) & ~std::int64_t{3};
  // Checked against what remains before anything of that size is allocated.
  if (rowBytes_ * height > source_.Remaining()) throw EBmpStreamException(SBmpInputEOF);
  rows_.resize(static_cast<std::size_t>(rowBytes_ * height));
  ReadExactly(rows_.data(), rowBytes_ * height);
}

bool TBmpStreamReader::GetPixelRow(std::uint8_t* rgb) {
  // Once all rows are given, every later call returns false.
  if (nextRow_ >= height_) return false;
  // The file stores the bottom row first.
  const std::uint8_t* row = rows_.data() + static_cast<std::int64_t>(height_ - 1 - nextRow_) * rowBytes_;
  ++nextRow_;
  if (bits_ == 8) {
    for (std::int32_t x = 0; x < width_; ++x) {
      // The palette always has 256 entries, so any index byte is in range.
      const auto& c = palette_[row[x]];
      rgb[3 * x] = c[0];
      rgb[3 * x + 1] = c[1];
      rgb[3 * x + 2] = c[2];
    }
  } else {
    for (std::int32_t x = 0; x < width_; ++x) {
      // 24-bit pixels are stored blue, green, red.
      rgb[3 * x] = row[3 * x + 2];
      rgb[3 * x + 1] = row[3 * x + 1];
      rgb[3 * x + 2] = row[3 * x];
    }
  }
  return true;
}
