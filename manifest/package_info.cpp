/*
 * Splits version text into its parts and joins them again. parse_semver peels the text from the
 * right: build metadata after the first "+", then the pre-release after the first "-", then three
 * numbers between two dots. One bad part fails the whole parse, so a SemVer it returns prints back
 * through text() as the same string.
 */
#include "manifest/package_info.h"

#include <cctype>
#include <charconv>

namespace zib::manifest {
namespace {

// For "a." the last start equals the size, where substr still gives an empty part, so a trailing
// dot fails just like "a..b".
bool is_identifier_list(std::string_view s) {
  if (s.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = s.find('.', start);
    std::string_view part = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty()) return false;
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

std::optional<std::uint64_t> number(std::string_view s) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

std::string SemVer::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) out += "-" + pre;
  if (!build.empty()) out += "+" + build;
  return out;
}

std::optional<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  // The "+" goes first because build metadata may hold a "-": "0.0.1+sha-abc" has no pre-release.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    v.build = std::string(text.substr(plus + 1));
    if (!is_identifier_list(v.build)) return std::nullopt;
    text = text.substr(0, plus);
  }
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    v.pre = std::string(text.substr(dash + 1));
    if (!is_identifier_list(v.pre)) return std::nullopt;
    text = text.substr(0, dash);
  }
  std::size_t a = text.find('.');
  std::size_t b = a == std::string_view::npos ? a : text.find('.', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  auto major = number(text.substr(0, a));
  auto minor = number(text.substr(a + 1, b - a - 1));
  auto patch = number(text.substr(b + 1));
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

}  // namespace zib::manifest
