// The functions of libavcodec, libavformat, libavutil and libswscale the AVI
// reader decodes codec streams with, resolved when a stream first needs them.
// Linked in, the libraries and the long chain of codec libraries they pull in
// would cost every process start-up time and memory, although most runs
// never read such a stream.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

// The file names of the four libraries, in the order they are loaded.
struct TLibavSonames {
  std::string avutil, swscale, avcodec, avformat;
};

// The names of the libraries these headers describe ("libavcodec.so.59").
TLibavSonames InstalledLibavSonames();

// X(library, function) for every function the reader calls.
#define GC_LIBAV_FUNCTIONS(X)                                                                                    \
  X(avutil, av_log_set_level)                                                                                    \
  X(avutil, av_mallocz)                                                                                          \
  X(avutil, av_frame_alloc)                                                                                      \
  X(avutil, av_frame_free)                                                                                       \
  X(avutil, av_frame_unref)                                                                                      \
  X(avutil, av_frame_move_ref)                                                                                   \
  X(avutil, av_frame_get_buffer)                                                                                 \
  X(swscale, sws_getCachedContext)                                                                               \
  X(swscale, sws_scale)                                                                                          \
  X(swscale, sws_freeContext)                                                                                    \
  X(avcodec, avcodec_find_decoder)                                                                               \
  X(avcodec, avcodec_alloc_context3)                                                                             \
  X(avcodec, avcodec_free_context)                                                                               \
  X(avcodec, avcodec_open2)                                                                                      \
  X(avcodec, avcodec_flush_buffers)                                                                              \
  X(avcodec, avcodec_send_packet)                                                                                \
  X(avcodec, avcodec_receive_frame)                                                                              \
  X(avcodec, av_packet_alloc)                                                                                    \
  X(avcodec, av_packet_free)                                                                                     \
  X(avcodec, av_packet_unref)                                                                                    \
  X(avcodec, av_new_packet)                                                                                      \
  X(avcodec, av_packet_new_side_data)                                                                            \
  X(avformat, avformat_get_riff_video_tags)                                                                      \
  X(avformat, av_codec_get_id)

class TLibav {
 public:
  // The libraries of these names with every function resolved; nullptr when
  // a library cannot be loaded or lacks one of the functions.
  static std::unique_ptr<TLibav> Load(const TLibavSonames& names);
  ~TLibav();
  TLibav(const TLibav&) = delete;
  TLibav& operator=(const TLibav&) = delete;

#define GC_LIBAV_MEMBER(library, function) decltype(&::function) function = nullptr;
  GC_LIBAV_FUNCTIONS(GC_LIBAV_MEMBER)
#undef GC_LIBAV_MEMBER

 private:
  TLibav() = default;
  // The library of this name, loaded for the rest of the process; nullptr
  // when it cannot be loaded.
  static void* Open(const std::string& soname);
};

// The installed libraries, loaded by the first call; nullptr when they cannot
// be loaded, and then no stream that needs them is read.
const TLibav* SharedLibav();

// While one lives, SharedLibav() answers with the libraries of these names
// instead: how the reader behaves on a system without them (or with others).
class TScopedLibavSonames {
 public:
  explicit TScopedLibavSonames(const TLibavSonames& names);
  ~TScopedLibavSonames();
  TScopedLibavSonames(const TScopedLibavSonames&) = delete;
  TScopedLibavSonames& operator=(const TScopedLibavSonames&) = delete;

 private:
  std::unique_ptr<TLibav> libav_;
  const TLibav* previous_;
  bool previouslyScoped_;
};
