/*
 * Splits a URL text into its scheme and its host, and fails when either of them does not parse.
 * parse cleans the text, reads the scheme up to ":", and lets the scheme choose how the host is
 * found: parse_file_host for "file", parse_authority for the other special schemes and for "//"
 * after a scheme that is not special, and an empty host otherwise. Both helpers hand the host text
 * to parse_host. Ports are checked but not returned.
 */
#include "src/player/url_parse.h"

#include <array>

#include "src/player/url_host.h"

namespace zib::player::url {

namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_special(std::string_view scheme) {
  constexpr std::array<std::string_view, 6> kSpecial{"ftp", "file", "http", "https", "ws", "wss"};
  for (auto s : kSpecial)
    if (s == scheme) return true;
  return false;
}

// Leading and trailing C0 controls and spaces go, and tabs and line breaks anywhere.
std::string clean(std::string_view input) {
  std::size_t begin = 0, end = input.size();
  while (begin < end && static_cast<unsigned char>(input[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(input[end - 1]) <= 0x20) --end;
  std::string out;
  for (std::size_t i = begin; i < end; ++i)
    if (input[i] != '\t' && input[i] != '\n' && input[i] != '\r') out.push_back(input[i]);
  return out;
}

// "user:pass@host:port" up to the first "/", "?", "#" (and "\" for special schemes).
std::optional<std::string> parse_authority(std::string_view rest, bool special) {
  std::size_t end = 0;
  while (end < rest.size()) {
    char c = rest[end];
    if (c == '/' || c == '?' || c == '#' || (special && c == '\\')) break;
    ++end;
  }
  std::string_view authority = rest.substr(0, end);
  // The last "@" counts, so "a@b@host" has the host "host". Something must follow it, even when
  // the scheme allows an empty host.
  std::size_t at = authority.rfind('@');
  std::string_view host_port = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (at != std::string_view::npos && host_port.empty()) return std::nullopt;

  // Colons inside "[...]" belong to an IPv6 address: in "[::1]:80" only the last one starts the
  // port.
  bool in_brackets = false;
  std::size_t colon = host_port.size();
  for (std::size_t i = 0; i < host_port.size(); ++i) {
    char c = host_port[i];
    if (c == ':' && !in_brackets) {
      colon = i;
      break;
    }
    if (c == '[') in_brackets = true;
    if (c == ']') in_brackets = false;
  }
  std::string_view host_text = host_port.substr(0, colon);
  if (colon < host_port.size()) {
    if (host_text.empty()) return std::nullopt;
    unsigned long port = 0;
    for (char c : host_port.substr(colon + 1)) {
      if (!is_digit(c)) return std::nullopt;
      port = port * 10 + static_cast<unsigned long>(c - '0');
      // Tested after each digit, so a long number cannot overflow. "host:" with no digits passes.
      if (port > 65535) return std::nullopt;
    }
  } else if (special && host_text.empty()) {
    return std::nullopt;
  }
  return parse_host(host_text, !special);
}

bool windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

std::optional<std::string> parse_file_host(std::string_view rest) {
  auto slash = [](char c) { return c == '/' || c == '\\'; };
  // Without two leading slashes, as in "file:/x", the rest is a path and the host is empty.
  if (rest.size() < 2 || !slash(rest[0]) || !slash(rest[1])) return std::string();
  rest.remove_prefix(2);
  std::size_t end = 0;
  while (end < rest.size() && !slash(rest[end]) && rest[end] != '?' && rest[end] != '#') ++end;
  std::string_view host_text = rest.substr(0, end);
  if (host_text.empty() || windows_drive_letter(host_text)) return std::string();
  auto host = parse_host(host_text, false);
  if (!host) return std::nullopt;
  // In a file URL this name means the same as no host. Comparing after parse_host lets "LOCALHOST"
  // match too.
  if (*host == "localhost") return std::string();
  return host;
}

}  // namespace

std::optional<Parsed> parse(std::string_view input) {
  std::string text = clean(input);
  if (text.empty() || !is_alpha(text[0])) return std::nullopt;
  std::size_t i = 1;
  while (i < text.size() &&
         (is_alpha(text[i]) || is_digit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
    ++i;
  if (i == text.size() || text[i] != ':') return std::nullopt;  // relative, and there is no base
  Parsed out;
  for (std::size_t k = 0; k < i; ++k)
    out.scheme.push_back(text[k] >= 'A' && text[k] <= 'Z' ? static_cast<char>(text[k] + 0x20) : text[k]);
  std::string_view rest = std::string_view(text).substr(i + 1);

  std::optional<std::string> host;
  if (out.scheme == "file") {
    host = parse_file_host(rest);
  } else if (is_special(out.scheme)) {
    std::size_t slashes = 0;
    while (slashes < rest.size() && (rest[slashes] == '/' || rest[slashes] == '\\')) ++slashes;
    host = parse_authority(rest.substr(slashes), true);
  } else if (rest.size() >= 2 && rest[0] == '/' && rest[1] == '/') {
    host = parse_authority(rest.substr(2), false);
  } else {
    host = std::string();  // a path without authority, or an opaque path: never fails
  }
  if (!host) return std::nullopt;
  out.hostname = std::move(*host);
  return out;
}

}  // namespace zib::player::url
