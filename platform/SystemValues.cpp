/*
 * Supplies the default system answers: a steady clock, memory size from sysconf, screen facts from
 * Qt when a GUI application runs (else fixed values), and the program folder from /proc/self/exe.
 * One default object sits behind a replaceable pointer that System() returns, so
 * PhysicalMemoryCapped and Randomize read whichever object is installed. The generator keeps its
 * only state in RandSeed.
 */
#include "platform/SystemValues.h"

#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

#include <chrono>
#include <climits>

std::uint64_t SystemValues::MicroCount() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// Truncation to 32 bits makes the count wrap after 2^32 ms, about 49.7 days.
std::uint32_t SystemValues::TickCount() { return static_cast<std::uint32_t>(MicroCount() / 1000); }

std::uint64_t SystemValues::PhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  // When sysconf cannot tell, 1 GiB is assumed rather than zero.
  if (pages <= 0 || pageSize <= 0) return std::uint64_t{1} << 30;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

bool SystemValues::HasResourceMeter() { return false; }

int SystemValues::FreeResourcesProbe(int) { return 100; }

TSize SystemValues::ScreenSize() {
  // Only a QGuiApplication has screens; with a bare core application, or none, the fixed fallback
  // below is used.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QSize size = screen->size();
      return {size.width(), size.height()};
    }
  }
  return {1024, 768};
}

TRect SystemValues::WorkArea(TPoint at) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    const QScreen* screen = QGuiApplication::screenAt(QPoint(at.X, at.Y));
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
      const QRect area = screen->availableGeometry();
      return Bounds(area.x(), area.y(), area.width(), area.height());
    }
  }
  const TSize screen = ScreenSize();
  return Bounds(0, 0, screen.cx, screen.cy);
}

int SystemValues::ScreenBitsPerPixel() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->depth();
  }
  return 32;
}

TColor SystemValues::DesktopColor() { return GetSysColor(COLOR_BACKGROUND); }

std::string SystemValues::ProgramFolder() {
  char path[PATH_MAX];
  // readlink adds no terminator, so the string is built from n; "/a/b/prog" yields "/a/b/".
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  std::string full(path, static_cast<std::size_t>(n));
  return full.substr(0, full.find_last_of('/') + 1);
}

namespace {
SystemValues defaultValues;
SystemValues* currentValues = &defaultValues;
}  // namespace

SystemValues& System() { return *currentValues; }
// Passing nullptr restores the built-in default object.
void SetSystemValues(SystemValues* values) { currentValues = values != nullptr ? values : &defaultValues; }

std::uint64_t PhysicalMemoryCapped() {
  constexpr std::uint64_t kCap = std::uint64_t{4} << 30;
  const std::uint64_t memory = System().PhysicalMemory();
  return memory < kCap ? memory : kCap;
}

std::int32_t RandSeed = 0;

void Randomize() { RandSeed = static_cast<std::int32_t>(System().MicroCount()); }

namespace {
std::uint32_t NextRandom() {
  // The multiply runs on unsigned values, so it wraps modulo 2^32 instead of overflowing a signed
  // int.
  RandSeed = static_cast<std::int32_t>(static_cast<std::uint32_t>(RandSeed) * 134775813u + 1u);
  return static_cast<std::uint32_t>(RandSeed);
}
}  // namespace

std::int32_t Random(std::int32_t range) {
  const std::uint32_t next = NextRandom();
  // The generator advances before this check, so even a call with range <= 0 uses up one value.
  if (range <= 0) return 0;
  // Takes the high 32 bits of next × range: next 0x80000000 with range 10 gives (2^31 × 10) >> 32
  // = 5.
  return static_cast<std::int32_t>((static_cast<std::uint64_t>(next) * static_cast<std::uint32_t>(range)) >> 32);
}

// Dividing by 2^32 keeps the result below 1.
double RandomReal() { return static_cast<double>(NextRandom()) / 4294967296.0; }
