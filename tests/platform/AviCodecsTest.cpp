#include "platform/AviCodecs.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The stored frames of a committed file's video stream, read through the
// file interface, counting how often each one is read. The key frames are
// those the file's index marks (as ffprobe lists them).
class CountingPackets : public TAviPacketSource {
 public:
  CountingPackets(const std::string& path, std::set<std::int64_t> keys) : keys_(std::move(keys)) {
    if (AVIFileOpen(&file_, path, OF_READ | OF_SHARE_DENY_NONE) != AVIERR_OK) return;
    if (AVIFileGetStream(file_, &video_, streamtypeVIDEO, 0) != AVIERR_OK) return;
    std::int32_t size = 0;
    AVIStreamReadFormat(video_, 0, nullptr, &size);
    format.resize(static_cast<std::size_t>(size));
    AVIStreamReadFormat(video_, 0, format.data(), &size);
    AVIStreamInfo(video_, &info);
    reads.assign(static_cast<std::size_t>(AVIStreamLength(video_)), 0);
  }
  ~CountingPackets() override {
    if (video_) AVIStreamRelease(video_);
    if (file_) AVIFileRelease(file_);
  }

  std::int64_t PacketCount() const override { return static_cast<std::int64_t>(reads.size()); }
  std::uint32_t PacketSize(std::int64_t index) const override {
    std::int32_t bytes = 0;
    AVIStreamRead(video_, static_cast<std::int32_t>(index), 1, nullptr, 0, &bytes, nullptr);
    return static_cast<std::uint32_t>(bytes);
  }
  bool KeyFlagsKnown() const override { return true; }
  bool IsKeyPacket(std::int64_t index) const override { return keys_.count(index) != 0; }
  bool ReadPacket(std::int64_t index, std::vector<std::uint8_t>& bytes) override {
    ++reads[static_cast<std::size_t>(index)];
    bytes.resize(PacketSize(index));
    return AVIStreamRead(video_, static_cast<std::int32_t>(index), 1, bytes.data(),
                         static_cast<std::int32_t>(bytes.size()), nullptr, nullptr) == AVIERR_OK;
  }

  std::vector<std::uint8_t> format;
  TAVIStreamInfo info;
  std::vector<int> reads;

 private:
  std::set<std::int64_t> keys_;
  PAVIFILE file_ = 0;
  PAVISTREAM video_ = 0;
};

struct CodecFile {
  const char* name;
  std::set<std::int64_t> keys;
};

void PrintTo(const CodecFile& file, std::ostream* out) { *out << file.name; }

class AviCodecReading : public testing::TestWithParam<CodecFile> {};

// Decoding goes on from the frame before; only the decoder's delay (frames
// it holds back, B-frames) reads packets past the frame asked for, and
// those are not read again for the next frame.
TEST_P(AviCodecReading, FramesReadInOrderReadEachStoredFrameOnce) {
  CountingPackets packets(TestDataPath(std::string("avi/") + GetParam().name + ".avi"), GetParam().keys);
  ASSERT_GT(packets.PacketCount(), 3);
  const std::unique_ptr<TAviCodecDecoder> decoder = TAviCodecDecoder::Open(packets.format, packets.info.fccHandler);
  ASSERT_NE(decoder, nullptr);
  TAviDecodedFrame frame;
  for (std::int64_t i = 0; i < packets.PacketCount(); ++i) {
    ASSERT_TRUE(decoder->Decode(i, packets, frame)) << "frame " << i;
    for (std::int64_t j = 0; j < packets.PacketCount(); ++j)
      ASSERT_LE(packets.reads[static_cast<std::size_t>(j)], 1) << "packet " << j << " after frame " << i;
  }
  EXPECT_EQ(packets.reads, std::vector<int>(packets.reads.size(), 1));
}

INSTANTIATE_TEST_SUITE_P(KeyFramesAndBFrames, AviCodecReading,
                         testing::Values(CodecFile{"mpeg4", {0, 3, 6}}, CodecFile{"mpeg4bframes", {0, 4}},
                                         CodecFile{"h264bframes", {0, 6}}, CodecFile{"cinepak", {0}},
                                         CodecFile{"msvideo1", {0}}, CodecFile{"zmbv", {0}}),
                         [](const testing::TestParamInfo<CodecFile>& info) { return std::string(info.param.name); });

}  // namespace
