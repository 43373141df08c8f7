#include "imaging/ColorIndexCache.h"

#include "imaging/kernels/NearestColour.h"
#include "imaging/utils.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

// The layout of the cache: one table of indices over all colours, in pages.
class TColorIndexCache::TTable {
 public:
  // The palette's first count entries; except (when 0..count-1) is never found.
  TTable(const TPaletteEntry* entries, int count, int except);
  ~TTable();
  // The index of the pixel's colour (bytes blue, green, red).
  std::uint8_t IndexOf(const std::uint8_t* pixel) {
    return IndexOfKey(pixel[0] | (std::uint32_t{pixel[1]} << 8) | (std::uint32_t{pixel[2]} << 16));
  }
  // The index of the colour with the key blue | green << 8 | red << 16.
  std::uint8_t IndexOfKey(std::uint32_t key) {
    std::uint32_t entry = 0;
    TPage& page = PageOf(key, entry);
    if (!Known(page, entry)) return Learn(page, entry, key);
    return page.index[entry];
  }
  // IndexOfKey of each of n keys, into indices.
  void IndicesOfKeys(const std::uint32_t* keys, std::size_t n, std::uint8_t* indices);
  // From now on the colour (low 24 bits) takes this index, whatever the search finds.
  void Fix(TColor color, std::uint8_t index);

 private:
  // The indices of a cube of 8 levels a side, and which of them are known.
  // Each cache line of indices holds a cube of 4 levels a side (not a slab
  // of one red level), so that the colours of a gradient, which change in
  // every channel at once, meet fewer lines. An index other than kMaybeUnknown
  // is known without reading the known bits, on another line.
  static constexpr std::uint8_t kMaybeUnknown = 0xFF;
  // The entries searched for a page's colours (in listed_), listed once
  // many of its colours were searched.
  struct TPageList {
    std::uint32_t from = 0;
    std::uint16_t count = 0;
    std::uint16_t searches = 0;  // among all entries, before the list
  };
  // The list lies next to the known bits: a colour's search reads and
  // writes nothing else of the page but the line of its index.
  struct TPage {
    TPage() { index.fill(kMaybeUnknown); }
    std::array<std::uint8_t, 512> index;
    TPageList list;
    std::array<std::uint64_t, 8> known{};
  };
  // Colours searched in a page before its entries are listed: listing them
  // costs about as much as searching this many colours among all entries.
  static constexpr std::uint16_t kListedFrom = 16;
  // Of each channel's value, its bits of the page (the top five, above bit
  // 9) and of the entry: a colour's place is the three added, page << 9 |
  // entry, in three loads instead of a dozen shifts.
  struct TChannelPlaces {
    std::array<std::uint32_t, 256> red, green, blue;
  };
  static constexpr TChannelPlaces MakeChannelPlaces() {
    TChannelPlaces places{};
    for (std::uint32_t v = 0; v < 256; ++v) {
      places.red[v] = ((v >> 3) << 19) | ((v & 4u) << 6) | ((v & 3u) << 4);
      places.green[v] = ((v >> 3) << 14) | ((v & 4u) << 5) | ((v & 3u) << 2);
      places.blue[v] = ((v >> 3) << 9) | ((v & 4u) << 4) | (v & 3u);
    }
    return places;
  }
  static const TChannelPlaces kChannelPlaces;
  static std::uint32_t ChannelPlaceOf(std::uint32_t key) {
    return kChannelPlaces.red[(key >> 16) & 0xFFu] | kChannelPlaces.green[(key >> 8) & 0xFFu] |
           kChannelPlaces.blue[key & 0xFFu];
  }
  // The colour's page, and its entry there.
  TPage& PageOf(std::uint32_t key, std::uint32_t& entry) {
    const std::uint32_t place = ChannelPlaceOf(key);
    std::unique_ptr<TPage>& page = pages_[place >> 9];
    if (!page) page = std::make_unique<TPage>();  // nothing known
    entry = place & 0x1FFu;
    return *page;
  }
  static bool Known(const TPage& page, std::uint32_t entry) {
    return page.index[entry] != kMaybeUnknown || (page.known[entry >> 6] & (std::uint64_t{1} << (entry & 63))) != 0;
  }
  // Searches the colour of the key, which has the entry of the page, and keeps its index.
  std::uint8_t Learn(TPage& page, std::uint32_t entry, std::uint32_t key);
  // Keeps the index the search found for the colour of the page's entry.
  static std::uint8_t Keep(TPage& page, std::uint32_t entry, int found);
  // The entries that can be the nearest to some colour of the page's cube,
  // whose least colour the key's is rounded down to, into listed_.
  void ListEntriesNear(TPageList& list, std::uint32_t key);
  // Whether the colour of the key is searched among its page's listed
  // entries (listing them when it is time).
  bool SearchesAmong(TPageList& list, std::uint32_t key);
  // The first listed entry of the page nearest to the colour of the key.
  int NearestListed(const TPageList& list, std::uint32_t key) const;
  // The palette entry of what the search among all entries found.
  int EntryOf(int found) const;

  // The entries searched (all but the left-out one), and their places in the palette.
  std::vector<std::int32_t> red_, green_, blue_;
  std::vector<std::uint8_t> entryOf_;
  std::vector<std::unique_ptr<TPage>> pages_;  // by the top 5 bits of each channel
  std::vector<std::uint32_t> listed_;  // entry << 24 | red << 16 | green << 8 | blue
  std::unique_ptr<TNearestColorFinder> finder_;  // among all entries searched
  // Room for IndicesOfKeys: the keys not known yet, those searched among all
  // entries, their colours and what the search found.
  std::vector<std::size_t> unknown_, searchedAll_;
  std::vector<TColor> unknownColors_;
  std::vector<int> found_;
};

constinit const TColorIndexCache::TTable::TChannelPlaces TColorIndexCache::TTable::kChannelPlaces =
    TColorIndexCache::TTable::MakeChannelPlaces();

TColorIndexCache::TTable::TTable(const TPaletteEntry* entries, int count, int except)
    : pages_(std::size_t{1} << 15) {
  count = std::clamp(count, 0, 256);
  // A palette of one entry has that entry found, left out or not.
  const bool leaveOut = except >= 0 && except < count && count > 1;
  std::vector<TPaletteEntry> searched;
  for (int i = 0; i < count; ++i) {
    if (leaveOut && i == except) continue;
    red_.push_back(entries[i].peRed);
    green_.push_back(entries[i].peGreen);
    blue_.push_back(entries[i].peBlue);
    entryOf_.push_back(static_cast<std::uint8_t>(i));
    searched.push_back(entries[i]);
  }
  finder_ = std::make_unique<TNearestColorFinder>(searched.data(), static_cast<int>(searched.size()));
}

TColorIndexCache::TTable::~TTable() = default;

namespace {

TColor ColorOfKey(std::uint32_t key) { return RGB(key >> 16, (key >> 8) & 0xFFu, key & 0xFFu); }

}  // namespace

void TColorIndexCache::TTable::ListEntriesNear(TPageList& list, std::uint32_t key) {
  const auto r = static_cast<std::int32_t>((key >> 16) & 0xF8u), g = static_cast<std::int32_t>((key >> 8) & 0xF8u),
             b = static_cast<std::int32_t>(key & 0xF8u);
  // Every colour of the cube has an entry no farther than the entry whose
  // farthest colour of the cube is nearest. An entry farther than that from
  // the whole cube is never the nearest; one at that distance may tie, and
  // stays listed so that ties keep the first entry as the full search does.
  std::array<std::int32_t, 256> nearest;
  const std::int32_t bound = kernels::NearestColourKernels().CubeDistances(red_.data(), green_.data(), blue_.data(),
                                                                           red_.size(), r, g, b, nearest.data());
  list.from = static_cast<std::uint32_t>(listed_.size());
  for (std::size_t i = 0; i < red_.size(); ++i)
    if (nearest[i] <= bound)
      listed_.push_back(std::uint32_t{entryOf_[i]} << 24 | static_cast<std::uint32_t>(red_[i]) << 16 |
                        static_cast<std::uint32_t>(green_[i]) << 8 | static_cast<std::uint32_t>(blue_[i]));
  list.count = static_cast<std::uint16_t>(listed_.size() - list.from);
}

int TColorIndexCache::TTable::NearestListed(const TPageList& list, std::uint32_t key) const {
  if (list.count == 0) return -1;
  const auto r = static_cast<std::int32_t>(key >> 16), g = static_cast<std::int32_t>((key >> 8) & 0xFFu),
             b = static_cast<std::int32_t>(key & 0xFFu);
  // The least of distance << 9 | place in the list: the nearest entry, and
  // of entries equally near the first, as the search over all entries
  // takes it (the list keeps the palette's order). Without branches: which
  // entry is nearest is no pattern a processor could predict.
  std::int32_t least = std::numeric_limits<std::int32_t>::max();
  const std::uint32_t* listed = listed_.data() + list.from;
  for (std::int32_t i = 0; i < list.count; ++i) {
    const std::uint32_t e = listed[i];
    const std::int32_t dr = static_cast<std::int32_t>((e >> 16) & 0xFFu) - r,
                       dg = static_cast<std::int32_t>((e >> 8) & 0xFFu) - g, db = static_cast<std::int32_t>(e & 0xFFu) - b;
    least = std::min(least, (dr * dr + dg * dg + db * db) << 9 | i);
  }
  return static_cast<int>(listed[least & 0x1FF] >> 24);
}

bool TColorIndexCache::TTable::SearchesAmong(TPageList& list, std::uint32_t key) {
  if (list.count != 0) return true;
  // A page's first colours are searched among all entries; a page that
  // many colours come to lists the entries that can be nearest to them.
  if (list.searches < kListedFrom) ++list.searches;
  if (list.searches < kListedFrom) return false;
  ListEntriesNear(list, key);
  return list.count != 0;
}

int TColorIndexCache::TTable::EntryOf(int found) const { return found < 0 ? found : entryOf_[static_cast<std::size_t>(found)]; }

std::uint8_t TColorIndexCache::TTable::Learn(TPage& page, std::uint32_t entry, std::uint32_t key) {
  if (SearchesAmong(page.list, key)) return Keep(page, entry, NearestListed(page.list, key));
  return Keep(page, entry, EntryOf(finder_->Find(ColorOfKey(key))));
}

std::uint8_t TColorIndexCache::TTable::Keep(TPage& page, std::uint32_t entry, int found) {
  page.index[entry] = static_cast<std::uint8_t>(std::max(0, found));
  page.known[entry >> 6] |= std::uint64_t{1} << (entry & 63);
  return page.index[entry];
}

void TColorIndexCache::TTable::IndicesOfKeys(const std::uint32_t* keys, std::size_t n, std::uint8_t* indices) {
  // The known colours first, in a loop of independent look-ups whose memory
  // reads overlap; then the searches, those among all entries together.
  unknown_.clear();
  for (std::size_t k = 0; k < n; ++k) {
    std::uint32_t entry = 0;
    const TPage& page = PageOf(keys[k], entry);
    if (Known(page, entry)) {
      indices[k] = page.index[entry];
    } else {
      unknown_.push_back(k);
    }
  }
  searchedAll_.clear();
  unknownColors_.clear();
  for (const std::size_t k : unknown_) {
    std::uint32_t entry = 0;
    TPage& page = PageOf(keys[k], entry);
    if (SearchesAmong(page.list, keys[k])) {
      indices[k] = Keep(page, entry, NearestListed(page.list, keys[k]));
    } else {
      searchedAll_.push_back(k);
      unknownColors_.push_back(ColorOfKey(keys[k]));
    }
  }
  if (searchedAll_.empty()) return;
  // A colour that comes twice is searched twice, and found alike.
  found_.resize(searchedAll_.size());
  finder_->Find(unknownColors_.data(), unknownColors_.size(), found_.data());
  for (std::size_t u = 0; u < searchedAll_.size(); ++u) {
    std::uint32_t entry = 0;
    TPage& page = PageOf(keys[searchedAll_[u]], entry);
    indices[searchedAll_[u]] = Keep(page, entry, EntryOf(found_[u]));
  }
}

void TColorIndexCache::TTable::Fix(TColor color, std::uint8_t index) {
  const std::uint32_t key = ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
  std::uint32_t entry = 0;
  TPage& page = PageOf(key, entry);
  Keep(page, entry, index);
}

TColorIndexCache::TColorIndexCache(const TPaletteEntry* entries, int count, int except)
    : table_(std::make_unique<TTable>(entries, count, except)) {}

TColorIndexCache::~TColorIndexCache() = default;

std::uint8_t TColorIndexCache::IndexOf(const std::uint8_t* pixel) { return table_->IndexOf(pixel); }

std::uint8_t TColorIndexCache::IndexOfKey(std::uint32_t key) { return table_->IndexOfKey(key); }

void TColorIndexCache::IndicesOfKeys(const std::uint32_t* keys, std::size_t n, std::uint8_t* indices) {
  table_->IndicesOfKeys(keys, n, indices);
}

void TColorIndexCache::Fix(TColor color, std::uint8_t index) { table_->Fix(color, index); }
