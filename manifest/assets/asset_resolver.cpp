/*
 * Maps a request path to a table entry and its plain bytes. resolve_asset drops one trailing
 * slash, decodes percent escapes, repairs the UTF-8, then tries up to four keys in turn, the last
 * being the page itself. The first key present in the table decides the answer, and its content
 * type follows from that key rather than from the requested path.
 */
#include "manifest/assets/asset_resolver.h"

#include "manifest/assets/content_type.h"
#include "platform/core/utf8.h"
#include "platform/services/log.h"

namespace zib::manifest {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the valid UTF-8 sequence at `s[i]`, or 0 when it is not one.
std::size_t valid_sequence(std::string_view s, std::size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  return p[i] < 0x80 ? 1 : utf8_sequence(p + i, p + s.size());
}

// How many bytes of a broken sequence at `s[i]` one replacement character stands for.
std::size_t invalid_run(std::string_view s, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  std::size_t len = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 1;
  std::size_t k = 1;
  // The second byte has a narrower range after four lead bytes: E0 and F0 would otherwise allow
  // overlong forms, ED surrogates and F4 values above U+10FFFF. With E2 82 41 the run is 2 bytes,
  // since 41 is no continuation; with ED A0 80 it is 1, since A0 exceeds 9F.
  unsigned char lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
  unsigned char hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
  while (k < len && i + k < s.size()) {
    unsigned char x = b(i + k);
    if (x < (k == 1 ? lo : 0x80) || x > (k == 1 ? hi : 0xBF)) break;
    ++k;
  }
  return k;
}

std::string log_target() { return "zibtv::assets"; }

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so "100%" and "%4" at the end are copied unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (std::size_t n = valid_sequence(bytes, i)) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      // The run is at least 1 byte long, so the loop always advances.
      i += invalid_run(bytes, i);
    }
  }
  return out;
}

Result<ResolvedAsset> resolve_asset(const EmbeddedAssetTable& table, std::string_view path) {
  std::string_view trimmed = path;
  if (trimmed.ends_with('/')) trimmed.remove_suffix(1);
  // Escapes are decoded before the UTF-8 repair because they can themselves produce invalid bytes,
  // such as "%FF".
  std::string decoded = utf8_lossy(percent_decode(trimmed));
  std::string_view rel = decoded;
  if (rel.starts_with('/')) rel.remove_prefix(1);
  std::string name = rel.empty() ? std::string("index.html") : std::string(rel);

  // "/films/" has become "films" here and tries "/films", "/films.html", "/films/index.html" and
  // then "/index.html". For "/" the name is already "index.html", so the first key is the page.
  const std::string candidates[] = {"/" + name, "/" + name + ".html", "/" + name + "/index.html", "/index.html"};
  for (std::size_t i = 0; i < std::size(candidates); ++i) {
    const std::string& key = candidates[i];
    if (table.find(key)) {
      auto bytes = table.get(key);
      // Leaving the loop skips the remaining candidates, so a damaged entry gives the error and
      // not the page.
      if (!bytes) break;  // a damaged stream: treat like a missing file
      ResolvedAsset out{key, std::move(*bytes), {}};
      out.content_type = content_type_for(key, out.bytes);
      return out;
    }
    if (i + 1 < std::size(candidates))
      log::write(log_target(), log::Level::Debug, "asset " + key + " not found; trying " + candidates[i + 1]);
  }
  return err("asset not found: " + name);
}

}  // namespace zib::manifest
