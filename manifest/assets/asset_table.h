// The embedded web interface: every file of the web build, brotli-compressed, keyed by URL
// path, with the SHA-256 texts of its scripts. The data is generated at build time
// (manifest/tools/embed_assets.cpp); this is the program's view of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "manifest/assets/phf.h"
#include "platform/core/invocation.h"

namespace zib::manifest {

struct AssetEntry {
  std::string_view key;                   // "/index.html", "/assets/index-….js"
  std::span<const unsigned char> stored;  // the complete brotli stream
};

struct PageHashEntry {
  std::string_view page;                     // an HTML page's key
  std::span<const std::string_view> hashes;  // its inline scripts' "'sha256-…'" texts
};

// Constant data of the executable, laid out by the generator.
struct AssetTableData {
  std::uint64_t hash_key;
  std::span<const Displacement> pairs;
  std::span<const AssetEntry> entries;
  std::span<const std::string_view> script_hashes;  // one per ".js" file, in table order
  std::uint64_t page_hash_key;
  std::span<const Displacement> page_pairs;
  std::span<const PageHashEntry> page_entries;
};

// The table behind its four operations. Immutable; any thread may read it.
class EmbeddedAssetTable {
 public:
  EmbeddedAssetTable() = default;  // no files at all (tests that serve no page)
  explicit EmbeddedAssetTable(const AssetTableData* data) : data_(data) {}

  void setup() const {}
  // The file's plain bytes, decompressed anew on every call.
  std::optional<Bytes> get(std::string_view key) const;
  std::span<const AssetEntry> iterate() const;
  // The global script hashes followed by those of `page`'s inline scripts.
  std::vector<std::string> page_hashes(std::string_view page) const;

  std::size_t size() const { return iterate().size(); }
  const AssetEntry* find(std::string_view key) const;

 private:
  const AssetTableData* data_ = nullptr;
};

// Decompresses one brotli stream; nothing when it is damaged.
std::optional<Bytes> brotli_decode(std::span<const unsigned char> stored);

}  // namespace zib::manifest
