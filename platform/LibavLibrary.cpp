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

void TLibav::TCloser::operator()(void* handle) const { ::dlclose(handle); }

TLibav::~TLibav() = default;

std::unique_ptr<TLibav> TLibav::Load(const TLibavSonames& names) {
  std::unique_ptr<TLibav> libav(new TLibav);
  struct {
    void* avutil;
    void* swscale;
    void* avcodec;
    void* avformat;
  } handle{};
  const std::pair<void**, const std::string*> order[] = {{&handle.avutil, &names.avutil},
                                                         {&handle.swscale, &names.swscale},
                                                         {&handle.avcodec, &names.avcodec},
                                                         {&handle.avformat, &names.avformat}};
  for (const auto& [slot, name] : order) {
    *slot = ::dlopen(name->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (*slot == nullptr) return nullptr;
    libav->handles_.emplace_back(*slot);
  }
#define GC_LIBAV_RESOLVE(library, function)                                                         \
  libav->function = reinterpret_cast<decltype(&::function)>(::dlsym(handle.library, #function)); \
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
