/*
 * Reads and writes Windows BMP images on a TStream. ReadHeaders parses the file header and either
 * the OS/2 core header or a longer info header, and CheckHeader refuses bit counts, compressions
 * and sizes the decoders cannot take. ReadBmp then finds the bit-field masks, the colour table and
 * the pixel data, all relative to the stream position at the call. It decodes into a bitmap of its
 * own by run-length decoding, bit-field conversion or direct row copies, and hands that bitmap to
 * the target only at the end. WriteBmp always writes an uncompressed, bottom-up image with a
 * header of kBmpInfoHeaderSize bytes, plus a colour table for 8 bits or fewer.
 */
#include "platform/BmpFiles.h"

#include "platform/BitmapAccess.h"
#include "platform/Streams.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint16_t kBmpSignature = 0x4D42;  // "BM"
// A header of exactly this size is read as the OS/2 core header; every other size must be at least
// kBmpInfoHeaderSize.
constexpr std::uint32_t kCoreHeaderSize = 12;       // OS/2 1.x
// Sides and pixel counts beyond these are refused instead of allocated.
// Uncompressed data must also be present in full, so only run-length images,
// which can describe many pixels with few bytes, meet the tighter limit.
constexpr std::int64_t kMaxSide = 65535;
// For example, 16384 x 16384 is exactly 2^28 pixels and still passes, because the check refuses
// only larger products.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;
constexpr std::int64_t kMaxRunLengthPixels = std::int64_t{1} << 24;

enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

[[noreturn]] void Invalid(const std::string& why) { throw EInvalidGraphic("Invalid bitmap: " + why); }

// Chooses the target bitmap's format; 24 and any unlisted count also map to 24 bits.
TPixelFormat FormatForBits(int bits) {
  switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 32: return pf32bit;
    default: return pf24bit;  // 16-bit pixels are widened to 24
  }
}

struct BmpHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;  // always positive here
  bool topDown = false;
  int bits = 0;
  std::uint32_t compression = BI_RGB;
  std::uint32_t imageSize = 0;
  std::uint32_t colorsUsed = 0;
  bool core = false;  // OS/2 header: 3-byte colour table entries
  std::uint32_t masks[3] = {0, 0, 0};
};

// One channel of a bit-field pixel: its mask and how to scale it to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask != 0) {
      shift = std::countr_zero(mask);
      max = mask >> shift;
    }
  }
  // Scales with rounding: for mask 0x03E0 (shift 5, max 31), a field value of 16 gives (16*255 +
  // 15) / 31 = 132.
  std::uint8_t Value(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint64_t v = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

// The core header has unsigned 16-bit sides, so it is never top-down. The info header's negative
// height marks top-down rows and is stored as its magnitude. Bytes of longer headers are left
// unread, and ReadBmp seeks past them.
BmpHeader ReadInfoHeader(TStream& stream, std::uint32_t headerSize) {
  BmpHeader h;
  if (headerSize == kCoreHeaderSize) {
    h.core = true;
    h.width = stream.ReadWord();
    h.height = stream.ReadWord();
    stream.ReadWord();  // planes
    h.bits = stream.ReadWord();
    return h;
  }
  if (headerSize < kBmpInfoHeaderSize) Invalid("unsupported header");
  h.width = stream.ReadInt32();
  const std::int64_t rawHeight = stream.ReadInt32();
  h.topDown = rawHeight < 0;
  h.height = h.topDown ? -rawHeight : rawHeight;
  stream.ReadWord();  // planes
  h.bits = stream.ReadWord();
  h.compression = stream.ReadUInt32();
  h.imageSize = stream.ReadUInt32();
  stream.ReadInt32();  // resolutions
  stream.ReadInt32();
  h.colorsUsed = stream.ReadUInt32();
  stream.ReadUInt32();  // important colours
  // Version 2 and later headers carry the bit-field masks themselves.
  if (headerSize >= kBmpInfoHeaderSize + 12)
    for (std::uint32_t& mask : h.masks) mask = stream.ReadUInt32();
  return h;
}

// Checks the bit count first and then the compression against that count. The product cannot
// overflow because both sides are at most 65535. For example, 5000 x 4000 = 20,000,000 pixels
// passes uncompressed but fails the run-length limit.
void CheckHeader(const BmpHeader& h) {
  switch (h.bits) {
    case 1: case 4: case 8: case 24: break;
    case 16: case 32:
      if (h.core) Invalid("unsupported bit count");
      break;
    default: Invalid("unsupported bit count");
  }
  switch (h.compression) {
    case BI_RGB: break;
    case BI_RLE8:
      if (h.bits != 8) Invalid("run-length compression needs 8 bits per pixel");
      break;
    case BI_RLE4:
      if (h.bits != 4) Invalid("run-length compression needs 4 bits per pixel");
      break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
      if (h.bits != 16 && h.bits != 32) Invalid("bit fields need 16 or 32 bits per pixel");
      break;
    default: Invalid("unsupported compression");
  }
  const bool runLength = h.compression == BI_RLE8 || h.compression == BI_RLE4;
  // DecodeRunLength writes rows only bottom-up, so top-down run-length images are refused.
  if (runLength && h.topDown) Invalid("top-down run-length image");
  if (h.width < 0 || h.width > kMaxSide || h.height > kMaxSide ||
      h.width * h.height > (runLength ? kMaxRunLengthPixels : kMaxPixels))
    Invalid("bad dimensions");
}

// Checks that every palette index of a decoded row lies within the colour table.
void CheckIndices(const std::uint8_t* row, std::int64_t width, int bits, std::size_t colors) {
  // When the table holds 2^bits or more entries every index fits, so no scan is needed; with 10
  // entries at 4 bits, an index of 12 throws.
  if (colors >= (std::size_t{1} << bits)) return;
  for (std::int64_t x = 0; x < width; ++x) {
    if (static_cast<std::size_t>(ReadIndex(row, static_cast<int>(x), bits)) >= colors)
      Invalid("colour index beyond the palette");
  }
}

// Decodes run-length data into the bitmap's rows (bottom-up, as stored).
// Pixels the data skips keep index 0.
void DecodeRunLength(const std::vector<std::uint8_t>& data, int bits, TBitmap& bitmap, std::size_t colors) {
  const int width = bitmap.Width(), height = bitmap.Height();
  std::size_t pos = 0;
  int x = 0, y = 0;  // y counts rows from the bottom
  auto next = [&]() -> std::uint8_t {
    if (pos >= data.size()) Invalid("run-length data past the end");
    return data[pos++];
  };
  // Encoders that code whole padded rows run past the row's end: those
  // pixels are dropped, as other readers drop them.
  auto put = [&](int index) {
    if (x >= width) return;
    // Each written index is checked, so a colour table shorter than 2^bits rejects pixels that
    // point past it.
    if (static_cast<std::size_t>(index) >= colors) Invalid("colour index beyond the palette");
    WriteIndex(TBitmapPixels::Row(bitmap, height - 1 - y), x, bits, index);
    ++x;
  };
  auto checkRun = [&] {
    if (y >= height) Invalid("run-length data past the last row");
  };
  // Data that simply stops counts as the end of the bitmap.
  while (pos < data.size()) {
    // A final odd byte with no partner throws inside next.
    const int count = next();
    const int value = next();
    if (count > 0) {
      checkRun();
      // For 4 bits the two nibbles alternate, high first: count 5 with value 0x3A gives 3, A, 3,
      // A, 3.
      for (int i = 0; i < count; ++i) put(bits == 8 ? value : ((i & 1) ? value & 0x0F : value >> 4));
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // delta
      x += next();
      y += next();
      // The position may land exactly on the width or height. put then drops pixels past the
      // width, and checkRun refuses the next run past the last row.
      if (x > width || y > height) Invalid("run-length delta past the image");
    } else {  // absolute run of value pixels, padded to a 16-bit boundary
      checkRun();
      // For an absolute run of value 5 at 4 bits, 3 bytes are read, and the low nibble of the last
      // one is skipped because pixel reaches 5.
      const int bytes = bits == 8 ? value : (value + 1) / 2;
      int pixel = 0;
      for (int i = 0; i < bytes; ++i) {
        const std::uint8_t b = next();
        if (bits == 8) {
          put(b);
        } else {
          put(b >> 4);
          if (++pixel < value) put(b & 0x0F);
        }
        ++pixel;
      }
      // An odd number of data bytes is followed by one padding byte that keeps the run on a 16-bit
      // boundary.
      if (bytes & 1) next();
    }
  }
}

// Reads each padded source row in full and writes blue, green and red into the first three bytes
// of each output pixel. ReadBmp has already checked that all rows are present. Masks from BI_RGB
// data are replaced by the fixed 5-5-5 or 8-8-8 layouts.
void ReadBitFieldRows(TStream& stream, const BmpHeader& h, TBitmap& bitmap) {
  std::uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
  if (h.compression == BI_RGB) {
    if (h.bits == 16) {
      masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else {
      masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    }
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  const std::int64_t rowBytes = BytesPerScanline(h.width, h.bits);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
  const int bytesPerPixel = h.bits / 8;
  const int outBytes = bitmap.BitCount() / 8;
  for (std::int64_t i = 0; i < h.height; ++i) {
    stream.ReadBuffer(row.data(), rowBytes);
    // Bottom-up files fill the bitmap from its last row upwards; top-down files fill it in order.
    std::uint8_t* target = TBitmapPixels::Row(bitmap, static_cast<int>(h.topDown ? i : h.height - 1 - i));
    for (std::int64_t x = 0; x < h.width; ++x) {
      const std::uint8_t* p = row.data() + x * bytesPerPixel;
      const std::uint32_t pixel = h.bits == 16 ? static_cast<std::uint32_t>(p[0] | (p[1] << 8))
                                               : static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
                                                     (static_cast<std::uint32_t>(p[3]) << 24);
      std::uint8_t* q = target + x * outBytes;
      q[0] = blue.Value(pixel);
      q[1] = green.Value(pixel);
      q[2] = red.Value(pixel);
    }
  }
}

}  // namespace

namespace {

// The file header and the checked info header, read from the stream's position.
struct BmpHeaders {
  std::uint32_t pixelOffset = 0;
  std::uint32_t headerSize = 0;
  BmpHeader info;
};

BmpHeaders ReadHeaders(TStream& stream) {
  BmpHeaders headers;
  // At least the file header and the 4-byte header-size field must be present before anything is
  // read.
  if (stream.Remaining() < kBmpFileHeaderSize + 4) Invalid("file too short");
  if (stream.ReadWord() != kBmpSignature) Invalid("not a BMP file");
  stream.ReadUInt32();  // file size: not trusted
  stream.ReadUInt32();  // reserved
  headers.pixelOffset = stream.ReadUInt32();
  headers.headerSize = stream.ReadUInt32();
  if (headers.headerSize != kCoreHeaderSize && headers.headerSize < kBmpInfoHeaderSize) Invalid("unsupported header");
  // The header size has already been read, so 4 is subtracted; headerSize is at least 12 here, so
  // the subtraction cannot wrap.
  if (headers.headerSize - 4 > static_cast<std::uint64_t>(stream.Remaining()))
    Invalid("header past the end of the file");
  headers.info = ReadInfoHeader(stream, headers.headerSize);
  CheckHeader(headers.info);
  return headers;
}

}  // namespace

int ReadBmpBitCount(TStream& stream) {
  // The start position is restored so that ReadBmp can read the same stream next; a throw leaves
  // the stream where the failure happened.
  const std::int64_t start = stream.Position();
  const int bits = ReadHeaders(stream).info.bits;
  stream.SetPosition(start);
  return bits;
}

int BmpFileBitCount(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyNone);
  return ReadBmpBitCount(file);
}

void ReadBmp(TStream& stream, TBitmap& bitmap) {
  const std::int64_t start = stream.Position();
  const BmpHeaders headers = ReadHeaders(stream);
  const std::uint32_t pixelOffset = headers.pixelOffset;
  const std::uint32_t headerSize = headers.headerSize;
  const BmpHeader& h = headers.info;
  // Offsets are measured from the stream position at the call, so a BMP can sit inside a larger
  // stream.
  const std::int64_t headerEnd = start + kBmpFileHeaderSize + headerSize;
  stream.SetPosition(headerEnd);
  const std::int64_t end = headerEnd + stream.Remaining();
  // -1 marks a missing offset for the checks and the seeks below.
  const std::int64_t pixelStart = pixelOffset != 0 ? start + pixelOffset : -1;
  if (pixelOffset != 0 && pixelStart < headerEnd) Invalid("pixel data inside the header");
  if (pixelStart > end) Invalid("pixel data past the end");

  // A 40-byte header with bit fields is followed by the masks.
  BmpHeader header = h;
  // Headers of 52 bytes or more already carried the masks. Here, the fourth mask of
  // BI_ALPHABITFIELDS is read past and dropped.
  if (headerSize == kBmpInfoHeaderSize && (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS)) {
    const int count = h.compression == BI_ALPHABITFIELDS ? 4 : 3;
    if (stream.Remaining() < 4 * count) Invalid("bit-field masks past the end");
    for (int i = 0; i < count; ++i) {
      const std::uint32_t mask = stream.ReadUInt32();
      if (i < 3) header.masks[i] = mask;
    }
  }

  std::vector<TPaletteEntry> colors;
  if (header.bits <= 8) {
    const int entrySize = header.core ? 3 : 4;
    // A count of 0, or one above 2^bits, means the full 2^bits entries.
    std::int64_t count = header.colorsUsed == 0 || header.colorsUsed > (1u << header.bits) ? (1u << header.bits)
                                                                                          : header.colorsUsed;
    // The pixel offset is the truth when it leaves room for fewer entries.
    if (pixelStart >= 0) count = std::clamp<std::int64_t>((pixelStart - stream.Position()) / entrySize, 0, count);
    if (count * entrySize > stream.Remaining()) Invalid("colour table past the end");
    // An offset that leaves no room for any entry makes the count 0, which is refused.
    if (count == 0) Invalid("colour table missing");
    std::vector<std::uint8_t> table(static_cast<std::size_t>(count * entrySize));
    stream.ReadBuffer(table.data(), static_cast<std::int64_t>(table.size()));
    for (std::int64_t i = 0; i < count; ++i) {
      const std::uint8_t* e = table.data() + i * entrySize;
      // Table entries are stored blue, green, red, so they are reversed into the palette entry's
      // order.
      colors.push_back({e[2], e[1], e[0], 0});
    }
  }
  // A given pixel offset always wins. Without one, a true-colour image's optional table of
  // colorsUsed 4-byte entries is skipped.
  if (pixelStart >= 0) {
    stream.SetPosition(pixelStart);
  } else if (header.bits > 8 && header.colorsUsed != 0) {
    // An optional colour table of a true-colour image comes before its pixels.
    if (std::int64_t{header.colorsUsed} * 4 > stream.Remaining()) Invalid("colour table past the end");
    stream.SetPosition(stream.Position() + std::int64_t{header.colorsUsed} * 4);
  }

  // Decode into a bitmap of our own, so that a failure leaves the target as it was.
  TBitmap image;
  image.SetPixelFormat(FormatForBits(header.bits));
  if (header.bits <= 8) image.SetPalette(TPalette(colors));
  // The casts to int cannot overflow because CheckHeader limits both sides to 65535.
  image.SetSize(static_cast<int>(header.width), static_cast<int>(header.height));
  TBitmapPixels::Prepare(image, true);

  if (header.compression == BI_RLE8 || header.compression == BI_RLE4) {
    // The run-length data is the rest of the stream, cut to imageSize when that is nonzero and
    // smaller.
    std::int64_t size = stream.Remaining();
    if (header.imageSize != 0 && header.imageSize < size) size = header.imageSize;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    stream.ReadBuffer(data.data(), size);
    if (!image.Empty()) {
      // Rows are cleared first so that pixels skipped by deltas, line ends or an early end stay at
      // index 0.
      for (int y = 0; y < image.Height(); ++y)
        std::memset(TBitmapPixels::Row(image, y), 0, static_cast<std::size_t>(image.RowBytes()));
      DecodeRunLength(data, header.bits, image, colors.size());
    }
  } else {
    const std::int64_t rowBytes = BytesPerScanline(header.width, header.bits);
    // The whole pixel area is checked before any row is read, so short data fails before decoding
    // starts.
    if (rowBytes * header.height > stream.Remaining()) Invalid("pixel data past the end");
    if (header.bits == 16 || header.compression != BI_RGB) {
      ReadBitFieldRows(stream, header, image);
    } else {
      for (std::int64_t i = 0; i < header.height; ++i) {
        std::uint8_t* target = TBitmapPixels::Row(image, static_cast<int>(header.topDown ? i : header.height - 1 - i));
        stream.ReadBuffer(target, rowBytes);
        // Each copied row is checked against the table, because a short table would leave indices
        // without a colour.
        if (header.bits <= 8) CheckIndices(target, header.width, header.bits, colors.size());
      }
    }
  }
  // The target changes only here, after every check has passed, and it is then marked as
  // unmodified.
  TBitmapPixels::TakeImage(bitmap, image);
  bitmap.Changed();
  bitmap.SetModified(false);
}

void WriteBmp(const TBitmap& bitmap, TStream& stream) {
  const int bits = bitmap.BitCount();
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  const std::int64_t rowBytes = BytesPerScanline(width, bits);
  const TPalette& palette = bitmap.Palette();
  // The colour table holds the palette's entries (all 2^bits when it has none).
  int colors = 0;
  // A 4-bit bitmap with a 10-entry palette writes 10 entries, so the pixel offset is the two
  // headers plus 40 table bytes.
  if (bits <= 8) colors = palette.IsNone() ? (1 << bits) : std::min(palette.Count(), 1 << bits);
  const std::uint32_t tableBytes = static_cast<std::uint32_t>(colors) * 4;
  const auto imageBytes = static_cast<std::uint32_t>(rowBytes * height);
  const std::uint32_t offset = kBmpFileHeaderSize + kBmpInfoHeaderSize + tableBytes;

  stream.WriteWord(kBmpSignature);
  stream.WriteUInt32(offset + imageBytes);
  stream.WriteUInt32(0);
  stream.WriteUInt32(offset);
  stream.WriteUInt32(kBmpInfoHeaderSize);
  stream.WriteInt32(width);
  stream.WriteInt32(height);
  stream.WriteWord(1);
  stream.WriteWord(static_cast<std::uint16_t>(bits));
  stream.WriteUInt32(BI_RGB);
  stream.WriteUInt32(imageBytes);
  stream.WriteInt32(0);
  stream.WriteInt32(0);
  stream.WriteUInt32(static_cast<std::uint32_t>(colors));
  stream.WriteUInt32(0);
  for (int i = 0; i < colors; ++i) {
    const TPaletteEntry e = i < palette.Count() ? palette.Entry(i) : TPaletteEntry{};
    const std::uint8_t quad[4] = {e.peBlue, e.peGreen, e.peRed, 0};
    stream.WriteBuffer(quad, 4);
  }
  if (width > 0)
    for (int y = height - 1; y >= 0; --y) stream.WriteBuffer(bitmap.ScanLine(y), rowBytes);
}

void TBitmap::LoadFromStream(TStream& stream) {
  // The read goes through ReadBmp, which replaces the contents only after a successful decode.
  BeforeAccess(true);
  ReadBmp(stream, *this);
}

void TBitmap::SaveToStream(TStream& stream) const {
  BeforeAccess(false);
  WriteBmp(*this, stream);
}
