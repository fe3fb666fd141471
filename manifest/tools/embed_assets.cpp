// Build step: turns the web build folder into the asset table's constant data.
//   zib_embed_assets <web build folder> <output .cpp> <function name>
// Every file is brotli-compressed with a 22-bit window; every ".js" file gets its
// "'sha256-<base64>'" text, every HTML page the texts of its inline scripts; the keys get a
// perfect-hash layout.
#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "manifest/tools/phf_build.h"
#include "platform/core/base64.h"

namespace fs = std::filesystem;
using zib::manifest::build_phf;

namespace {

struct File {
  std::string key;
  std::string plain;
  std::string stored;
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  if (!in && !in.eof()) throw std::runtime_error("cannot read " + p.string());
  return s.str();
}

std::string compress(const std::string& plain) {
  BrotliEncoderState* s = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
  BrotliEncoderSetParameter(s, BROTLI_PARAM_QUALITY, BROTLI_MAX_QUALITY);
  BrotliEncoderSetParameter(s, BROTLI_PARAM_LGWIN, 22);
  std::string out;
  std::size_t avail_in = plain.size();
  const auto* next_in = reinterpret_cast<const std::uint8_t*>(plain.data());
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    std::size_t avail_out = sizeof buffer;
    std::uint8_t* next_out = buffer;
    if (!BrotliEncoderCompressStream(s, BROTLI_OPERATION_FINISH, &avail_in, &next_in, &avail_out, &next_out, nullptr))
      throw std::runtime_error("brotli failed");
    out.append(reinterpret_cast<char*>(buffer), next_out - buffer);
    if (BrotliEncoderIsFinished(s)) break;
  }
  BrotliEncoderDestroyInstance(s);
  return out;
}

std::string sha256_text(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return "'sha256-" + zib::base64_encode(digest, sizeof digest) + "'";
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool has_src_attribute(std::string_view tag) {
  std::string t = lower(tag);
  for (std::size_t at = t.find("src"); at != std::string::npos; at = t.find("src", at + 1)) {
    bool starts = at > 0 && std::isspace(static_cast<unsigned char>(t[at - 1]));
    std::size_t j = at + 3;
    while (j < t.size() && std::isspace(static_cast<unsigned char>(t[j]))) ++j;
    if (starts && j < t.size() && t[j] == '=') return true;
  }
  return false;
}

// The bodies of a page's <script> elements that have no src.
std::vector<std::string> inline_scripts(const std::string& html) {
  std::vector<std::string> out;
  std::string low = lower(html);
  std::size_t pos = 0;
  while ((pos = low.find("<script", pos)) != std::string::npos) {
    std::size_t tag_end = low.find('>', pos);
    if (tag_end == std::string::npos) break;
    std::size_t close = low.find("</script", tag_end);
    if (close == std::string::npos) break;
    if (!has_src_attribute(std::string_view(html).substr(pos, tag_end - pos)))
      out.push_back(html.substr(tag_end + 1, close - tag_end - 1));
    pos = close;
  }
  return out;
}

// A C++ string literal holding `bytes` exactly; octal escapes never swallow the next digit.
void write_literal(std::ostream& out, std::string_view bytes) {
  out << '"';
  std::size_t column = 0;
  for (unsigned char c : bytes) {
    if (column >= 120) {
      out << "\"\n    \"";
      column = 0;
    }
    if (c >= 32 && c < 127 && c != '"' && c != '\\' && c != '?') {
      out << static_cast<char>(c);
      column += 1;
    } else {
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out << esc;
      column += 4;
    }
  }
  out << '"';
}

std::string cxx_literal(std::string_view text) {
  std::ostringstream s;
  write_literal(s, text);
  return s.str();
}

void write_pairs(std::ostream& out, const char* name, const std::vector<zib::manifest::Displacement>& pairs) {
  if (pairs.empty()) return;
  out << "constexpr Displacement " << name << "[] = {";
  for (const auto& p : pairs) out << "{" << p.d1 << "u, " << p.d2 << "u}, ";
  out << "};\n";
}

std::string span_of(const char* name, bool empty, const char* type) {
  if (empty) return std::string("std::span<const ") + type + ">{}";
  return std::string("std::span<const ") + type + ">(" + name + ")";
}

std::string generate(const fs::path& folder, const std::string& function) {
  std::vector<File> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string rel = fs::relative(entry.path(), folder).generic_string();
    File f{"/" + rel, read_file(entry.path()), {}};
    f.stored = compress(f.plain);
    files.push_back(std::move(f));
  }
  if (files.empty()) throw std::runtime_error(folder.string() + " holds no files (build the web interface first)");
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.key < b.key; });

  std::vector<std::string> keys;
  for (const auto& f : files) keys.push_back(f.key);
  auto layout = build_phf(keys, 0xe207de9eb6020399ull);
  if (!layout) throw std::runtime_error("no perfect-hash layout found");

  // Table order: each file at its slot.
  std::vector<const File*> table(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) table[layout->slot_of[i]] = &files[i];

  std::vector<std::pair<std::string, std::vector<std::string>>> pages;
  std::vector<std::string> script_hashes;
  for (const File* f : table) {
    if (f->key.ends_with(".js")) script_hashes.push_back(sha256_text(f->plain));
    if (f->key.ends_with(".html") || f->key.ends_with(".htm")) {
      std::vector<std::string> hashes;
      for (const auto& s : inline_scripts(f->plain)) hashes.push_back(sha256_text(s));
      if (!hashes.empty()) pages.emplace_back(f->key, std::move(hashes));
    }
  }
  std::vector<std::string> page_keys;
  for (const auto& p : pages) page_keys.push_back(p.first);
  auto page_layout = build_phf(page_keys, layout->hash_key);
  if (!page_layout) throw std::runtime_error("no perfect-hash layout found for the page hashes");
  std::vector<const std::pair<std::string, std::vector<std::string>>*> page_table(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) page_table[page_layout->slot_of[i]] = &pages[i];

  std::ostringstream out;
  out << "// Generated by zib_embed_assets from the web build; do not edit.\n"
      << "#include \"manifest/assets/asset_table.h\"\n\n"
      << "namespace zib::manifest {\nnamespace {\n\n";
  for (std::size_t i = 0; i < table.size(); ++i) {
    out << "// " << table[i]->key << ": " << table[i]->plain.size() << " bytes, " << table[i]->stored.size()
        << " stored\nconst unsigned char kStored" << i << "[] =\n    ";
    write_literal(out, table[i]->stored);
    out << ";\n\n";
  }
  write_pairs(out, "kPairs", layout->pairs);
  out << "const AssetEntry kEntries[] = {\n";
  for (std::size_t i = 0; i < table.size(); ++i)
    out << "    {" << cxx_literal(table[i]->key) << ", std::span<const unsigned char>(kStored" << i
        << ", sizeof kStored" << i << " - 1)},\n";
  out << "};\n";
  if (!script_hashes.empty()) {
    out << "constexpr std::string_view kScriptHashes[] = {\n";
    for (const auto& h : script_hashes) out << "    " << cxx_literal(h) << ",\n";
    out << "};\n";
  }
  for (std::size_t i = 0; i < page_table.size(); ++i) {
    out << "constexpr std::string_view kPage" << i << "[] = {";
    for (const auto& h : page_table[i]->second) out << cxx_literal(h) << ", ";
    out << "};\n";
  }
  write_pairs(out, "kPagePairs", page_layout->pairs);
  if (!page_table.empty()) {
    out << "const PageHashEntry kPageEntries[] = {\n";
    for (std::size_t i = 0; i < page_table.size(); ++i)
      out << "    {" << cxx_literal(page_table[i]->first) << ", std::span<const std::string_view>(kPage" << i
          << ")},\n";
    out << "};\n";
  }
  out << "\nconst AssetTableData kData{\n"
      << "    0x" << std::hex << layout->hash_key << std::dec << "ull,\n"
      << "    " << span_of("kPairs", layout->pairs.empty(), "Displacement") << ",\n"
      << "    std::span<const AssetEntry>(kEntries),\n"
      << "    " << span_of("kScriptHashes", script_hashes.empty(), "std::string_view") << ",\n"
      << "    0x" << std::hex << page_layout->hash_key << std::dec << "ull,\n"
      << "    " << span_of("kPagePairs", page_layout->pairs.empty(), "Displacement") << ",\n"
      << "    " << span_of("kPageEntries", page_table.empty(), "PageHashEntry") << ",\n"
      << "};\n\n}  // namespace\n\n"
      << "EmbeddedAssetTable " << function << "() { return EmbeddedAssetTable(&kData); }\n\n"
      << "}  // namespace zib::manifest\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: zib_embed_assets <web build folder> <output .cpp> <function name>\n";
    return 2;
  }
  try {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
    fs::path folder = argv[1], output = argv[2];
    if (!fs::is_directory(folder))
      throw std::runtime_error(folder.string() + " is not a folder (build the web interface first)");
    std::string text = generate(folder, argv[3]);
    fs::path tmp = output;
    tmp += ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, output);
  } catch (const std::exception& e) {
    std::cerr << "zib_embed_assets: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
