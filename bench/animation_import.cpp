// Opening an animation as a scene, in peak memory and processor time: a
// 300-frame 640 x 480 Motion JPEG clip and a 380-image GIF, both made by
// ffmpeg in a temporary folder, each opened by File Open's import
// (TAnimatedScene::ImportAnimation) and, as the yardstick, by libavcodec
// (plus swscale) keeping every frame once as 24-bit RGB. Each side runs in a
// process of its own (the same program, with the same libraries and Qt
// application), three times; the lowest figures are printed. "Peak" is the
// process's highest resident size, "taken" what it grew by while importing.
#include "imaging/utils.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"

#include <QGuiApplication>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A size line of /proc/self/status ("VmRSS", "VmHWM") in KiB.
long StatusKiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  return 0;
}

// libavcodec decoding every frame of the file and keeping each as 24-bit RGB;
// the number of frames kept.
int DecodeWithLibav(const std::string& path, std::vector<std::vector<std::uint8_t>>& frames) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return 0;
  avformat_find_stream_info(format, nullptr);
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, format->streams[index]->codecpar);
  context->thread_count = 1;  // as the import: one thread
  avcodec_open2(context, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* scaler = nullptr;
  const auto keepFrames = [&] {
    while (avcodec_receive_frame(context, frame) == 0) {
      scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                    frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr,
                                    nullptr);
      std::vector<std::uint8_t>& rgb = frames.emplace_back(static_cast<std::size_t>(frame->width) * frame->height * 3);
      std::uint8_t* planes[1] = {rgb.data()};
      const int strides[1] = {frame->width * 3};
      sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(context, packet) == 0) keepFrames();
    av_packet_unref(packet);
  }
  avcodec_send_packet(context, nullptr);
  keepFrames();
  sws_freeContext(scaler);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&format);
  return static_cast<int>(frames.size());
}

// Milliseconds of processor time per frame to draw every frame of the scene
// once, unzoomed, onto a 24-bit picture of the scene's size.
double DrawMillisecondsPerFrame(TAnimatedScene& scene) {
  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetSize(std::max(scene.Width, 1), std::max(scene.Height, 1));
  int frames = 0;
  const double start = ProcessSeconds();
  for (int i = 0; i < scene.SpriteCount(); ++i)
    for (int f = 0; f < scene.Sprite(i).FrameCount(); ++f, ++frames)
      scene.Sprite(i).Frame(f).Draw(target, 0, 1, 1, 0, 0, 0, 100);
  return frames > 0 ? (ProcessSeconds() - start) * 1000.0 / frames : 0;
}

// One import in this process: "frames peak-KiB taken-KiB seconds draw-ms" on stdout.
int RunChild(const std::string& side, const std::string& path) {
  const long before = StatusKiB("VmRSS");
  const double start = ProcessSeconds();
  int frames = 0;
  std::vector<std::vector<std::uint8_t>> kept;
  TAnimatedScene scene;
  if (side == "libav") {
    frames = DecodeWithLibav(path, kept);
  } else {
    // Taken whole from the first frame, as File Open takes them: a clip's
    // frames count from 0, and a GIF's count of 0 takes every image.
    const bool clip = path.size() > 4 && path.substr(path.size() - 4) == ".avi";
    scene.ImportAnimation(path, 0, clip ? 300 : 0);
    for (int i = 0; i < scene.SpriteCount(); ++i) frames += scene.Sprite(i).FrameCount();
  }
  const double seconds = ProcessSeconds() - start;
  const long peak = StatusKiB("VmHWM");
  const double drawing = side == "libav" ? 0 : DrawMillisecondsPerFrame(scene);
  std::printf("%d %ld %ld %.3f %.3f\n", frames, peak, peak - before, seconds, drawing);
  return 0;
}

struct Figures {
  int frames = 0;
  long peak = 0, taken = 0;
  double seconds = 0;
  double drawing = 0;  // ms per frame
};

// The lowest figures of three runs of one side in processes of their own.
Figures Measure(const std::string& self, const std::string& side, const std::string& path) {
  Figures best{0, 1L << 40, 1L << 40, 1e30, 1e30};
  for (int run = 0; run < 3; ++run) {
    const std::string command = "'" + self + "' --child " + side + " '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) continue;
    Figures f;
    const int read = std::fscanf(pipe, "%d %ld %ld %lf %lf", &f.frames, &f.peak, &f.taken, &f.seconds, &f.drawing);
    pclose(pipe);
    if (read != 5) continue;
    best.frames = f.frames;
    best.peak = std::min(best.peak, f.peak);
    best.taken = std::min(best.taken, f.taken);
    best.seconds = std::min(best.seconds, f.seconds);
    best.drawing = std::min(best.drawing, f.drawing);
  }
  return best;
}

void Compare(const std::string& self, const char* title, const std::string& path) {
  const Figures ours = Measure(self, "ours", path);
  const Figures libav = Measure(self, "libav", path);
  std::printf("%s\n", title);
  std::printf("  %-22s %6s %10s %10s %9s\n", "", "frames", "peak MiB", "taken MiB", "seconds");
  const auto line = [](const char* name, const Figures& f) {
    std::printf("  %-22s %6d %10.1f %10.1f %9.3f\n", name, f.frames, f.peak / 1024.0, f.taken / 1024.0, f.seconds);
  };
  line("ImportAnimation", ours);
  std::printf("  %-22s %.3f ms per frame, each drawn once after the import\n", "", ours.drawing);
  line("libavcodec, RGB kept", libav);
  std::printf("  %-22s %6s %9.2fx %9.2fx %8.2fx\n", "ours / libav", "", ours.peak / static_cast<double>(libav.peak),
              ours.taken / static_cast<double>(libav.taken), ours.seconds / libav.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (::getenv("XDG_RUNTIME_DIR") == nullptr) {
    // Qt wants a private runtime folder; the children share their parent's.
    const std::filesystem::path runtime =
        std::filesystem::temp_directory_path() / ("gc-bench-runtime-" + std::to_string(::getuid()));
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  QGuiApplication application(argc, argv);
  av_log_set_level(AV_LOG_QUIET);
  if (argc == 4 && std::string(argv[1]) == "--child") return RunChild(argv[2], argv[3]);
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) {
    std::printf("ffmpeg is not installed: nothing to measure.\n");
    return 0;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("gc-bench-import-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string clip = (folder / "clip.avi").string(), gif = (folder / "anim.gif").string();
  const std::string quiet = " -loglevel error -y ";
  std::system(("ffmpeg" + quiet + "-f lavfi -i testsrc=size=640x480:rate=25 -frames:v 300 -c:v mjpeg -q:v 3 '" +
               clip + "'").c_str());
  std::system(("ffmpeg" + quiet + "-f lavfi -i testsrc=size=480x360:rate=25 -frames:v 380 -c:v gif '" + gif + "'")
                  .c_str());
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  Compare(self, "300-frame 640 x 480 Motion JPEG clip", clip);
  Compare(self, "380-image 480 x 360 GIF", gif);
  std::filesystem::remove_all(folder);
  return 0;
}
