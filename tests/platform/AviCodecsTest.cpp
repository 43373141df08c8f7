/*
 * Checks that decoding an AVI's video frames in order reads each stored packet exactly once,
 * including files whose B-frames need packets read ahead. CountingPackets opens a test file's
 * first video stream, serves its packets through TAviPacketSource with key flags from a given set,
 * and counts ReadPacket calls per index; the parameterized test decodes every frame and expects
 * every count to be 1.
 */
#include "platform/AviCodecs.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A test file's video packets, counting reads; key frames as ffprobe -show_packets lists them.
struct CountingPackets : TAviPacketSource {
  CountingPackets(const std::string& name, std::set<std::int64_t> keyFrames) : keys(std::move(keyFrames)) {
    AVIFileOpen(&file, TestDataPath("avi/" + name + ".avi"), OF_READ | OF_SHARE_DENY_NONE);
    AVIFileGetStream(file, &video, streamtypeVIDEO, 0);
    std::int32_t size = 0;
    // The first call with no buffer only asks for the format's size; the second reads the format.
    AVIStreamReadFormat(video, 0, nullptr, &size);
    format.resize(static_cast<std::size_t>(size));
    AVIStreamReadFormat(video, 0, format.data(), &size);
    AVIStreamInfo(video, &info);
    // A negative length is treated as no packets.
    reads.assign(static_cast<std::size_t>(std::max(AVIStreamLength(video), 0)), 0);
  }
  ~CountingPackets() override {
    AVIStreamRelease(video);
    AVIFileRelease(file);
  }
  std::int64_t PacketCount() const override { return static_cast<std::int64_t>(reads.size()); }
  std::uint32_t PacketSize(std::int64_t index) const override {
    std::int32_t bytes = 0;
    // A read with no buffer only reports the packet's size, which the comma expression returns.
    return AVIStreamRead(video, static_cast<std::int32_t>(index), 1, nullptr, 0, &bytes, nullptr), bytes;
  }
  // Key frames come from the given set, so the flags always count as known.
  bool KeyFlagsKnown() const override { return true; }
  bool IsKeyPacket(std::int64_t index) const override { return keys.count(index) != 0; }
  bool ReadPacket(std::int64_t index, std::vector<std::uint8_t>& bytes) override {
    // Each read is counted before the packet is read.
    ++reads[static_cast<std::size_t>(index)];
    bytes.resize(PacketSize(index));
    return AVIStreamRead(video, static_cast<std::int32_t>(index), 1, bytes.data(), static_cast<std::int32_t>(bytes.size()),
                         nullptr, nullptr) == AVIERR_OK;
  }

  std::set<std::int64_t> keys;
  PAVIFILE file = 0;
  PAVISTREAM video = 0;
  std::vector<std::uint8_t> format;
  TAVIStreamInfo info;
  std::vector<int> reads;
};

using CodecFile = std::pair<std::string, std::set<std::int64_t>>;  // name, key frames
class AviCodecReading : public testing::TestWithParam<CodecFile> {};

// Decoding goes on from the frame before, so packets read ahead for B-frames are not read again.
TEST_P(AviCodecReading, FramesReadInOrderReadEachStoredFrameOnce) {
  CountingPackets packets(GetParam().first, GetParam().second);
  const std::unique_ptr<TAviCodecDecoder> decoder = TAviCodecDecoder::Open(packets.format, packets.info.fccHandler);
  // More than three packets are needed so read-ahead across B-frames is exercised.
  ASSERT_TRUE(decoder != nullptr && packets.PacketCount() > 3);
  TAviDecodedFrame frame;
  for (std::int64_t i = 0; i < packets.PacketCount(); ++i) ASSERT_TRUE(decoder->Decode(i, packets, frame)) << i;
  EXPECT_EQ(packets.reads, std::vector<int>(packets.reads.size(), 1));
}

// Each file's key frames are listed by index; frames outside the set are not key frames.
INSTANTIATE_TEST_SUITE_P(KeyFramesAndBFrames, AviCodecReading,
                         testing::Values(CodecFile{"mpeg4", {0, 3, 6}}, CodecFile{"mpeg4bframes", {0, 4}},
                                         CodecFile{"h264bframes", {0, 6}}, CodecFile{"cinepak", {0}},
                                         CodecFile{"msvideo1", {0}}, CodecFile{"zmbv", {0}}));

}  // namespace
