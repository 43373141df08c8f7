#include "platform/AviCodecs.h"

#include "platform/LibavLibrary.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>

namespace {

constexpr std::int64_t kMaxSide = 65535;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

bool SizeFits(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Frees what the libraries allocated with the libraries' own functions.
struct TLibavFree {
  const TLibav* av;
  void operator()(AVCodecContext* c) const { av->avcodec_free_context(&c); }
  void operator()(AVFrame* f) const { av->av_frame_free(&f); }
  void operator()(AVPacket* p) const { av->av_packet_free(&p); }
  void operator()(SwsContext* s) const { av->sws_freeContext(s); }
};
template <typename T>
using TLibavPtr = std::unique_ptr<T, TLibavFree>;

AVCodecID CodecOf(const TLibav& av, std::uint32_t compression, FOURCC handler) {
  const AVCodecTag* const tables[] = {av.avformat_get_riff_video_tags(), nullptr};
  const AVCodecID id = av.av_codec_get_id(tables, compression);
  return id != AV_CODEC_ID_NONE ? id : av.av_codec_get_id(tables, handler);
}

}  // namespace

struct TAviCodecDecoder::TState {
  explicit TState(const TLibav& libav) : av(libav) {}
  const TLibav& av;
  TLibavPtr<AVCodecContext> context{nullptr, {&av}};
  TLibavPtr<AVPacket> packet{av.av_packet_alloc(), {&av}};
  TLibavPtr<AVFrame> received{av.av_frame_alloc(), {&av}};
  // The latest frame decoded at or before the one asked for last.
  TLibavPtr<AVFrame> held{av.av_frame_alloc(), {&av}};
  std::int64_t heldIndex = -1;
  TLibavPtr<AVFrame> bgr{av.av_frame_alloc(), {&av}};
  TLibavPtr<SwsContext> scaler{nullptr, {&av}};
  // The colour table that palette codecs find beside every packet.
  std::array<std::uint32_t, 256> palette{};
  bool hasPalette = false;
  std::int64_t maxPacketBytes = 0;
  // Decoding runs forward from a key frame: the next stored frame to feed,
  // the last frame that came out, and whether the decoder was drained.
  std::int64_t nextPacket = -1;
  std::int64_t lastOut = -1;
  bool drained = false;
  // The stored frames the decoder took and has not given back yet. Frames
  // come out in the order they are shown, one for each stored frame, and an
  // AVI file's frame numbers count in that order; the time stamps a decoder
  // passes through say nothing reliable in AVI (packed MPEG-4 B-frames).
  std::deque<std::int64_t> pending;
  // Frames that came out past the one asked for (the last frames of a
  // stream come out together once it is drained), kept for the frames asked
  // for next: a drained decoder gives nothing more.
  std::deque<std::pair<std::int64_t, TLibavPtr<AVFrame>>> ahead;
  std::int64_t startedAt = 0;
  bool reorders = false;

  bool Allocated() const { return packet && received && held && bgr; }
  // Where decoding starts for the target: its key frame, or the first frame
  // once the decoder was seen to reorder frames.
  std::int64_t RestartPoint(TAviPacketSource& packets, std::int64_t target) const;
  void Restart(std::int64_t from);
  // Feeds stored frames until one at or past target came out (or none is left).
  bool DecodeUpTo(std::int64_t target, TAviPacketSource& packets);
  bool Feed(std::int64_t index, TAviPacketSource& packets);
  // Takes the frames the decoder has ready; true once one at or past target came.
  bool Collect(std::int64_t target);
  void KeepAhead(std::int64_t index);
  // Makes the frame kept ahead for target the held one; false when none is.
  bool TakeAhead(std::int64_t target);
  bool Convert(TAviDecodedFrame& frame);
};

TAviCodecDecoder::TAviCodecDecoder(std::unique_ptr<TState> state) : state_(std::move(state)) {}
TAviCodecDecoder::~TAviCodecDecoder() = default;

std::unique_ptr<TAviCodecDecoder> TAviCodecDecoder::Open(const std::vector<std::uint8_t>& format, FOURCC handler) {
  if (format.size() < kAviDibHeaderSize) return nullptr;
  // Without the libraries no stream of theirs is read, as if no decoder took it.
  const TLibav* libav = SharedLibav();
  if (libav == nullptr) return nullptr;
  const TLibav& av = *libav;
  const TBitmapInfoHeader header = LoadDibHeader(format.data());
  const std::int64_t width = header.biWidth;
  const std::int64_t height = std::abs(static_cast<std::int64_t>(header.biHeight));
  if (!SizeFits(width, height)) return nullptr;
  const AVCodec* codec = av.avcodec_find_decoder(CodecOf(av, header.biCompression, handler));
  if (codec == nullptr || codec->type != AVMEDIA_TYPE_VIDEO) return nullptr;

  auto state = std::make_unique<TState>(av);
  state->context.reset(av.avcodec_alloc_context3(codec));
  AVCodecContext* c = state->context.get();
  if (c == nullptr || !state->Allocated()) return nullptr;
  c->width = static_cast<int>(width);
  c->height = static_cast<int>(height);
  c->codec_tag = header.biCompression;
  c->bits_per_coded_sample = header.biBitCount;
  c->max_pixels = kMaxPixels;
  // One thread: frames come out in the order they go in, without the delay
  // of frame threading.
  c->thread_count = 1;
  // What follows the 40-byte header is the codec's own data; for 8 bits or
  // fewer its end is the colour table.
  const std::size_t extra = format.size() - kAviDibHeaderSize;
  if (extra > 0) {
    c->extradata = static_cast<std::uint8_t*>(av.av_mallocz(extra + AV_INPUT_BUFFER_PADDING_SIZE));
    if (c->extradata == nullptr) return nullptr;
    std::memcpy(c->extradata, format.data() + kAviDibHeaderSize, extra);
    c->extradata_size = static_cast<int>(extra);
    if (header.biBitCount > 0 && header.biBitCount <= 8) {
      const std::size_t tableBytes = std::min<std::size_t>(std::size_t{4} << header.biBitCount, extra / 4 * 4);
      const std::uint8_t* table = format.data() + format.size() - tableBytes;
      for (std::size_t i = 0; i < tableBytes / 4; ++i) state->palette[i] = 0xFF000000u | Le32(table + 4 * i);
      state->hasPalette = tableBytes > 0;
    }
  }
  if (av.avcodec_open2(c, codec, nullptr) < 0) return nullptr;
  // A stored frame never needs more than a few times the raw image.
  state->maxPacketBytes = 8 * width * height + (1 << 20);
  return std::unique_ptr<TAviCodecDecoder>(new TAviCodecDecoder(std::move(state)));
}

void TAviCodecDecoder::TState::Restart(std::int64_t from) {
  av.avcodec_flush_buffers(context.get());
  av.av_frame_unref(held.get());
  heldIndex = -1;
  nextPacket = from;
  startedAt = from;
  lastOut = -1;
  drained = false;
  pending.clear();
  ahead.clear();
}

bool TAviCodecDecoder::TState::Feed(std::int64_t index, TAviPacketSource& packets) {
  const std::uint32_t size = packets.PacketSize(index);
  // Empty stored frames repeat the frame before; oversized ones are skipped.
  if (size == 0 || size > maxPacketBytes) return true;
  std::vector<std::uint8_t> bytes;
  if (!packets.ReadPacket(index, bytes) || bytes.size() != size) return true;
  av.av_packet_unref(packet.get());
  if (av.av_new_packet(packet.get(), static_cast<int>(size)) < 0) return false;
  std::memcpy(packet->data, bytes.data(), size);
  packet->dts = index;
  if (!packets.KeyFlagsKnown() || packets.IsKeyPacket(index)) packet->flags |= AV_PKT_FLAG_KEY;
  if (hasPalette) {
    std::uint8_t* side = av.av_packet_new_side_data(packet.get(), AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
    if (side != nullptr) std::memcpy(side, palette.data(), AVPALETTE_SIZE);
  }
  // A packet the decoder refuses is damaged data: the frames around it still decode.
  if (av.avcodec_send_packet(context.get(), packet.get()) >= 0) pending.push_back(index);
  av.av_packet_unref(packet.get());
  return true;
}

bool TAviCodecDecoder::TState::Collect(std::int64_t target) {
  bool reached = false;
  while (av.avcodec_receive_frame(context.get(), received.get()) == 0) {
    std::int64_t index = lastOut + 1;
    if (!pending.empty()) {
      index = std::max(index, pending.front());
      pending.pop_front();
    }
    lastOut = index;
    if (index <= target && index >= heldIndex) {
      av.av_frame_unref(held.get());
      av.av_frame_move_ref(held.get(), received.get());
      heldIndex = index;
    } else if (index > target) {
      KeepAhead(index);
    } else {
      av.av_frame_unref(received.get());
    }
    if (index >= target) reached = true;
  }
  return reached;
}

void TAviCodecDecoder::TState::KeepAhead(std::int64_t index) {
  TLibavPtr<AVFrame> kept{av.av_frame_alloc(), {&av}};
  if (kept) {
    av.av_frame_move_ref(kept.get(), received.get());
    ahead.emplace_back(index, std::move(kept));
  }
  av.av_frame_unref(received.get());
}

bool TAviCodecDecoder::TState::TakeAhead(std::int64_t target) {
  while (!ahead.empty() && ahead.front().first < target) ahead.pop_front();
  if (ahead.empty() || ahead.front().first != target) return false;
  av.av_frame_unref(held.get());
  av.av_frame_move_ref(held.get(), ahead.front().second.get());
  heldIndex = target;
  ahead.pop_front();
  return true;
}

bool TAviCodecDecoder::TState::Convert(TAviDecodedFrame& frame) {
  const AVFrame& in = *held;
  if (!SizeFits(in.width, in.height) || in.format < 0) return false;
  if (bgr->width != in.width || bgr->height != in.height) {
    av.av_frame_unref(bgr.get());
    bgr->width = in.width;
    bgr->height = in.height;
    bgr->format = AV_PIX_FMT_BGR24;
    if (av.av_frame_get_buffer(bgr.get(), 0) < 0) {
      av.av_frame_unref(bgr.get());
      return false;
    }
  }
  SwsContext* cached = av.sws_getCachedContext(scaler.release(), in.width, in.height, static_cast<AVPixelFormat>(in.format),
                                            in.width, in.height, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
  scaler.reset(cached);
  if (cached == nullptr) return false;
  if (av.sws_scale(cached, in.data, in.linesize, 0, in.height, bgr->data, bgr->linesize) != in.height) return false;
  const std::int64_t rowBytes = DibRowBytes(in.width, 24);
  frame.width = in.width;
  frame.height = in.height;
  frame.rows.assign(static_cast<std::size_t>(rowBytes * in.height), 0);
  // DIB rows run bottom-up.
  for (int y = 0; y < in.height; ++y)
    std::memcpy(frame.rows.data() + static_cast<std::int64_t>(in.height - 1 - y) * rowBytes,
                bgr->data[0] + static_cast<std::int64_t>(y) * bgr->linesize[0], static_cast<std::size_t>(3 * in.width));
  return true;
}

std::int64_t TAviCodecDecoder::TState::RestartPoint(TAviPacketSource& packets, std::int64_t target) const {
  if (reorders || !packets.KeyFlagsKnown()) return 0;
  for (std::int64_t j = target; j >= 0; --j)
    if (packets.IsKeyPacket(j) && packets.PacketSize(j) != 0) return j;
  return 0;
}

bool TAviCodecDecoder::TState::DecodeUpTo(std::int64_t target, TAviPacketSource& packets) {
  const std::int64_t count = packets.PacketCount();
  while (!Collect(target)) {
    if (drained) break;
    if (nextPacket >= count) {
      av.avcodec_send_packet(context.get(), nullptr);
      drained = true;
      continue;
    }
    if (!Feed(nextPacket, packets)) return false;
    ++nextPacket;
  }
  return true;
}

bool TAviCodecDecoder::Decode(std::int64_t index, TAviPacketSource& packets, TAviDecodedFrame& frame) {
  TState& s = *state_;
  if (index < 0 || index >= packets.PacketCount()) return false;
  std::int64_t target = index;
  while (target >= 0 && packets.PacketSize(target) == 0) --target;
  if (target < 0) return false;
  if (s.heldIndex != target && !s.TakeAhead(target)) {
    const std::int64_t key = s.RestartPoint(packets, target);
    // Going on from the frames decoded so far is right while they lie before
    // the target and began at a key frame; restarting at the target's key
    // frame is quicker when that lies ahead of them.
    const bool goOn = s.nextPacket >= 0 && !s.drained && s.lastOut < target && s.nextPacket > key;
    if (!goOn) s.Restart(key);
    if (!s.DecodeUpTo(target, packets)) return false;
    // A decoder that reorders frames (B-frames) drops those that refer back
    // past the key frame it started at, which shifts every later frame; such
    // streams are decoded from their first frame.
    if (!s.reorders && s.context->has_b_frames > 0) {
      s.reorders = true;
      if (s.startedAt > 0) {
        s.Restart(0);
        if (!s.DecodeUpTo(target, packets)) return false;
      }
    }
  }
  return s.heldIndex >= 0 && s.Convert(frame);
}
