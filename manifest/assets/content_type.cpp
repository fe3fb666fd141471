/*
 * Chooses a content type from the lowercased file name, and looks at the bytes only when no known
 * extension matches. A known extension therefore wins even over content that contradicts it.
 */
#include "manifest/assets/content_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace zib::manifest {
namespace {

// The count must equal the number of rows: a larger one would leave empty pairs, and an empty
// extension matches every name. Row order does not matter, because the leading dot keeps ".js"
// from matching "a.mjs".
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kByExtension{{
    {".html", "text/html"},        {".htm", "text/html"},
    {".js", "text/javascript"},    {".mjs", "text/javascript"},
    {".css", "text/css"},          {".json", "application/json"},
    {".map", "application/json"},  {".webmanifest", "application/manifest+json"},
    {".woff2", "font/woff2"},      {".woff", "font/woff"},
    {".ttf", "font/ttf"},          {".otf", "font/otf"},
    {".png", "image/png"},         {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},       {".gif", "image/gif"},
    {".webp", "image/webp"},       {".ico", "image/x-icon"},
    {".md", "text/markdown"},      {".txt", "text/plain"},
    {".wasm", "application/wasm"}, {".xml", "application/xml"},
}};

bool starts_with(std::span<const unsigned char> data, std::string_view magic) {
  // The cast puts both sides in the same type; where char is signed, 0x89 in the signature is
  // negative and would never equal the unsigned byte 137.
  return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin(),
                                                   [](char a, unsigned char b) { return a == static_cast<char>(b); });
}

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, hence the step through unsigned char.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string sniff(std::span<const unsigned char> content) {
  // Leading white space is skipped for the text markers only; the binary signatures below must
  // start at the first byte.
  std::size_t i = 0;
  while (i < content.size() && std::isspace(content[i])) ++i;
  auto rest = content.subspan(i);
  // Sixteen bytes are enough, as the longest marker, "<!doctype html", has 14. Lowercasing makes
  // "<!DOCTYPE HTML" match too.
  std::string head =
      lower(std::string_view(reinterpret_cast<const char*>(rest.data()), std::min<std::size_t>(rest.size(), 16)));
  if (head.starts_with("<!doctype html") || head.starts_with("<html")) return "text/html";
  if (head.starts_with("<svg") || head.starts_with("<?xml")) return "image/svg+xml";
  if (starts_with(content, "wOF2")) return "font/woff2";
  if (starts_with(content, "wOFF")) return "font/woff";
  if (starts_with(content, "\x89PNG")) return "image/png";
  return "application/octet-stream";
}

}  // namespace

std::string content_type_for(std::string_view file_name, std::span<const unsigned char> content) {
  std::string name = lower(file_name);
  if (name.ends_with(".svg")) return "image/svg+xml";
  for (auto [ext, type] : kByExtension)
    if (name.ends_with(ext)) return std::string(type);
  return sniff(content);
}

}  // namespace zib::manifest
