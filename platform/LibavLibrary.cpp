#include "platform/LibavLibrary.h"

#include <dlfcn.h>

namespace {

std::string Soname(const char* library, int major) { return "lib" + std::string(library) + ".so." + std::to_string(major); }

// The libraries a scoped override stands in for, when one lives.
const TLibav* scopedLibav = nullptr;
bool scoped = false;

}  // namespace

TLibavSonames InstalledLibavSonames() {
  return {Soname("avutil", LIBAVUTIL_VERSION_MAJOR), Soname("swscale", LIBSWSCALE_VERSION_MAJOR),
          Soname("avcodec", LIBAVCODEC_VERSION_MAJOR), Soname("avformat", LIBAVFORMAT_VERSION_MAJOR)};
}

TLibav::~TLibav() = default;

// The libraries stay loaded until the process ends (RTLD_NODELETE, and no
// handle is ever closed): the codecs keep tables they made for the life of
// the process, and unloading the code that refers to them at exit would
// leave them looking leaked to a leak checker, where a real leak of ours
// would hide among them.
void* TLibav::Open(const std::string& soname) { return ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE); }

std::unique_ptr<TLibav> TLibav::Load(const TLibavSonames& names) {
  std::unique_ptr<TLibav> libav(new TLibav);
  void* const avutil = libav->Open(names.avutil);
  void* const swscale = libav->Open(names.swscale);
  void* const avcodec = libav->Open(names.avcodec);
  void* const avformat = libav->Open(names.avformat);
  if (avutil == nullptr || swscale == nullptr || avcodec == nullptr || avformat == nullptr) return nullptr;
#define GC_LIBAV_RESOLVE(library, function)                                          \
  libav->function = reinterpret_cast<decltype(&::function)>(::dlsym(library, #function)); \
  if (libav->function == nullptr) return nullptr;
  GC_LIBAV_FUNCTIONS(GC_LIBAV_RESOLVE)
#undef GC_LIBAV_RESOLVE
  // A hostile file makes the library complain on every frame; its complaints
  // are no message for the user, who gets the reader's refusal instead.
  libav->av_log_set_level(AV_LOG_QUIET);
  return libav;
}

const TLibav* SharedLibav() {
  if (scoped) return scopedLibav;
  static const std::unique_ptr<TLibav> installed = TLibav::Load(InstalledLibavSonames());
  return installed.get();
}

TScopedLibavSonames::TScopedLibavSonames(const TLibavSonames& names)
    : libav_(TLibav::Load(names)), previous_(scopedLibav), previouslyScoped_(scoped) {
  scopedLibav = libav_.get();
  scoped = true;
}

TScopedLibavSonames::~TScopedLibavSonames() {
  scopedLibav = previous_;
  scoped = previouslyScoped_;
}
