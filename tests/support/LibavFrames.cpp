/*
 * Decodes the best video stream of a file with libavformat and libavcodec and converts each frame
 * to packed, top-down BGR24 with libswscale. Alongside that it reads raw BGR24 files, converts
 * bitmaps into frames and compares frames. Input owns every libav object of one decode. Packets go
 * from av_read_frame through avcodec_send_packet, and Receive then drains the decoded frames
 * through ToBgr.
 */
#include "tests/support/LibavFrames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// The destructor runs on every exit from DecodeWithLibav, including throws, and releases whatever
// was created.
struct Input {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* scaler = nullptr;
  ~Input() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

VideoFrame ToBgr(Input& in) {
  const AVFrame& f = *in.frame;
  // Reuses the cached scaler while the size and format stay the same, and builds a new one
  // otherwise.
  in.scaler = sws_getCachedContext(in.scaler, f.width, f.height, static_cast<AVPixelFormat>(f.format), f.width,
                                   f.height, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (in.scaler == nullptr) throw std::runtime_error("no conversion to BGR");
  // The scaler's fast paths want aligned rows: convert into a frame of its
  // own, then pack the rows.
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> bgr(av_frame_alloc(), [](AVFrame* p) { av_frame_free(&p); });
  bgr->width = f.width;
  bgr->height = f.height;
  bgr->format = AV_PIX_FMT_BGR24;
  // Alignment 0 lets libav choose, so linesize may exceed 3 * width.
  if (av_frame_get_buffer(bgr.get(), 0) < 0) throw std::runtime_error("no frame buffer");
  sws_scale(in.scaler, f.data, f.linesize, 0, f.height, bgr->data, bgr->linesize);
  VideoFrame out{f.width, f.height, {}};
  // Copies only 3 * width bytes of each row to drop the padding: width 5 copies 15 bytes.
  for (int y = 0; y < f.height; ++y) {
    const std::uint8_t* row = bgr->data[0] + static_cast<std::ptrdiff_t>(y) * bgr->linesize[0];
    out.bgr.insert(out.bgr.end(), row, row + 3 * f.width);
  }
  return out;
}

// Drains every frame the decoder has ready and stops at the first nonzero status. The frame is
// converted before av_frame_unref because ToBgr reads its data.
void Receive(Input& in, LibavVideo& video) {
  while (avcodec_receive_frame(in.codec, in.frame) == 0) {
    video.frames.push_back(ToBgr(in));
    av_frame_unref(in.frame);
  }
}

}  // namespace

LibavVideo DecodeWithLibav(const std::string& path) {
  Input in;
  if (avformat_open_input(&in.format, path.c_str(), nullptr, nullptr) < 0) throw std::runtime_error("not opened");
  if (avformat_find_stream_info(in.format, nullptr) < 0) throw std::runtime_error("no stream info");
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(in.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0 || decoder == nullptr) throw std::runtime_error("no decoder");
  const AVStream* stream = in.format->streams[index];
  in.codec = avcodec_alloc_context3(decoder);
  // Copies the stream's parameters into the context; they must be in place before avcodec_open2.
  avcodec_parameters_to_context(in.codec, stream->codecpar);
  if (avcodec_open2(in.codec, decoder, nullptr) < 0) throw std::runtime_error("decoder not opened");
  LibavVideo video;
  video.codec = decoder->name;
  video.frameRate = av_q2d(stream->avg_frame_rate);
  while (av_read_frame(in.format, in.packet) >= 0) {
    // Packets of other streams are skipped, and so is a packet the decoder refuses.
    if (in.packet->stream_index == index && avcodec_send_packet(in.codec, in.packet) >= 0) Receive(in, video);
    av_packet_unref(in.packet);
  }
  // A null packet flushes the decoder so that the frames it held back are received.
  avcodec_send_packet(in.codec, nullptr);
  Receive(in, video);
  return video;
}

// A trailing partial frame is ignored, a zero size yields no frames, and a file that cannot be
// opened reads as empty. For 2x2 frames of 12 bytes, 30 bytes give 2 frames.
std::vector<VideoFrame> ReadBgr24Frames(const std::string& path, int width, int height) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto frameBytes = static_cast<std::size_t>(3 * width * height);
  std::vector<VideoFrame> frames;
  for (std::size_t at = 0; frameBytes > 0 && at + frameBytes <= bytes.size(); at += frameBytes)
    frames.push_back({width, height, std::vector<std::uint8_t>(bytes.begin() + at, bytes.begin() + at + frameBytes)});
  return frames;
}

VideoFrame FrameOf(const TBitmap& bitmap) {
  VideoFrame out{bitmap.Width(), bitmap.Height(), {}};
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      const TColor c = bitmap.Pixel(x, y);
      out.bgr.insert(out.bgr.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
    }
  return out;
}

int MaxChannelDifference(const VideoFrame& a, const VideoFrame& b) {
  // Checked first, so that Psnr can rely on -1 meaning a mismatch.
  if (a.width != b.width || a.height != b.height || a.bgr.size() != b.bgr.size()) return -1;
  int most = 0;
  for (std::size_t i = 0; i < a.bgr.size(); ++i) most = std::max(most, std::abs(a.bgr[i] - b.bgr[i]));
  return most;
}

// PSNR from the mean squared error over every channel byte. Identical frames give infinity, and a
// size mismatch or empty frames give 0. Every byte off by 1 gives MSE 1, and 10*log10(65025) is
// about 48.13 dB.
double Psnr(const VideoFrame& a, const VideoFrame& b) {
  if (MaxChannelDifference(a, b) < 0 || a.bgr.empty()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.bgr.size(); ++i) {
    const double d = a.bgr[i] - b.bgr[i];
    sum += d * d;
  }
  if (sum == 0) return std::numeric_limits<double>::infinity();
  return 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(a.bgr.size())));
}
