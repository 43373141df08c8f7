#pragma once
// Video frames as other programs see them: an AVI decoded by libavformat and
// libavcodec directly (a reader we did not write), and the frames that the
// ffmpeg program decoded from the committed test files (tests/data/avi).
#include "platform/Graphics.h"

#include <cstdint>
#include <string>
#include <vector>

// One frame as top-down rows of blue, green, red, without padding.
struct VideoFrame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bgr;
};

struct LibavVideo {
  std::string codec;  // libavcodec's name of the codec
  double frameRate = 0;
  std::vector<VideoFrame> frames;
};

// Throws std::runtime_error when libavformat or libavcodec refuses the file.
LibavVideo DecodeWithLibav(const std::string& path);

// The frames of a file of raw top-down BGR rows, each width x height.
std::vector<VideoFrame> ReadBgr24Frames(const std::string& path, int width, int height);

// A picture's pixels as a frame (any pixel format).
VideoFrame FrameOf(const TBitmap& bitmap);

// The largest difference of one channel of two frames of the same size
// (-1 when the sizes differ), and their peak signal-to-noise ratio in dB.
int MaxChannelDifference(const VideoFrame& a, const VideoFrame& b);
double Psnr(const VideoFrame& a, const VideoFrame& b);
