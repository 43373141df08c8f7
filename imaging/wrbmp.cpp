/*
 * Collects decoded scan lines in memory and writes them out as a BMP file once decoding ends. The
 * constructor validates the output description with BmpBitsPerPixelFor and fixes the padded row
 * size and the file size from it. PutPixelRows copies rows, top first, into blocks of 64 padded
 * rows, turning red, green, blue into the stored blue, green, red order for 24-bit output.
 * FinishOutput then writes the headers, the colour table of an 8-bit file and the rows bottom-up.
 */
#include "imaging/wrbmp.h"

#include "imaging/BmpStreamErrors.h"
#include "platform/Streams.h"

#include <cstring>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutLong(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutWord(out, v & 0xFFFF);
  PutWord(out, v >> 16);
}

}  // namespace

int BmpBitsPerPixelFor(const TBmpOutputInfo& info) {
  using Space = TBmpOutputInfo::TColorSpace;
  if (info.colorSpace != Space::Grayscale && info.colorSpace != Space::RGB) throw EBmpStreamException(SBmpColorSpace);
  const bool paletted = info.colorMapped || info.colorSpace == Space::Grayscale;
  if (paletted && info.colorMap.size() > 256)
    throw EBmpStreamException(FormatStr(SBmpColormapSize, static_cast<int>(info.colorMap.size())));
  const int expectedComponents = paletted ? 1 : 3;
  if (info.components != expectedComponents) throw EBmpStreamException(SBmpColorSpace);
  // The product is taken in 64 bits, so two large 32-bit sides cannot overflow before the limit
  // check; zero or negative sides are refused as well.
  const std::int64_t pixels = static_cast<std::int64_t>(info.width) * info.height;
  if (info.width <= 0 || info.height <= 0 || pixels > kMaxBmpBridgePixels) throw EBmpStreamException(SBmpImageTooLarge);
  return paletted ? 8 : 24;
}

std::vector<std::array<std::uint8_t, 3>> BmpColorTableFor(const TBmpOutputInfo& info) {
  // Entries past a short map stay black: a map of 16 entries gives 16 colours and 240 black
  // entries.
  std::vector<std::array<std::uint8_t, 3>> table(256, {0, 0, 0});
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (info.colorMapped) {
      if (i < info.colorMap.size()) table[i] = info.colorMap[i];
    } else {
      const auto grey = static_cast<std::uint8_t>(i);  // grayscale without a map: a ramp
      table[i] = {grey, grey, grey};
    }
  }
  return table;
}

TBmpStreamWriter::TBmpStreamWriter(TStream& target, const TBmpOutputInfo& info)
    : target_(target), info_(info), bitsPerPixel_(BmpBitsPerPixelFor(info)) {
  paletteEntries_ = bitsPerPixel_ == 8 ? 256 : 0;
  // Each stored row is padded to a multiple of 4 bytes: 5 RGB pixels take 15 bytes, rounded up to
  // 16.
  rowBytes_ = (static_cast<std::int64_t>(info_.width) * info_.components + 3) & ~std::int64_t{3};
  fileSize_ = kFileHeaderSize + kInfoHeaderSize + 4 * paletteEntries_ + rowBytes_ * info_.height;
}

void TBmpStreamWriter::PutPixelRows(const std::uint8_t* const* rows, int count) {
  const std::int64_t samples = static_cast<std::int64_t>(info_.width) * info_.components;
  // rowsTaken_ counts across calls; once it reaches the height, further rows are dropped without
  // error.
  for (int i = 0; i < count && rowsTaken_ < info_.height; ++i, ++rowsTaken_) {
    // A new block starts at every 64th row and is zero-filled, so the padding bytes at the end of
    // each row are written as zeros.
    if (rowsTaken_ % kBlockRows == 0) blocks_.emplace_back(static_cast<std::size_t>(rowBytes_ * kBlockRows), 0);
    std::uint8_t* out = blocks_.back().data() + (rowsTaken_ % kBlockRows) * rowBytes_;
    const std::uint8_t* in = rows[i];
    if (bitsPerPixel_ == 24) {
      // Stored blue, green, red.
      for (std::int64_t x = 0; x < samples; x += 3) {
        out[x] = in[x + 2];
        out[x + 1] = in[x + 1];
        out[x + 2] = in[x];
      }
    } else {
      std::memcpy(out, in, static_cast<std::size_t>(samples));
    }
  }
}

void TBmpStreamWriter::WriteHeaders(std::vector<std::uint8_t>& out) const {
  // The pixels start right after the two headers and the table: at 54 bytes for 24-bit output and
  // at 1078 for 8-bit output.
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + 4 * paletteEntries_;
  out.push_back('B');
  out.push_back('M');
  PutLong(out, static_cast<std::uint32_t>(fileSize_));
  PutLong(out, 0);  // reserved
  PutLong(out, offset);
  const bool perCentimetre = info_.densityUnit == 2;
  PutLong(out, kInfoHeaderSize);
  PutLong(out, static_cast<std::uint32_t>(info_.width));
  PutLong(out, static_cast<std::uint32_t>(info_.height));
  PutWord(out, 1);  // planes
  PutWord(out, static_cast<std::uint32_t>(bitsPerPixel_));
  PutLong(out, 0);  // compression
  PutLong(out, 0);  // image size
  PutLong(out, perCentimetre ? static_cast<std::uint32_t>(info_.xDensity * 100) : 0);
  PutLong(out, perCentimetre ? static_cast<std::uint32_t>(info_.yDensity * 100) : 0);
  PutLong(out, static_cast<std::uint32_t>(paletteEntries_));
  PutLong(out, 0);  // important colours
  if (paletteEntries_ == 0) return;
  for (const std::array<std::uint8_t, 3>& rgb : BmpColorTableFor(info_)) {
    out.push_back(rgb[2]);
    out.push_back(rgb[1]);
    out.push_back(rgb[0]);
    out.push_back(0);
  }
}

void TBmpStreamWriter::FinishOutput() {
  std::vector<std::uint8_t> headers;
  WriteHeaders(headers);
  // A memory stream is sized to the exact file and rewound first, so the file is written from
  // position 0; other streams are written from their current position.
  if (auto* memory = dynamic_cast<TMemoryStream*>(&target_)) {
    memory->SetSize(fileSize_);
    memory->SetPosition(0);
  }
  auto write = [this](const std::uint8_t* data, std::int64_t count) {
    if (target_.Write(data, count) != count) throw EBmpStreamException(SBmpFileWrite);
  };
  write(headers.data(), static_cast<std::int64_t>(headers.size()));
  // Rows never handed over are written as zeros.
  const std::vector<std::uint8_t> blank(static_cast<std::size_t>(rowBytes_), 0);
  // BMP rows run bottom-up, so the last row handed over is written first; y is signed so that the
  // loop can stop below 0.
  for (std::int64_t y = info_.height - 1; y >= 0; --y) {
    // Row y lives in block y / 64 at offset (y % 64) * rowBytes_: row 130 is row 2 of block 2.
    const std::uint8_t* row = y < rowsTaken_ ? blocks_[static_cast<std::size_t>(y / kBlockRows)].data() +
                                                   (y % kBlockRows) * rowBytes_
                                             : blank.data();
    write(row, rowBytes_);
  }
}
