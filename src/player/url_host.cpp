/*
 * Checks a host text and returns the form to keep, or none when it does not parse. parse_host
 * picks one of three paths: bracketed text goes through the IPv6 check, an opaque host is only
 * scanned for forbidden characters, and other hosts are treated as domains. A domain is
 * percent-decoded, read as UTF-8, mapped, checked label by label, scanned and, when its last label
 * looks numeric, checked as IPv4. That order matters: characters written as escapes or in full
 * width are plain by the time of the scan.
 */
#include "src/player/url_host.h"

#include <cstdint>
#include <vector>

namespace zib::player::url {

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool forbidden_host(std::uint32_t c) {
  switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|': return true;
    default: return false;
  }
}

// "%" counts here but not for opaque hosts, which may keep escapes. In a domain, one left after
// decoding means a broken or doubled escape: "%2541" decodes once to "%41" and fails.
bool forbidden_domain(std::uint32_t c) { return forbidden_host(c) || c <= 0x1F || c == '%' || c == 0x7F; }

// There is at least one part even for empty text, so callers may use back(); "1." gives "1" and
// "". The parts are views into `s`, which must outlive them.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '.') {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// An IPv4 part: decimal, "0x" hexadecimal or "0" octal. Values past 2^32 are clamped, they
// fail anyway.
std::optional<std::uint64_t> ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    radix = 16;
    s.remove_prefix(2);
  } else if (s.size() >= 2 && s[0] == '0') {
    // A lone "0" is too short for this branch and stays decimal. "010" gives 8, while "08" fails
    // on its second digit.
    radix = 8;
    s.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : s) {
    int d;
    if (radix == 16 && is_hex(c)) d = hex_value(c);
    else if (radix == 10 && is_digit(c)) d = c - '0';
    else if (radix == 8 && c >= '0' && c <= '7') d = c - '0';
    else return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    // The clamp keeps the next multiplication within 64 bits, so a long run of digits cannot wrap
    // round to a small, acceptable number.
    if (value > (1ull << 40)) value = 1ull << 40;
  }
  return value;
}

// Decodes UTF-8; none when the bytes are not valid UTF-8.
std::optional<std::vector<std::uint32_t>> decode_utf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp;
    std::size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else return std::nullopt;
    if (i + len > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point for each sequence length, so overlong forms fail: C0 80 decodes to 0,
    // below the 0x80 that two bytes require.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += len;
  }
  return out;
}

// A "%" without two hex digits after it stays as it is. The result may hold bytes that are not
// UTF-8, which domain_to_ascii then refuses.
std::string percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && is_hex(s[i + 1]) && is_hex(s[i + 2])) {
      out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Code points no label may hold whatever the tables say: controls, the replacement
// character, joiners outside their scripts, noncharacters.
bool surely_disallowed(std::uint32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0xFFFD || c == 0x200C || c == 0x200D || (c >= 0xFDD0 && c <= 0xFDEF) ||
         (c & 0xFFFE) == 0xFFFE;
}

// The mappings that change the outcome for our purpose: full-width ASCII and the other full
// stops become ASCII, the soft hyphen disappears (kDropped).
constexpr std::uint32_t kDropped = 0xFFFFFFFF;
std::uint32_t map_code_point(std::uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xFF01 && c <= 0xFF5E) {
    // U+FF21 gives 0x41, "A", and then "a". Full-width "/" becomes a real "/", which parse_host
    // rejects because it scans after this mapping.
    std::uint32_t ascii = c - 0xFF01 + 0x21;
    return ascii >= 'A' && ascii <= 'Z' ? ascii + 0x20 : ascii;
  }
  if (c == 0x3002 || c == 0xFF61) return '.';
  if (c == 0x00AD) return kDropped;
  return c;
}

void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool punycode_label_valid(std::string_view encoded);

// Letters outside ASCII that pass are kept as UTF-8; no "xn--" form is built for them.
std::optional<std::string> domain_to_ascii(std::string_view utf8) {
  auto points = decode_utf8(utf8);
  if (!points) return std::nullopt;  // decoding would leave U+FFFD, which no label allows
  std::string out;
  for (std::uint32_t c : *points) {
    if (c >= 0x80 && surely_disallowed(c)) return std::nullopt;
    std::uint32_t m = map_code_point(c);
    if (m != kDropped) append_utf8(out, m);
  }
  if (out.empty()) return std::nullopt;
  // Splitting has to wait for the mapping: U+3002 has become "." and "XN--" is in lower case by
  // now.
  for (std::string_view label : split_dots(out)) {
    if (label.size() >= 4 && label.substr(0, 4) == "xn--" && !punycode_label_valid(label.substr(4)))
      return std::nullopt;
  }
  return out;
}

// The part after "xn--": it must decode to a non-empty label of acceptable characters.
bool punycode_label_valid(std::string_view encoded) {
  // Punycode decoding that keeps no text: where a character is inserted does not affect the checks
  // made here, so the count `decoded` and the current code point `n` are enough.
  constexpr std::uint32_t kBase = 36, kTmin = 1, kTmax = 26, kSkew = 38, kDamp = 700;
  constexpr std::uint32_t kMax = 0x7FFFFFFF;
  // The last "-" ends the literal characters. In "mnchen-3ya" six are literal and "3ya" encodes
  // one insertion.
  std::size_t delimiter = encoded.rfind('-');
  std::size_t decoded = delimiter == std::string_view::npos ? 0 : delimiter;
  for (std::size_t k = 0; k < decoded; ++k)
    if (static_cast<unsigned char>(encoded[k]) >= 0x80) return false;
  std::uint32_t n = 128, i = 0, bias = 72;
  std::size_t pos = delimiter == std::string_view::npos ? 0 : delimiter + 1;
  auto adapt = [&](std::uint32_t delta, std::uint32_t points, bool first) {
    delta = first ? delta / kDamp : delta / 2;
    delta += delta / points;
    std::uint32_t k = 0;
    while (delta > ((kBase - kTmin) * kTmax) / 2) {
      delta /= kBase - kTmin;
      k += kBase;
    }
    return k + (kBase - kTmin + 1) * delta / (delta + kSkew);
  };
  while (pos < encoded.size()) {
    std::uint32_t old_i = i, w = 1;
    for (std::uint32_t k = kBase;; k += kBase) {
      if (pos >= encoded.size()) return false;
      char c = encoded[pos++];
      std::uint32_t digit;
      if (c >= 'a' && c <= 'z') digit = static_cast<std::uint32_t>(c - 'a');
      else if (c >= 'A' && c <= 'Z') digit = static_cast<std::uint32_t>(c - 'A');
      else if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0') + 26;
      else return false;
      // This test and the one on `w` divide before the arithmetic they guard, so `i` and `w` stay
      // within kMax and do not wrap.
      if (digit > (kMax - i) / w) return false;
      i += digit * w;
      // A digit below the threshold `t` ends the number. For "3ya" with bias 72 the thresholds are
      // 1, 1 and 26; the digits 29, 24 and 0 give i = 29 + 24 * 35 = 869.
      std::uint32_t t = k <= bias ? kTmin : (k >= bias + kTmax ? kTmax : k - bias);
      if (digit < t) break;
      if (w > kMax / (kBase - t)) return false;
      w *= kBase - t;
    }
    auto points = static_cast<std::uint32_t>(decoded + 1);
    bias = adapt(i - old_i, points, old_i == 0);
    // The quotient moves the code point and the remainder is the insertion position. With 7
    // possible positions, 869 / 7 = 124 takes n from 128 to 252, "ü", and 869 % 7 = 1 puts it
    // after the "m".
    if (i / points > kMax - n) return false;
    n += i / points;
    i %= points;
    if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF) || surely_disallowed(n)) return false;
    ++decoded;
    ++i;
  }
  return decoded > 0;
}

bool parse_ipv6(std::string_view s) {
  std::uint32_t pieces[8] = {};
  int piece = 0;
  int compress = -1;
  std::size_t p = 0;
  auto at = [&](std::size_t k) -> int { return k < s.size() ? static_cast<unsigned char>(s[k]) : -1; };
  if (at(p) == ':') {
    if (at(p + 1) != ':') return false;
    p += 2;
    compress = ++piece;
  }
  while (at(p) != -1) {
    if (piece == 8) return false;
    // A ":" at this point follows another one, since the separator after a piece is consumed
    // further down. Only one "::" may appear.
    if (at(p) == ':') {
      if (compress != -1) return false;
      ++p;
      compress = ++piece;
      continue;
    }
    std::uint32_t value = 0;
    int length = 0;
    while (length < 4 && at(p) != -1 && is_hex(static_cast<char>(at(p)))) {
      value = value * 16 + static_cast<std::uint32_t>(hex_value(static_cast<char>(at(p))));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return false;
      // The digits were the start of a dotted IPv4 tail, so they are read again as decimal. The
      // tail fills two pieces, hence it may start at piece 6 at the latest.
      p -= static_cast<std::size_t>(length);
      if (piece > 6) return false;
      int seen = 0;
      while (at(p) != -1) {
        int part = -1;
        if (seen > 0) {
          if (at(p) == '.' && seen < 4) ++p;
          else return false;
        }
        if (at(p) == -1 || !is_digit(static_cast<char>(at(p)))) return false;
        while (at(p) != -1 && is_digit(static_cast<char>(at(p)))) {
          int d = at(p) - '0';
          if (part == -1) part = d;
          else if (part == 0) return false;
          else part = part * 10 + d;
          if (part > 255) return false;
          ++p;
        }
        // Two decimal parts share a piece: 192.168 gives 192 * 256 + 168 = 49320.
        pieces[piece] = pieces[piece] * 0x100 + static_cast<std::uint32_t>(part);
        ++seen;
        if (seen == 2 || seen == 4) ++piece;
      }
      if (seen != 4) return false;
      break;
    }
    if (at(p) == ':') {
      ++p;
      if (at(p) == -1) return false;
    } else if (at(p) != -1) {
      return false;
    }
    pieces[piece++] = value;
  }
  return compress != -1 || piece == 8;
}

bool ends_in_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty()) {
    bool digits = true;
    for (char c : last) digits = digits && is_digit(c);
    if (digits) return true;
  }
  return ipv4_number(last).has_value();
}

bool parse_ipv4(std::string_view s) {
  auto parts = split_dots(s);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return false;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = ipv4_number(part);
    if (!n) return false;
    numbers.push_back(*n);
  }
  for (std::size_t k = 0; k + 1 < numbers.size(); ++k)
    if (numbers[k] > 255) return false;
  // The last number fills the bytes the others leave: in "127.1" it may go up to 2^24 - 1, with
  // four parts only up to 255.
  std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  return numbers.back() < limit;
}

}  // namespace

std::optional<std::string> parse_host(std::string_view input, bool opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    if (!parse_ipv6(input.substr(1, input.size() - 2))) return std::nullopt;
    return std::string(input);
  }
  if (opaque) {
    for (char c : input)
      if (forbidden_host(static_cast<unsigned char>(c))) return std::nullopt;
    return std::string(input);
  }
  if (input.empty()) return std::nullopt;
  auto ascii = domain_to_ascii(percent_decode(input));
  if (!ascii) return std::nullopt;
  for (char c : *ascii)
    if (forbidden_domain(static_cast<unsigned char>(c))) return std::nullopt;
  if (ends_in_number(*ascii) && !parse_ipv4(*ascii)) return std::nullopt;
  return ascii;
}

}  // namespace zib::player::url
