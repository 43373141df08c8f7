// A 64-bit digest of a file's bytes (FNV-1a), printed by the export
// benchmarks so that two builds can be checked to write the same files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace bench_digest {

// The digest of the file's bytes; that of no bytes when it cannot be read.
inline std::uint64_t FileDigest(const std::string& name) {
  std::uint64_t digest = 1469598103934665603ull;
  FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) return digest;
  unsigned char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    for (std::size_t i = 0; i < n; ++i) digest = (digest ^ buffer[i]) * 1099511628211ull;
  std::fclose(f);
  return digest;
}

}  // namespace bench_digest
