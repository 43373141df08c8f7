/*
 * Writes and reads AVI video through the AVI stream API, with motion JPEG frames converted to and
 * from BMP images in memory for libjpeg. TAVIObject wraps the file and stream lifecycle. Writing
 * runs CreateAVIFile, then CreateVideoStream, which asks for a compressor and remembers the choice
 * in the settings store, then WriteFrame for each frame, ReleaseStream and CloseAVIFile. Reading
 * runs OpenAVIFile, which counts audio streams, then OpenVideoStream, which opens a frame reader,
 * then FetchFrame, which turns each DIB into a top-down bitmap. TAVIImage plays a clip on top of
 * these calls, wraps past its end, embeds the clip's bytes in a stream and restores them into a
 * file of its own in a per-run temporary folder.
 */
#include "imaging/AVIFileU.h"

#include "imaging/JpgImg.h"
#include "platform/Numeric.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "platform/SystemValues.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// Exception texts raised by the writer and reader below; SAviTemporaryTag goes into every file
// name TNewFile creates.
const char* const SAviLibraryMissing = "The Windows AVI library has not found. Please check the file avifil32.dll.";
const char* const SAviFileBusy = "Cannot write to the file. Probably file is busy.";
const char* const SAviCompressionCanceled = "Video Compression was canceled.";
const char* const SAviWriteError = "An error occured during writing to AVI file.";
const char* const SAviTemporaryTag = "(Zorvan_temporary)";

// The text OpenAVIFile raises, with the name in quotes, when the file cannot be opened for
// reading.
std::string AviOpenErrorText(const std::string& name) {
  return "Cannot open the file \"" + name + "\". Probably file is busy.";
}

namespace {

// Set by BindAVIFileLibrary once the JPEG codec is registered; nothing here clears it again.
bool libraryAvailable = false;

// Reads a little-endian 32-bit value, as BMP headers store them; for example the bytes 36 00 00 00
// give 54.
std::uint32_t Get32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// ---- Motion JPEG through libjpeg ---------------------------------------------------------------------

// The BMP writer of the JPEG decoder gives a 14 + 40-byte header, for 8 bits a
// 256-entry grey or colour table, then bottom-up rows: exactly what a 24-bit
// DIB frame needs, after expanding 8-bit rows.
bool DecodeMotionJpegFrame(const std::uint8_t* data, std::size_t size, TAviDecodedFrame& frame) {
  // Any exception from the decoder becomes false, so a frame libjpeg cannot read is reported
  // rather than thrown.
  try {
    TMemoryStream bmp;
    DecodeJPEGToBMP(data, static_cast<std::int64_t>(size), TJPEGDecodeOptions{}, bmp);
    const std::uint8_t* b = bmp.Memory();
    const std::int64_t total = bmp.Size();
    // 54 bytes are the 14-byte file header plus the 40-byte info header; anything shorter holds no
    // size or offset to read.
    if (total < 54) return false;
    // Offsets 18, 22, 28 and 10 hold the width, height, bit count and pixel-data offset of a BMP
    // file.
    const auto width = static_cast<std::int32_t>(Get32(b + 18));
    const auto height = static_cast<std::int32_t>(Get32(b + 22));
    const int bits = b[28];
    const std::int64_t offset = Get32(b + 10);
    const std::int64_t inRow = DibRowBytes(width, bits);
    const std::int64_t outRow = DibRowBytes(width, 24);
    // Keeps every row read inside the decoder's output: the pixel offset plus height input rows
    // must fit within the total size.
    if (width <= 0 || height <= 0 || offset + inRow * height > total) return false;
    frame.width = width;
    frame.height = height;
    // Output rows keep the bottom-up order of the BMP, so row y is copied to row y.
    frame.rows.assign(static_cast<std::size_t>(outRow * height), 0);
    for (std::int64_t y = 0; y < height; ++y) {
      const std::uint8_t* in = b + offset + y * inRow;
      std::uint8_t* out = frame.rows.data() + y * outRow;
      if (bits == 24) {
        std::memcpy(out, in, static_cast<std::size_t>(3 * width));
      } else {
        // An 8-bit pixel indexes the colour table that starts right after the 54-byte header, four
        // bytes per entry; its first three bytes become the 24-bit pixel, so index 3 reads bytes
        // 66 to 68.
        for (std::int64_t x = 0; x < width; ++x) std::memcpy(out + 3 * x, b + 54 + 4 * in[x], 3);
      }
    }
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Wraps the frame's rows in a 24-bit BMP in memory and hands it to the JPEG encoder; false when
// the rows are shorter than one padded image or the encoder throws.
bool EncodeMotionJpegFrame(const TAviDecodedFrame& frame, int quality, std::vector<std::uint8_t>& jpeg) {
  try {
    const std::int64_t imageSize = DibRowBytes(frame.width, 24) * frame.height;
    if (static_cast<std::int64_t>(frame.rows.size()) < imageSize) return false;
    TMemoryStream bmp;
    // File header: signature, total size (54 header bytes plus pixels), the reserved words as one
    // zero, and pixel data at offset 54.
    bmp.WriteWord(0x4D42);
    bmp.WriteUInt32(static_cast<std::uint32_t>(54 + imageSize));
    bmp.WriteUInt32(0);
    bmp.WriteUInt32(54);
    TBitmapInfoHeader h;
    h.biWidth = frame.width;
    h.biHeight = frame.height;
    h.biBitCount = 24;
    h.biSizeImage = static_cast<std::uint32_t>(imageSize);
    std::uint8_t header[kAviDibHeaderSize];
    StoreDibHeader(h, header);
    bmp.WriteBuffer(header, kAviDibHeaderSize);
    // The pixels follow the info header directly, with no colour table, as a 24-bit image has
    // none.
    bmp.WriteBuffer(frame.rows.data(), imageSize);
    // Rewinds so the encoder reads the BMP from its first byte.
    bmp.SetPosition(0);
    TJPEGEncodeOptions options;
    options.quality = quality;
    TMemoryStream out;
    EncodeBMPToJPEG(bmp, options, out);
    jpeg = out.Bytes();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// ---- The compressor chosen last ---------------------------------------------------------------------

// Kept beside the program's other settings, so the next export starts where
// the last one ended.
constexpr const char* kSettingsKey = "SOFTWARE\\ZorvanSoft\\Glowsmith";
// The section, under the settings key, that holds the compressor and quality values.
constexpr const char* kCompressionSection = "Video Compression";

// Only the compressors the writer has count; anything else in the store
// (edited by hand, or from another version) is as if nothing was chosen.
bool KnownCompressor(const std::string& text) { return text == "DIB " || text == "MJPG"; }

// Returns default options unless the stored compressor is known and the quality lies in 0 to
// 10000; only then are the values copied in and marked AVICOMPRESSF_VALID.
TAVICompressOptions RememberedCompressOptions() {
  TAVICompressOptions options;
  try {
    TRegIniFile key(kSettingsKey, /*canCreate=*/false);
    const std::string handler = key.ReadString(kCompressionSection, "Compressor", "");
    const std::int32_t quality = key.ReadInteger(kCompressionSection, "Quality", -1);
    if (!KnownCompressor(handler) || quality < 0 || quality > 10000) return options;
    // "MJPG" maps to comptypeMJPG and "DIB " to handler 0, the inverse of the mapping
    // RememberCompressOptions stores.
    options.fccHandler = handler == "MJPG" ? comptypeMJPG : 0;
    options.dwQuality = static_cast<std::uint32_t>(quality);
    options.dwFlags = AVICOMPRESSF_VALID;
  } catch (const Exception&) {
    // An unreadable store offers the defaults.
  }
  return options;
}

// Any handler other than comptypeMJPG is stored as "DIB ", so the next read maps it back to 0.
void RememberCompressOptions(const TAVICompressOptions& options) {
  try {
    TRegIniFile key(kSettingsKey, /*canCreate=*/true);
    key.WriteString(kCompressionSection, "Compressor", options.fccHandler == comptypeMJPG ? "MJPG" : "DIB ");
    key.WriteInteger(kCompressionSection, "Quality", static_cast<std::int32_t>(options.dwQuality));
  } catch (const Exception&) {
    // The export goes on; only the next one starts at the defaults.
  }
}

// ---- Temporary files ------------------------------------------------------------------------------------

// The private folder is made once per run and removed at the end when empty.
class TPrivateFolder {
 public:
  // The first call creates the folder with mkdtemp under the system temp directory, which fills
  // the X's with a unique suffix; later calls return the same path, which carries a trailing
  // delimiter. Throws when creation fails.
  const std::string& Path() {
    if (path_.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "gleamcraft-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) throw Exception("Cannot create a temporary folder");
      path_ = IncludeTrailingPathDelimiter(pattern);
    }
    return path_;
  }
  ~TPrivateFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    // With an error code, remove deletes only an empty directory and never throws, so files still
    // inside keep the folder.
    std::filesystem::remove(path_, ignored);  // only when empty
  }

 private:
  std::string path_;
};

// A function-local static is made on first use and destroyed at program exit, which is when the
// folder's removal is tried.
TPrivateFolder& PrivateFolder() {
  static TPrivateFolder folder;
  return folder;
}

// A file created for this run only (it did not exist before), written with
// plain system calls.
class TNewFile {
 public:
  TNewFile() = default;
  ~TNewFile() { Close(); }
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;

  // Creates folder + tick + tag + suffix, trying the following tick counts
  // when a name is taken. False when no file could be created.
  bool Create(std::uint32_t tick, const std::string& suffix) {
    // Names are folder, decimal tick plus attempt, tag and suffix; tick 5000 with ".avi" tries
    // 5000 first, then 5001, up to 100 names.
    const std::string folder = AviTemporaryFolder();
    for (std::uint32_t attempt = 0; attempt < 100; ++attempt) {
      const std::string name = folder + std::to_string(tick + attempt) + SAviTemporaryTag + suffix;
      // O_EXCL makes open fail with EEXIST when the name exists, so an existing file is never
      // opened or truncated; mode 0600 gives access to the owner only.
      fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd_ >= 0) {
        path_ = name;
        return true;
      }
      // Any failure other than a taken name ends the attempts at once.
      if (errno != EEXIST) return false;
    }
    return false;
  }
  // Loops over partial writes and retries on EINTR; for 100000 bytes a first write of 65536 leaves
  // 34464 for the next pass. An error or a zero-byte write gives false.
  bool Write(const void* data, std::int64_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
      const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(count));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      count -= n;
    }
    return true;
  }
  // Returns the result of close, so an error reported only at close makes it false; the descriptor
  // is reset either way, so the destructor does not close it again.
  bool Close() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }
  // Removes the file (after a failure).
  void Discard() {
    // Closes before deleting; the cleared path makes a second Discard delete nothing.
    Close();
    if (!path_.empty()) DeleteFile(path_);
    path_.clear();
  }
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Copies count bytes from the stream's position into the file; false when
// the stream ends early or the file cannot be written.
bool CopyInto(TStream& source, std::int64_t count, TNewFile& target) {
  // The buffer holds at most 64 KiB; 200000 bytes go as 65536, 65536, 65536 and 3392. A count of 0
  // copies nothing and returns true.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 16)));
  while (count > 0) {
    const std::int64_t n = std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer.size()));
    // A short read means the source ended before count bytes.
    if (source.Read(buffer.data(), n) != n || !target.Write(buffer.data(), n)) return false;
    count -= n;
  }
  return true;
}

// A stored clip name as a file name of our own: its last path component, with
// only plain characters, never hidden.
std::string SafeClipName(const std::string& stored) {
  // Keeps only the last path component; each character outside letters, digits and . _ - space ( )
  // becomes '_'.
  std::string name = ExtractFileName(stored);
  for (char& c : name) {
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '.' ||
                       b == '_' || b == '-' || b == ' ' || b == '(' || b == ')';
    if (!plain) c = '_';
  }
  // Leading dots and spaces go, so "..clip.avi" becomes "clip.avi"; a name of only dots becomes
  // empty and then "clip.avi".
  const std::size_t first = name.find_first_not_of(". ");
  name = first == std::string::npos ? std::string() : name.substr(first);
  // Keeps the last 100 characters, so the extension at the end survives.
  if (name.size() > 100) name = name.substr(name.size() - 100);
  return name.empty() ? "clip.avi" : name;
}

// -1 when the file cannot be opened; opening with shared reading measures a file that others hold
// open.
std::int64_t ReadableFileSize(const std::string& name) {
  try {
    TFileStream file(name, fmOpenRead | fmShareDenyNone);
    return file.Size();
  } catch (const Exception&) {
    return -1;
  }
}

// The bitmap as a 24-bit DIB: header and bottom-up rows.
void BitmapToDib(const TBitmap& bitmap, TBitmapInfoHeader& header, std::vector<std::uint8_t>& rows) {
  // A picture of another depth is converted on a copy, leaving the caller's bitmap untouched.
  const TBitmap* source = &bitmap;
  TBitmap converted;
  if (bitmap.PixelFormat() != pf24bit) {
    converted.Assign(&bitmap);
    converted.SetPixelFormat(pf24bit);
    source = &converted;
  }
  const int width = source->Width();
  const int height = source->Height();
  const std::int64_t rowBytes = DibRowBytes(width, 24);
  header = TBitmapInfoHeader{};
  header.biWidth = width;
  header.biHeight = height;
  header.biBitCount = 24;
  header.biSizeImage = static_cast<std::uint32_t>(rowBytes * height);
  rows.assign(static_cast<std::size_t>(rowBytes * height), 0);
  for (int y = 0; y < height; ++y)
    std::memcpy(rows.data() + static_cast<std::int64_t>(height - 1 - y) * rowBytes, source->ScanLine(y),
                static_cast<std::size_t>(rowBytes));
}

}  // namespace

// Registers the JPEG codec once; later calls return at once.
void BindAVIFileLibrary() {
  if (libraryAvailable) return;
  SetAviJpegCodec(DecodeMotionJpegFrame, EncodeMotionJpegFrame);
  libraryAvailable = true;
}

bool AVILibraryAvailable() { return libraryAvailable; }

// Creates the private folder on first call, so this may throw.
std::string AviTemporaryFolder() { return PrivateFolder().Path(); }

// ---- TAVIObject -------------------------------------------------------------------------------------

TAVIObject::TAVIObject() {
  // Throws SAviLibraryMissing when binding leaves the library unavailable.
  BindAVIFileLibrary();
  if (!AVILibraryAvailable()) throw Exception(SAviLibraryMissing);
}

TAVIObject::~TAVIObject() { CloseFrameReader(); }

// Zeroing the reader makes a second call do nothing.
void TAVIObject::CloseFrameReader() {
  if (frameReader_ != 0) AVIStreamGetFrameClose(frameReader_);
  frameReader_ = 0;
}

// An existing file is deleted first, and a failed delete throws SAviFileBusy. AVIFileInit is
// matched by AVIFileExit here on failure, or by CloseAVIFile later; the frame rate is at least 1.
PAVIFILE TAVIObject::CreateAVIFile(const std::string& name, std::int32_t frameRate) {
  if (FileExists(name) && !DeleteFile(name)) throw Exception(SAviFileBusy);
  AVIFileInit();
  PAVIFILE file = 0;
  if (AVIFileOpen(&file, name, OF_CREATE | OF_WRITE) != AVIERR_OK) {
    AVIFileExit();
    return 0;
  }
  frameRate_ = std::max(frameRate, 1);
  return file;
}

PAVISTREAM TAVIObject::CreateVideoStream(PAVIFILE file, const TBitmap& bitmap) {
  TAVIStreamInfo info;
  info.fccType = streamtypeVIDEO;
  info.fccHandler = 0;
  info.dwScale = 1;
  info.dwRate = static_cast<std::uint32_t>(std::max(frameRate_, 1));
  // Suggests one 24-bit frame's bytes as the buffer size.
  info.dwSuggestedBufferSize = static_cast<std::uint32_t>(DibRowBytes(bitmap.Width(), 24) * bitmap.Height());
  info.rcFrame = Rect(0, 0, bitmap.Width(), bitmap.Height());
  PAVISTREAM plain = 0;
  if (AVIFileCreateStream(file, &plain, info) != AVIERR_OK) return 0;
  // The compressor dialog is shown while optionsChosen_ is unset; it starts from the remembered
  // choice, and what is picked is stored for the next export.
  if (!optionsChosen_) {
    compressOptions_ = RememberedCompressOptions();
    if (!AVISaveOptions(ownerWindow_, compressOptions_)) {
      // Releases the plain stream before throwing on cancel, so it is not left open.
      AVIStreamRelease(plain);
      throw Exception(SAviCompressionCanceled);
    }
    RememberCompressOptions(compressOptions_);
  }
  PAVISTREAM compressed = 0;
  // The plain stream is released in both cases; the caller gets the compressed stream or 0.
  if (AVIMakeCompressedStream(&compressed, plain, compressOptions_) != AVIERR_OK) compressed = 0;
  AVIStreamRelease(plain);
  return compressed;
}

// Sets the format before each write; a refused format or write throws SAviWriteError, and false
// comes only from a missing file or stream.
bool TAVIObject::WriteFrame(PAVIFILE file, PAVISTREAM stream, const TBitmap& bitmap, std::int32_t index,
                            std::uint32_t flags) {
  if (file == 0 || stream == 0) return false;
  TBitmapInfoHeader header;
  std::vector<std::uint8_t> rows;
  BitmapToDib(bitmap, header, rows);
  std::uint8_t format[kAviDibHeaderSize];
  StoreDibHeader(header, format);
  // A format that the stream refuses would drop the frame silently.
  if (AVIStreamSetFormat(stream, 0, format, kAviDibHeaderSize) != AVIERR_OK) throw Exception(SAviWriteError);
  if (AVIStreamWrite(stream, index, 1, rows.data(), static_cast<std::int32_t>(rows.size()), flags, nullptr,
                     nullptr) != AVIERR_OK)
    throw Exception(SAviWriteError);
  return true;
}

void TAVIObject::ReleaseStream(PAVISTREAM stream) {
  if (stream != 0) AVIStreamRelease(stream);
}

// Releases the file, then AVIFileExit balances the AVIFileInit of CreateAVIFile or OpenAVIFile;
// returns whether the release succeeded.
bool TAVIObject::CloseAVIFile(PAVIFILE file) {
  const bool finished = AVIFileRelease(file) == AVIERR_OK;
  AVIFileExit();
  return finished;
}

// Probes stream numbers 0 to 99 of any type, skipping gaps, and counts the audio streams; each
// stream fetched is released again.
PAVIFILE TAVIObject::OpenAVIFile(const std::string& name) {
  audioStreams_ = 0;
  AVIFileInit();
  PAVIFILE file = 0;
  if (AVIFileOpen(&file, name, OF_READ | OF_SHARE_DENY_NONE) != AVIERR_OK) {
    AVIFileExit();
    throw Exception(AviOpenErrorText(name));
  }
  for (std::int32_t i = 0; i < 100; ++i) {
    PAVISTREAM stream = 0;
    if (AVIFileGetStream(file, &stream, 0, i) != AVIERR_OK) continue;
    TAVIStreamInfo info;
    if (AVIStreamInfo(stream, &info) == AVIERR_OK && info.fccType == streamtypeAUDIO) ++audioStreams_;
    AVIStreamRelease(stream);
  }
  return file;
}

// Keeps the first video stream among numbers 0 to 99 and sets the frame count, start and rate
// before opening its frame reader.
PAVISTREAM TAVIObject::OpenVideoStream(PAVIFILE file) {
  for (std::int32_t i = 0; i < 100; ++i) {
    PAVISTREAM stream = 0;
    if (AVIFileGetStream(file, &stream, 0, i) != AVIERR_OK) continue;
    TAVIStreamInfo info;
    if (AVIStreamInfo(stream, &info) != AVIERR_OK || info.fccType != streamtypeVIDEO) {
      AVIStreamRelease(stream);
      continue;
    }
    frameCount_ = AVIStreamLength(stream);
    streamStart_ = AVIStreamStart(stream);
    // A rate below one frame a second still counts as 1.
    frameRate_ = info.dwScale == 0
                     ? 20
                     : std::max(1, Round(static_cast<double>(info.dwRate) / static_cast<double>(info.dwScale)));
    CloseFrameReader();
    frameReader_ = AVIStreamGetFrameOpen(stream, nullptr);
    // A stream that no decoder reads is no video to open: callers refuse the
    // file instead of taking frames that cannot be read.
    if (frameReader_ == 0) {
      AVIStreamRelease(stream);
      return 0;
    }
    return stream;
  }
  return 0;
}

// Frames left from first, at most count, never negative: with 100 frames, first 90 and count 20
// give 10; first 120 gives 0.
std::int32_t TAVIObject::FramesFrom(std::int32_t first, std::int32_t count) const {
  const std::int64_t available = static_cast<std::int64_t>(frameCount_) - first;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::min<std::int64_t>(count, available), 0, INT32_MAX));
}

void TAVIObject::CloseVideoStream(PAVISTREAM stream) {
  CloseFrameReader();
  if (stream != 0) AVIStreamRelease(stream);
}

// i counts from zero within the stream; the reader returns a packed DIB of header, colour table
// and rows.
bool TAVIObject::FetchFrame(std::int32_t i, TBitmap& target) {
  if (i < 0 || i >= frameCount_) return false;
  // The stream numbers its samples from the start its header gives.
  const std::uint8_t* dib = AVIStreamGetFrame(frameReader_, static_cast<std::int32_t>(std::int64_t{streamStart_} + i));
  if (dib == nullptr) return false;
  const TBitmapInfoHeader header = LoadDibHeader(dib);
  const int colors = DibColorCount(header);
  std::vector<TPaletteEntry> table;
  for (int k = 0; k < colors; ++k) {
    const std::uint8_t* e = dib + kAviDibHeaderSize + 4 * k;
    // Table entries are stored blue, green, red, reserved; they are reordered here.
    table.push_back({e[2], e[1], e[0], 0});
  }
  // The last frame's header and colour table stay available for callers that need the source
  // palette.
  lastHeader_ = header;
  lastColors_ = table;
  // Any depth other than 8 or 32 is read as 24-bit.
  const TPixelFormat format = header.biBitCount == 8 ? pf8bit : (header.biBitCount == 32 ? pf32bit : pf24bit);
  // Clears the target before the new format and size are set.
  target.Assign(nullptr);
  target.SetPixelFormat(format);
  if (format == pf8bit) {
    table.resize(256);  // indices past the table show black
    target.SetPalette(TPalette(table));
  }
  target.SetSize(header.biWidth, header.biHeight);
  const std::int64_t rowBytes = DibRowBytes(header.biWidth, header.biBitCount);
  const std::uint8_t* pixels = dib + kAviDibHeaderSize + 4 * colors;
  // Bottom-up DIB row y goes to scan line height-1-y.
  for (int y = 0; y < header.biHeight; ++y)
    std::memcpy(target.ScanLine(header.biHeight - 1 - y), pixels + y * rowBytes, static_cast<std::size_t>(rowBytes));
  // Palette frames become true-colour pictures, as the frames of every
  // other depth are; the colour table stays available as the last one read.
  if (format == pf8bit) {
    target.SetPixelFormat(pf24bit);
    target.SetPalette(TPalette());
  }
  target.SetModified(false);
  return true;
}

std::unique_ptr<TBitmap> TAVIObject::GetFrameBitmap(std::int32_t i) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(2, 2);
  // The 2x2 bitmap is returned even on failure; errorFlag_ tells the caller it holds no frame.
  if (!FetchFrame(i, *bitmap)) errorFlag_ = true;
  return bitmap;
}

// ---- TAVIImage ------------------------------------------------------------------------------------------

TAVIImage::TAVIImage() : startTick_(System().TickCount()) {}

// Closing also deletes the temporary clip and the sound copy.
TAVIImage::~TAVIImage() { CloseFile(); }

bool TAVIImage::OpenFile(const std::string& name) {
  CloseFile();
  fileName_ = name;
  currentFrame_ = 0;
  // Either open may throw; the catch leaves stream_ at 0 while file_ may stay open until
  // CloseFile.
  try {
    file_ = OpenAVIFile(name);
    stream_ = OpenVideoStream(file_);
  } catch (const Exception&) {
    stream_ = 0;
  }
  // Cleared here because LoadFromStream sets it only after OpenFile returns.
  temporary_ = false;
  soundCopy_.clear();
  // The whole file is copied only when it has audio and soundFlag_ is set.
  if (file_ != 0 && AudioStreams() > 0 && soundFlag_) MakeSoundCopy();
  return stream_ != 0;
}

// Copies the clip into a new ".avi" file named by the tick count; on any failure the partial copy
// is removed and soundCopy_ stays empty.
void TAVIImage::MakeSoundCopy() {
  try {
    TFileStream source(fileName_, fmOpenRead | fmShareDenyNone);
    TNewFile copy;
    if (!copy.Create(System().TickCount(), ".avi")) return;
    if (!CopyInto(source, source.Size(), copy) || !copy.Close()) {
      copy.Discard();
      return;
    }
    soundCopy_ = copy.Path();
  } catch (const Exception&) {
    // No sound copy: the clip still plays.
  }
}

void TAVIImage::CloseFile() {
  // Stream and file are released before the temporaries are deleted, so the files are no longer
  // held open.
  if (stream_ != 0) CloseVideoStream(stream_);
  stream_ = 0;
  if (file_ != 0) CloseAVIFile(file_);
  file_ = 0;
  if (temporary_) DeleteFile(fileName_);
  temporary_ = false;
  if (!soundCopy_.empty()) DeleteFile(soundCopy_);
  soundCopy_.clear();
}

bool TAVIImage::DrawFrame(std::int32_t i, TBitmap& bitmap) {
  if (stream_ == 0) return false;
  if (bitmap.Empty()) bitmap.SetSize(2, 2);
  const std::int64_t first = FirstFrame();
  const std::int64_t end = first + FrameCount();
  // With first 0 and 50 frames, i = 50 draws frame 0 and sets looped_; i = -3 also draws frame 0
  // but sets nothing.
  if (i >= end) {
    // Past its end the clip starts again at its first picture.
    i = static_cast<std::int32_t>(first);
    looped_ = true;
  }
  if (i < first) i = static_cast<std::int32_t>(first);
  TBitmap frame;
  if (!FetchFrame(i, frame)) {
    // A failed fetch resets the current frame to 0.
    currentFrame_ = 0;
    return false;
  }
  if (scale_ != 1.0) {
    // A 320x240 frame at scale 0.5 becomes 160x120; tiny results keep at least one pixel.
    const int width = std::max(1, Round(frame.Width() * scale_));
    const int height = std::max(1, Round(frame.Height() * scale_));
    bitmap.SetSize(width, height);
    bitmap.Canvas().StretchDraw(Rect(0, 0, width, height), frame);
  } else {
    bitmap.Assign(&frame);
  }
  // The clip's time runs from the moment its first picture shows.
  if (i == first) startTick_ = System().TickCount();
  currentFrame_ = i;
  return true;
}

// Reports whether a wrap happened since the last call and clears it, so each wrap is reported
// once.
bool TAVIImage::TakeLooped() {
  const bool looped = looped_;
  looped_ = false;
  return looped;
}

// Predicts what SaveToStream writes: a length byte with up to 255 name bytes, a 4-byte length, and
// the file when its size is 1 to 0x7FFFFFFF; a 20-character name and a 1000-byte file give 21 + 4
// + 1000 = 1025.
std::int64_t TAVIImage::StreamedSize() const {
  if (fileName_.empty()) return 0;
  const std::int64_t nameBytes = 1 + std::min<std::int64_t>(static_cast<std::int64_t>(fileName_.size()), 255);
  const std::int64_t size = ReadableFileSize(fileName_);
  const std::int64_t data = (size > 0 && size <= 0x7FFFFFFF) ? size : 0;
  return nameBytes + 4 + data;
}

// Writes the name as a short string, a 32-bit length, then the file's bytes; an empty name writes
// nothing.
void TAVIImage::SaveToStream(TStream& stream) const {
  if (fileName_.empty()) return;
  stream.WriteShortString(fileName_);
  // Kept so a failed read can rewrite the length as 0 and cut away the partial bytes.
  const std::int64_t afterName = stream.Position();
  const std::int64_t sizeBefore = stream.Size();
  const std::int64_t size = ReadableFileSize(fileName_);
  // A clip that cannot be read, or that a 32-bit length cannot state, is not embedded.
  if (size <= 0 || size > 0x7FFFFFFF) {
    stream.WriteInt32(0);
    return;
  }
  bool readFailed = false;
  try {
    TFileStream file(fileName_, fmOpenRead | fmShareDenyNone);
    stream.WriteInt32(static_cast<std::int32_t>(size));
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(size, 1 << 16)));
    std::int64_t left = size;
    while (left > 0 && !readFailed) {
      const std::int64_t n = std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size()));
      // A short read stops the copy; bytes already written stay until the cleanup below.
      readFailed = file.Read(buffer.data(), n) != n;
      if (!readFailed) stream.WriteBuffer(buffer.data(), n);  // a failing target raises
      left -= n;
    }
  } catch (const EFOpenError&) {
    readFailed = true;
  }
  if (readFailed) {
    // Rewrites the length as 0 and truncates to the larger of the old size and the end of the
    // length field, dropping the partial clip.
    stream.SetPosition(afterName);
    stream.WriteInt32(0);
    const std::int64_t end = std::max(sizeBefore, stream.Position());
    if (stream.Size() > end) stream.SetSize(end);
  }
}

void TAVIImage::LoadFromStream(TStream& stream) {
  CloseFile();
  const std::string name = stream.ReadShortString();
  const std::int32_t length = stream.ReadInt32();
  // A negative length, or one longer than what remains, is a corrupt record.
  if (length < 0 || length > stream.Remaining()) throw EReadError(SReadError);
  const std::int64_t recordEnd = stream.Position() + length;
  // A zero length means no embedded clip; the image stays closed.
  if (length == 0) return;
  TNewFile file;
  try {
    // A failed copy removes the partial file and skips past the record, so the stream stays
    // positioned at the next one.
    if (!file.Create(System().TickCount(), SafeClipName(name)) || !CopyInto(stream, length, file) || !file.Close()) {
      file.Discard();
      stream.SetPosition(recordEnd);
      return;
    }
  } catch (const Exception&) {
    file.Discard();
    stream.SetPosition(recordEnd);
    return;
  }
  stream.SetPosition(recordEnd);
  // OpenFile clears temporary_, so it is set afterwards, and CloseFile later deletes the copy.
  OpenFile(file.Path());
  temporary_ = true;
}
