/*
 * Compares the embedded tables with the folders they were generated from: keys, decoded bytes,
 * compression window and script hashes. The expected values are worked out again from the files on
 * disk, not taken from the table. The other tests cover missing keys, the hash list of a page and
 * damaged brotli data.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "manifest/assets/asset_table.h"
#include "manifest/assets/embedded_assets.h"
#include "platform/core/base64.h"

namespace zib::manifest {
EmbeddedAssetTable fixture_asset_table();
namespace {

namespace fs = std::filesystem;

// Keys take the table's form, a leading "/" and the path relative to the folder; generic_string()
// keeps the separators as "/" on every platform.
std::map<std::string, Bytes> files_under(const fs::path& folder) {
  std::map<std::string, Bytes> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    out["/" + fs::relative(e.path(), folder).generic_string()] = Bytes(bytes.begin(), bytes.end());
  }
  return out;
}

// The single quotes belong to the text, as in a Content-Security-Policy hash source, and the
// base64 is taken over the raw digest, not its hex form.
std::string sha256_text(const Bytes& b) {
  unsigned char d[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(d, b.data(), b.size());
  return "'sha256-" + base64_encode(d, sizeof d) + "'";
}

// The stream header's window: bit 0 set, bits 1-3 = WBITS - 17 for 18..24.
int window_bits(const AssetEntry& e) {
  // Reads the first byte, so the stored stream must not be empty. A low half of 0xb (binary 1011)
  // has bit 0 set and n = 5, which gives 22. n = 0 is no window in the 18..24 range and returns
  // -1.
  unsigned char first = e.stored[0];
  if (!(first & 1)) return 16;
  int n = (first >> 1) & 7;
  return n ? 17 + n : -1;
}

// Equal counts, together with every entry being found among the files, show that the table and the
// folder hold the same set.
void expect_table_matches(const EmbeddedAssetTable& table, const fs::path& folder) {
  auto files = files_under(folder);
  ASSERT_FALSE(files.empty()) << folder;
  EXPECT_EQ(table.size(), files.size()) << "the table holds every file of " << folder << " and nothing else";
  std::vector<std::string> expected_hashes;
  for (const auto& entry : table.iterate()) {
    auto it = files.find(std::string(entry.key));
    ASSERT_NE(it, files.end()) << entry.key;
    auto plain = table.get(entry.key);
    ASSERT_TRUE(plain) << entry.key;
    EXPECT_EQ(*plain, it->second) << entry.key;
    // Comparing addresses proves that the lookup lands on this very entry; a second entry with the
    // same key would fail.
    EXPECT_EQ(table.find(entry.key), &entry) << entry.key;
    EXPECT_EQ(window_bits(entry), 22) << entry.key;
    // Collected in table order, which is slot order and not alphabetical, because the comparison
    // below depends on the order.
    if (entry.key.ends_with(".js")) expected_hashes.push_back(sha256_text(it->second));
  }
  // A key without a page entry gets just the hashes of the script files.
  auto hashes = table.page_hashes("/no-such-page.html");
  EXPECT_EQ(hashes, expected_hashes);
}

TEST(AssetTable, EveryEmbeddedEntryRoundTripsToItsBuiltFile) {
  // The folder is read when the test runs but the table was fixed at generation, so a web build
  // changed in between fails here.
  expect_table_matches(embedded_asset_table(), ZIB_WEB_DIST);
  EXPECT_TRUE(embedded_asset_table().find("/index.html"));
}

TEST(AssetTable, FixtureEntriesRoundTripAndCarryTheirHashes) {
  expect_table_matches(fixture_asset_table(), ZIB_FIXTURE_WEB);
}

// A perfect hash can send an unknown string to some slot, so the lookup must also compare the
// stored key. These near misses differ by case, a slash or one character.
TEST(AssetTable, KeysOutsideTheTableAreNotFound) {
  auto table = fixture_asset_table();
  for (const char* key : {"", "/", "index.html", "/INDEX.HTML", "/index.html/", "/assets", "/avatars/fox.sv"})
    EXPECT_FALSE(table.get(key)) << key;
  EXPECT_FALSE(EmbeddedAssetTable().get("/index.html"));
}

TEST(AssetTable, APageListsTheGlobalHashesThenItsInlineScripts) {
  auto table = fixture_asset_table();
  auto hashes = table.page_hashes("/index.html");
  // Stops the test before the fixed indexes 2 and 3 are used.
  ASSERT_EQ(hashes.size(), 4u);  // two script files, two inline scripts
  auto inline_hash = [](std::string s) { return sha256_text(Bytes(s.begin(), s.end())); };
  // The hash covers the exact text between the tags, so one added space in the fixture page would
  // change it.
  EXPECT_EQ(hashes[2], inline_hash("window.inlineOne = 1;"));
  EXPECT_EQ(hashes[3], inline_hash("window.inlineTwo = 2;"));
  EXPECT_EQ(table.page_hashes("/help/index.html").size(), 2u);  // no inline script there
}

TEST(AssetTable, ADamagedStreamDecodesToNothing) {
  const unsigned char junk[] = {0x1b, 0xff, 0x00, 0x13};
  EXPECT_FALSE(brotli_decode(junk));
  EXPECT_FALSE(brotli_decode({}));
}

}  // namespace
}  // namespace zib::manifest
