/*
 * Decides whether a signed release comment permits an install over the running version. The
 * comment is split into words and each word into a name and a value at its first colon; version,
 * platform and file must then all match. Versions are compared part by part as numbers, through
 * the same splitter. The pieces are views into the caller's text, so nothing here outlives a call.
 */
#include "src/update/release.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/update/address.h"
#include "src/update/errors.h"

namespace zib::update {
namespace {

std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  // `<=` lets a trailing separator yield a last empty part: "1.2." gives "1", "2" and "". Empty
  // text gives one empty part, which is no number.
  while (at <= text.size()) {
    std::size_t end = text.find_first_of(separators, at);
    if (end == std::string_view::npos) end = text.size();
    parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// A part made of decimal digits only, or none.
std::optional<std::uint64_t> number(std::string_view part) {
  std::uint64_t n = 0;
  if (part.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
  // A value too large for 64 bits sets `ec`, and "3-beta" stops at the dash, before the end; both
  // give none.
  if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return n;
}

}  // namespace

std::string release_comment(std::string_view version) {
  return "version:" + std::string(version) + " platform:" + std::string(kPlatform) +
         " file:" + std::string(kPackageFile);
}

bool is_newer_version(std::string_view a, std::string_view b) {
  auto left = split(a, "."), right = split(b, ".");
  // Numbers, not text: "1.10" is newer than "1.9" because 10 > 9. "1.3" against "1.3.0" pads with
  // 0, finds no difference and answers false.
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    auto x = i < left.size() ? number(left[i]) : std::optional<std::uint64_t>(0);
    auto y = i < right.size() ? number(right[i]) : std::optional<std::uint64_t>(0);
    if (!x || !y) return false;
    if (*x != *y) return *x > *y;
  }
  return false;
}

Status check_release(std::string_view trusted_comment, std::string_view running, std::string_view offered) {
  std::map<std::string_view, std::string_view> fields;
  for (auto word : split(trusted_comment, " \t")) {
    auto colon = word.find(':');
    if (colon == std::string_view::npos) continue;
    // emplace keeps the first value and reports a repeat, so a comment with two versions fails
    // instead of one being picked.
    if (!fields.emplace(word.substr(0, colon), word.substr(colon + 1)).second) return err(token::kSignature);
  }
  auto field = [&](std::string_view key) {
    auto it = fields.find(key);
    return it == fields.end() ? std::optional<std::string_view>() : it->second;
  };
  auto version = field("version");
  // Equality with `offered` stops a genuine package of some other newer version from standing in
  // for the one shown.
  if (!version || *version != offered || !is_newer_version(*version, running)) return err(token::kSignature);
  if (field("platform") != kPlatform || field("file") != kPackageFile) return err(token::kSignature);
  return {};
}

}  // namespace zib::update
