/*
 * Turns the JSON arguments of a fetch command into a Request, or into an error text for the first
 * field that is wrong. parse_client_config reads the fields in a fixed order and returns at the
 * first refusal, so no half-filled Request leaves it. The order matters in one place: the body is
 * judged against the method, which must already be normalized. Optional fields that are absent or
 * null keep the defaults of Request. The helpers keep no changing state, and the two Latin-1
 * conversions undo each other.
 */
#include "platform/services/http/request.h"

#include <algorithm>
#include <cmath>

namespace zib::http {
namespace {

const char* kPrefix = "invalid args `clientConfig` for command `fetch`: ";

// Takes an unsigned char because std::isalnum is undefined for negative values, which a plain char
// above 0x7F may be.
bool is_tchar(unsigned char c) {
  if (std::isalnum(c)) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Used for methods and header names alike. The empty string needs its own test, since all_of holds
// for an empty range.
bool is_token(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return is_tchar(static_cast<unsigned char>(c)); });
}

// The page's header values are byte strings carried as UTF-8 text: back to one byte per
// character, refusing characters no byte stands for.
std::optional<std::string> utf8_to_latin1(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
               (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      // The lead byte gives the top two bits and the next byte the low six: 0xC3 0xA9 becomes 0xC0
      // | 0x29 = 0xE9. The index moves past the second byte here, so the loop does not read it
      // again.
      out.push_back(static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F)));
    } else {
      // Reached by lead bytes from 0xC4 up (characters above U+00FF), by a stray continuation byte
      // and by a pair cut off at the end.
      return std::nullopt;
    }
  }
  return out;
}

// Removes spaces and tabs at both ends but leaves inner ones; a value of blanks alone becomes
// empty.
std::string trim_ows(std::string_view s) {
  auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      // The reverse of utf8_to_latin1: 0xE9 becomes 0xC3 0xA9. Two bytes are enough because no
      // input exceeds 0xFF.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// The comparison is exact, so the caller lowers the name first; "Host" as written would not be
// found.
bool is_managed_header(std::string_view n) {
  static const std::vector<std::string_view> names = {"content-length",
                                                      "transfer-encoding",
                                                      "connection",
                                                      "keep-alive",
                                                      "proxy-connection",
                                                      "upgrade",
                                                      "te",
                                                      "trailer",
                                                      "host",
                                                      "expect"};
  return std::find(names.begin(), names.end(), n) != names.end();
}

Result<Request> parse_client_config(const Json& args) {
  auto fail = [](const std::string& why) -> Result<Request> { return err(kPrefix + why); };
  if (!args.is_object() || !args.contains("clientConfig") || !args["clientConfig"].is_object())
    return fail("expected an object");
  const Json& c = args["clientConfig"];
  Request r;

  auto url = c.find("url");
  if (url == c.end() || !url->is_string() || url->get_ref<const std::string&>().empty())
    return fail("expected `url` as a non-empty string");
  r.url = url->get<std::string>();

  if (auto m = c.find("method"); m != c.end() && !m->is_null()) {
    if (!m->is_string() || !is_token(m->get_ref<const std::string&>())) return fail("invalid `method`");
    r.method = m->get<std::string>();
    // The upper-case copy serves comparison: "post" is stored as "POST", while a method outside
    // the list, such as "Purge", keeps its spelling.
    std::string upper = r.method;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    for (std::string_view known : {"DELETE", "GET", "HEAD", "OPTIONS", "POST", "PUT", "PATCH"})
      if (upper == known) r.method = upper;
    // As in the page's own fetch: these would hand the connection to the peer.
    if (upper == "CONNECT" || upper == "TRACE" || upper == "TRACK")
      return fail("method `" + r.method + "` is not allowed");
  }

  if (auto h = c.find("headers"); h != c.end() && !h->is_null()) {
    if (!h->is_array()) return fail("expected `headers` as a list of [name, value] pairs");
    for (const auto& pair : *h) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        return fail("expected `headers` as a list of [name, value] pairs");
      const auto& name = pair[0].get_ref<const std::string&>();
      if (!is_token(name)) return fail("invalid header name");
      auto value = utf8_to_latin1(pair[1].get_ref<const std::string&>());
      // The explicit length 3 makes NUL part of the set; a plain literal would end before it. A
      // line break left in a value could start a header of its own.
      if (!value || value->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return fail("invalid value for header `" + name + "`");
      // Dropped only after the checks above, so a malformed value fails the request even under a
      // managed name.
      if (is_managed_header(lower_ascii(name))) continue;
      r.headers.emplace_back(name, trim_ows(*value));
    }
  }

  if (auto d = c.find("data"); d != c.end() && !d->is_null()) {
    if (!d->is_array()) return fail("expected `data` as a list of bytes or null");
    Bytes body;
    body.reserve(d->size());
    for (const auto& b : *d) {
      // The range is tested in 64 bits before narrowing; otherwise 256 would turn into the byte 0.
      if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255)
        return fail("expected `data` as a list of bytes or null");
      body.push_back(static_cast<std::uint8_t>(b.get<int>()));
    }
    // Any list counts as a body, even an empty one, while null does not. The method is normalized
    // by now, so "get" is caught as well.
    if (r.method == "GET" || r.method == "HEAD") return fail("a " + r.method + " request cannot have a body");
    r.body = std::move(body);
  }

  if (auto t = c.find("connectTimeout"); t != c.end() && !t->is_null()) {
    if (!t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0)
      return fail("expected `connectTimeout` as milliseconds");
    // Zero, like no value, leaves the connection time unbounded by the caller.
    double ms = std::min(t->get<double>(), 86400000.0);
    // The cap of 86400000 ms (24 hours) keeps the cast within range for huge doubles. A fraction
    // below one, such as 0.5, would be cut to 0 and is treated as no value.
    if (ms >= 1) r.connect_timeout = std::chrono::milliseconds(static_cast<long long>(ms));
  }

  if (auto m = c.find("maxRedirections"); m != c.end() && !m->is_null()) {
    if (!m->is_number_integer() || m->get<std::int64_t>() < 0) return fail("expected `maxRedirections` as a count");
    // The minimum is taken in 64 bits, so 4294967296 becomes 1000 instead of wrapping to 0.
    r.max_redirections = static_cast<unsigned>(std::min<std::int64_t>(m->get<std::int64_t>(), 1000));
  }

  if (auto s = c.find("subscription"); s != c.end() && !s->is_null()) {
    if (s->is_string() && s->get<std::string>() == kFileSubscription) {
      // Filled in by hand because this value has no host and would fail the test that addresses
      // must pass.
      r.subscription = UrlParts{.url = kFileSubscription, .scheme = "file"};
    } else {
      auto parts = s->is_string() ? parse_url(s->get<std::string>()) : std::nullopt;
      if (!parts || (parts->scheme != "http" && parts->scheme != "https") || parts->host.empty())
        return fail("expected `subscription` as an http(s) address or \"file:\"");
      r.subscription = std::move(*parts);
    }
  }
  return r;
}

}  // namespace zib::http
