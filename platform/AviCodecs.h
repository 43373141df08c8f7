// Video streams of an AVI file whose codec the RIFF reader does not decode
// itself (cinepak, Microsoft Video 1, MPEG-4, HuffYUV, ZMBV, QuickTime RLE,
// ...) are decoded by libavcodec, the Linux counterpart of the codecs a
// Windows system has installed. The library sees only the stream's format
// and the bytes of each stored frame, which the reader hands over after its
// own checks; it never opens the file or anything else.
#pragma once

#include "platform/AviFiles.h"

#include <cstdint>
#include <memory>
#include <vector>

// The stored frames of one video stream, as the RIFF reader found them.
class TAviPacketSource {
 public:
  virtual ~TAviPacketSource() = default;
  virtual std::int64_t PacketCount() const = 0;
  virtual std::uint32_t PacketSize(std::int64_t index) const = 0;
  // False when the index carries no key-frame flags.
  virtual bool KeyFlagsKnown() const = 0;
  virtual bool IsKeyPacket(std::int64_t index) const = 0;
  // The bytes of a stored frame; false when they cannot be read.
  virtual bool ReadPacket(std::int64_t index, std::vector<std::uint8_t>& bytes) = 0;
};

class TAviCodecDecoder {
 public:
  // A decoder for a stream of this format (a DIB header, possibly followed by
  // codec data or a colour table) and stream handler; nullptr when libavcodec
  // has no decoder for it or cannot open one.
  static std::unique_ptr<TAviCodecDecoder> Open(const std::vector<std::uint8_t>& format, FOURCC handler);
  ~TAviCodecDecoder();
  TAviCodecDecoder(const TAviCodecDecoder&) = delete;
  TAviCodecDecoder& operator=(const TAviCodecDecoder&) = delete;

  // Frame index (0-based among the stored frames) as 24-bit rows. An empty
  // stored frame repeats the one before it. False when the frame cannot be
  // decoded or is larger than 65535 a side or 2^26 pixels.
  bool Decode(std::int64_t index, TAviPacketSource& packets, TAviDecodedFrame& frame);

 private:
  struct TState;
  explicit TAviCodecDecoder(std::unique_ptr<TState> state);
  std::unique_ptr<TState> state_;
};
