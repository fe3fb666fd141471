/*
 * Reads and writes cookies as lines of tab-separated fields, the fifth being the expiry time.
 * Reading keeps session cookies too, while writing drops them, so a save leaves persistent ones in
 * the file.
 */
#include "platform/services/http/cookie_jar.h"

#include <cstring>
#include <fstream>

#include "platform/core/files.h"

namespace zib::http {
namespace {
constexpr std::uintmax_t kMaxJarBytes = 8u << 20;
constexpr std::string_view kHttpOnly = "#HttpOnly_";

// The views point into `line`, which must outlive them. An empty last field is kept, so a cookie
// with an empty value still has seven.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
    out.push_back(line.substr(start, tab - start));
  out.push_back(line.substr(start));
  return out;
}

bool is_cookie_line(std::string_view line) {
  if (line.empty()) return false;
  // The prefix marks an HttpOnly cookie, so such a line is no comment despite its '#'.
  if (line[0] == '#' && line.substr(0, kHttpOnly.size()) != kHttpOnly) return false;
  return fields(line).size() >= 7;
}
}  // namespace

bool is_persistent_cookie(std::string_view line) {
  if (!is_cookie_line(line)) return false;
  auto f = fields(line);
  return !f[4].empty() && f[4] != "0";
}

std::vector<std::string> read_cookie_jar(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  files::remove_stale_temporaries(file);
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  // A jar over 8 MiB is ignored whole.
  if (ec || size > kMaxJarBytes) return lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (is_cookie_line(line)) lines.push_back(std::move(line));
  }
  return lines;
}

Status write_cookie_jar(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string text = "# Netscape HTTP Cookie File\n";
  // A line break inside an entry would split it into two lines of the jar.
  for (const auto& l : lines)
    if (is_persistent_cookie(l) && l.find('\n') == std::string::npos) text += l + "\n";
  if (auto written = files::write_file_atomically(file, text); !written)
    return err(std::string("cannot write the cookie jar: ") + std::strerror(written.error()));
  return {};
}

}  // namespace zib::http
