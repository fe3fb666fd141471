/*
 * Parses a JSON text by recursive descent straight into Json values, or gives nullopt for a text
 * it does not take on. One cursor moves forward through the text: each parsing method starts at
 * the first byte of its token and leaves the cursor just past the last. Whatever fails throws
 * Bail, which unwinds the whole recursion at once. No message or position survives that, so a
 * caller who needs one must parse again by other means.
 */
#include "store/json_read.h"

#include <cstdint>
#include <string>

#include "platform/core/utf8.h"
#include "store/huge_pages.h"
#include "store/json_scan.h"

namespace zib::store {
namespace {

// Deeper documents are left to the library, which does not recurse.
constexpr int kMaxDepth = 200;

struct Bail {};

class Reader {
 public:
  explicit Reader(std::string_view text)
      : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

  Json document() {
    skip_space();
    Json value = this->value(0);
    skip_space();
    if (p_ != end_) throw Bail{};
    return value;
  }

 private:
  void skip_space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  void expect(unsigned char c) {
    if (p_ >= end_ || *p_ != c) throw Bail{};
    ++p_;
  }

  Json value(int depth) {
    if (p_ >= end_) throw Bail{};
    switch (*p_) {
      case '{': return object(depth + 1);
      case '[': return array(depth + 1);
      case '"': return Json(string());
      case 't': return literal("true", Json(true));
      case 'f': return literal("false", Json(false));
      case 'n': return literal("null", Json());
      default: return number();
    }
  }

  Json object(int depth) {
    // The outermost container has depth 1, so 200 nested ones are read and the 201st gives up.
    if (depth > kMaxDepth) throw Bail{};
    ++p_;
    Json out = Json::object();
    skip_space();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return out;
    }
    for (;;) {
      skip_space();
      // A comma must be followed by a key, so {"a":1,} gives up here.
      if (p_ >= end_ || *p_ != '"') throw Bail{};
      std::string key = string();
      skip_space();
      expect(':');
      skip_space();
      out[std::move(key)] = value(depth);  // a repeated key keeps the later value
      skip_space();
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      expect('}');
      return out;
    }
  }

  Json array(int depth) {
    if (depth > kMaxDepth) throw Bail{};
    ++p_;
    Json out = Json::array();
    skip_space();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return out;
    }
    for (;;) {
      skip_space();
      // After a trailing comma, as in [1,], value() meets the bracket, tries it as a number and
      // gives up there.
      out.push_back(value(depth));
      skip_space();
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      expect(']');
      return out;
    }
  }

  Json literal(std::string_view word, Json value) {
    // The length is tested first, so the comparison never reads past the end.
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(reinterpret_cast<const char*>(p_), word.size()) != word)
      throw Bail{};
    p_ += word.size();
    return value;
  }

  // The token's extent here, its grammar and value by the library: numbers read exactly alike.
  Json number() {
    const unsigned char* start = p_;
    while (p_ < end_ &&
           ((*p_ >= '0' && *p_ <= '9') || *p_ == '-' || *p_ == '+' || *p_ == '.' || *p_ == 'e' || *p_ == 'E'))
      ++p_;
    if (p_ == start) throw Bail{};
    // The loop above gathers loosely, so a token such as 1-2 gets this far; with exceptions off
    // the library returns a discarded value for it.
    Json n = Json::parse(start, p_, nullptr, false);
    if (n.is_discarded() || !n.is_number()) throw Bail{};
    return n;
  }

  static int hex(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::uint32_t four_hex() {
    if (end_ - p_ < 4) throw Bail{};
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      int h = hex(p_[i]);
      if (h < 0) throw Bail{};
      v = (v << 4) | static_cast<std::uint32_t>(h);
    }
    p_ += 4;
    return v;
  }

  // Writes one code point in one to four bytes: 0xE9 becomes 0xC3 0xA9. Surrogate halves do not
  // get here, as string() joins a pair first and gives up on a lone half.
  static void append_utf8(StagedText& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out.put(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.put(static_cast<char>(0xC0 | (cp >> 6)));
      out.put(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.put(static_cast<char>(0xE0 | (cp >> 12)));
      out.put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.put(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.put(static_cast<char>(0xF0 | (cp >> 18)));
      out.put(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.put(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // From the opening quote. The closing one is found first, so the result is reserved once (an
  // upper bound: escapes only shrink it) and its memory is written once.
  std::string string() {
    ++p_;
    const unsigned char* close = find_closing_quote(p_, end_);
    if (!close) throw Bail{};
    std::string out;
    out.reserve(static_cast<std::size_t>(close - p_));
    advise_huge_pages(out.data(), out.capacity());
    StagedText text(out);
    for (;;) {
      // The code below relies on where this stops: at a quote, a byte from 0x80 up, a control
      // character or a backslash. What is none of the first three is taken for a backslash without
      // a test.
      p_ = text.copy_plain(p_, close);
      if (p_ >= end_) throw Bail{};
      const unsigned char c = *p_;
      if (c == '"') {
        ++p_;
        text.flush();
        return out;
      }
      if (c >= 0x80) {
        std::size_t n = utf8_sequence(p_, end_);
        if (n == 0) throw Bail{};
        text.put(p_, n);
        p_ += n;
        continue;
      }
      if (c < 0x20) throw Bail{};  // a raw control character
      ++p_;                        // the backslash
      if (p_ >= end_) throw Bail{};
      switch (*p_++) {
        case '"': text.put('"'); break;
        case '\\': text.put('\\'); break;
        case '/': text.put('/'); break;
        case 'b': text.put('\b'); break;
        case 'f': text.put('\f'); break;
        case 'n': text.put('\n'); break;
        case 'r': text.put('\r'); break;
        case 't': text.put('\t'); break;
        case 'u': {
          std::uint32_t cp = four_hex();
          // A low half may only follow a high one.
          if (cp >= 0xDC00 && cp <= 0xDFFF) throw Bail{};
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') throw Bail{};
            p_ += 2;
            std::uint32_t low = four_hex();
            if (low < 0xDC00 || low > 0xDFFF) throw Bail{};
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          append_utf8(text, cp);
          break;
        }
        default: throw Bail{};
      }
    }
  }

  // Both point into the caller's text, which must stay in place while the Reader works.
  const unsigned char* p_;
  const unsigned char* end_;
};

}  // namespace

std::optional<Json> read_json_fast(std::string_view text) {
  try {
    // Only Bail becomes nullopt; other exceptions, such as std::bad_alloc, pass through to the
    // caller.
    return Reader(text).document();
  } catch (const Bail&) {
    return std::nullopt;
  }
}

}  // namespace zib::store
