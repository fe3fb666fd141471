/*
 * Answers queries on the generated table by hashing a key to its one possible slot, comparing the
 * key stored there, and decompressing only when the bytes are asked for. A table without data
 * answers as an empty one.
 */
#include "manifest/assets/asset_table.h"

#include <brotli/decode.h>

namespace zib::manifest {

std::optional<Bytes> brotli_decode(std::span<const unsigned char> stored) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return std::nullopt;
  Bytes out;
  std::size_t avail_in = stored.size();
  const std::uint8_t* next_in = stored.data();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  std::uint8_t buffer[64 * 1024];
  // All input is offered at once, so the loop repeats only while the 64 KB buffer is too small for
  // the remaining output. A truncated stream ends it by asking for more input.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t avail_out = sizeof buffer;
    std::uint8_t* next_out = buffer;
    result = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.insert(out.end(), buffer, next_out);
  }
  // Bytes left over after a complete stream also count as damage.
  bool done = result == BROTLI_DECODER_RESULT_SUCCESS && avail_in == 0;
  BrotliDecoderDestroyInstance(state);
  if (!done) return std::nullopt;
  return out;
}

std::span<const AssetEntry> EmbeddedAssetTable::iterate() const {
  return data_ ? data_->entries : std::span<const AssetEntry>{};
}

const AssetEntry* EmbeddedAssetTable::find(std::string_view key) const {
  if (!data_) return nullptr;
  std::size_t slot = phf_lookup(key, data_->hash_key, data_->pairs, data_->entries.size());
  // An unknown key still hashes to some slot, so only the comparison proves a match. An empty map
  // yields a slot equal to the size, caught by the first test.
  if (slot >= data_->entries.size() || data_->entries[slot].key != key) return nullptr;
  return &data_->entries[slot];
}

std::optional<Bytes> EmbeddedAssetTable::get(std::string_view key) const {
  const AssetEntry* entry = find(key);
  if (!entry) return std::nullopt;
  return brotli_decode(entry->stored);
}

std::vector<std::string> EmbeddedAssetTable::page_hashes(std::string_view page) const {
  std::vector<std::string> out;
  if (!data_) return out;
  for (auto h : data_->script_hashes) out.emplace_back(h);
  // Pages have a map of their own with its own hash key; an unknown page gets just the global
  // hashes.
  std::size_t slot = phf_lookup(page, data_->page_hash_key, data_->page_pairs, data_->page_entries.size());
  if (slot < data_->page_entries.size() && data_->page_entries[slot].page == page)
    for (auto h : data_->page_entries[slot].hashes) out.emplace_back(h);
  return out;
}

}  // namespace zib::manifest
