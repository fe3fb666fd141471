#include <gtest/gtest.h>

#include <random>

#include "store/json_read.h"

namespace zib::store {
namespace {

// The fast reader must read a document exactly as the library does, or leave it to the library.
void same_as_library(const std::string& text) {
  auto fast = read_json_fast(text);
  Json lib = Json::parse(text, nullptr, false);
  if (fast) {
    ASSERT_FALSE(lib.is_discarded()) << "accepted what the library refuses: "
                                     << Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
    ASSERT_EQ(*fast, lib) << Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
    // Equal values can still differ in kind (1 and 1.0): the written form shows it.
    ASSERT_EQ(fast->dump(), lib.dump());
  }
}

TEST(StoreFastRead, ReadsWhatTheLibraryReads) {
  struct Case {
    std::string text;
    bool fast;  // the fast reader takes it itself
  };
  for (const auto& c : std::vector<Case>{
           {"{}", true},
           {" {\"a\" : [1, -2.5e3, 0, true, false, null, {}, []] }\r\n", true},
           {R"({"s": "q\" b\\ s\/ \b\f\n\r\t \u00e9 \u20AC \ud83d\ude00 \u0000"})", true},
           {"{\"u\": \"é€😀\"}", true},
           {R"({"a": 1, "a": 2})", true},
           {R"({"n": [18446744073709551615, 18446744073709551616, -9223372036854775808, 1e-400, 0.1]})", true},
           {R"({"n": 1E400})", false},     // out of range: refused by the library
           {"\xEF\xBB\xBF{}", false},      // a byte-order mark: the library's business
           {R"({"a": "\ud800"})", false},  // lone surrogates
           {R"({"a": "\udc00"})", false},
           {R"({"a": "\ud800\u0041"})", false},
           {"{\"a\": \"\x01\"}", false},          // raw control character
           {"{\"a\": \"\xC3\"}", false},          // cut UTF-8
           {"{\"a\": \"\xED\xA0\x80\"}", false},  // encoded surrogate
           {R"({"a": "\x"})", false},
           {R"({"a": 01})", false},
           {R"({"a": 1.})", false},
           {R"({"a": -})", false},
           {R"({"a": tru})", false},
           {R"({"a": 1,})", false},
           {R"([1, 2,])", false},
           {R"({"a" 1})", false},
           {R"({"a": 1} x)", false},
           {R"({"a": "unterminated)", false},
           {"{\"a\": \"ends in a backslash\\", false},
           {std::string(300, '[') + std::string(300, ']'), false},  // deeper than it goes
           {"", false},
       }) {
    EXPECT_EQ(read_json_fast(c.text).has_value(), c.fast) << c.text;
    same_as_library(c.text);
  }
}

// Random documents, written in several ways, then damaged: never a different reading.
TEST(StoreFastRead, RandomDocumentsAndDamage) {
  std::mt19937 random(20240615);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::vector<std::string> pieces = {"a", "é", "😀", "\"", "\\", "\n", "\x01", "/", "€", " ", "\x7f", "中"};
  std::function<Json(int)> make = [&](int depth) -> Json {
    switch (pick(depth > 3 ? 5 : 7)) {
      case 0: return pick(2) == 0;
      case 1: return nullptr;
      case 2: return static_cast<std::int64_t>(random()) - 2147483648ll;
      case 3: return std::ldexp(static_cast<double>(random()), pick(80) - 40);
      case 4: {
        std::string s;
        for (int i = pick(12); i > 0; --i) s += pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))];
        return s;
      }
      case 5: {
        Json a = Json::array();
        for (int i = pick(5); i > 0; --i) a.push_back(make(depth + 1));
        return a;
      }
      default: {
        Json o = Json::object();
        for (int i = pick(5); i > 0; --i) o[std::string(1, static_cast<char>('a' + pick(26)))] = make(depth + 1);
        return o;
      }
    }
  };
  const std::string noise = "{}[]\",:\\u0123456789eE+-.tfn \n\x80\xff";
  for (int round = 0; round < 3000; ++round) {
    Json doc = make(0);
    std::string text = pick(2) ? doc.dump() : doc.dump(pick(4), ' ', pick(2) == 0);
    auto fast = read_json_fast(text);
    ASSERT_TRUE(fast) << text;
    ASSERT_EQ(fast->dump(), Json::parse(text).dump()) << text;
    for (int d = 0; d < 4 && !text.empty(); ++d) {
      std::string damaged = text;
      std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(damaged.size())));
      switch (pick(3)) {
        case 0: damaged[at] = noise[static_cast<std::size_t>(pick(static_cast<int>(noise.size())))]; break;
        case 1: damaged.erase(at, 1); break;
        default: damaged.insert(at, 1, noise[static_cast<std::size_t>(pick(static_cast<int>(noise.size())))]);
      }
      same_as_library(damaged);
    }
  }
}

// Long texts are scanned in blocks and collected in a buffer of some kilobytes: an escape, a
// multi-byte character or a fault at any place around the edges of either reads as the
// library reads it.
TEST(StoreFastRead, LongTextsAcrossBlockEdges) {
  struct Mark {
    std::string text;  // as written inside the string
    bool fast;
  };
  const std::vector<Mark> marks = {
      {R"(\")", true},           {R"(\\)", true},     {R"(\\\")", true},          {R"(\u00e9)", true},
      {R"(\ud83d\ude00)", true}, {"\xc3\xa9", true},  {"\xf0\x9f\x98\x80", true}, {R"(\n)", true},
      {R"(\\")", false},         {"\x01", false},     {"\xc3(", false},           {"\xed\xa0\x80", false},
      {R"(\x)", false},          {R"(\u12x)", false},
  };
  std::vector<std::size_t> offsets;
  for (std::size_t at = 0; at < 40; ++at) offsets.push_back(at);
  for (std::size_t at = 4070; at < 4110; ++at) offsets.push_back(at);
  for (const auto& m : marks) {
    for (std::size_t at : offsets) {
      const std::string text = "{\"k\": \"" + std::string(at, 'a') + m.text + std::string(at % 23, 'b') + "\"}";
      EXPECT_EQ(read_json_fast(text).has_value(), m.fast) << at << " " << m.text;
      same_as_library(text);
      // The same text cut short, its closing mark missing: refused by both.
      const std::string cut = text.substr(0, text.size() - 2);
      EXPECT_FALSE(read_json_fast(cut).has_value()) << at << " " << m.text;
    }
  }
}

// A document ending in a backslash at every place of a block, inside an open string.
TEST(StoreFastRead, ABackslashAtTheEndOfAnyBlock) {
  for (std::size_t at = 0; at < 40; ++at) {
    EXPECT_FALSE(read_json_fast("{\"k\": \"" + std::string(at, 'a') + "\\").has_value()) << at;
    EXPECT_FALSE(read_json_fast("{\"k\": \"" + std::string(at, 'a') + "\\\"").has_value()) << at;
  }
}

// Random long texts, damaged: never a different reading.
TEST(StoreFastRead, LongRandomTextsAndDamage) {
  std::mt19937 random(20250101);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  // Pieces of a string as written in the file.
  const std::vector<std::string> pieces = {"Film ", R"(\")", R"(\\)", R"(\u00e9)", R"(\ud83d\ude00)", "é",
                                           "中",    R"(\n)", "{",     ",",         "0123456789abcdef"};
  const std::string noise =
      "\"\\u\x01\x80\xff\xc3"
      "a";
  for (int round = 0; round < 60; ++round) {
    std::string body;
    while (body.size() < 5000 + pick(5000)) body += pieces[pick(pieces.size())];
    const std::string text = "{\"catalog\": {\"data\": \"" + body + "\", \"v\": 1}}";
    auto fast = read_json_fast(text);
    ASSERT_TRUE(fast) << round;
    ASSERT_EQ(*fast, Json::parse(text)) << round;
    for (int d = 0; d < 20; ++d) {
      std::string damaged = text;
      const std::size_t at = 24 + pick(body.size());
      switch (pick(3)) {
        case 0: damaged[at] = noise[pick(noise.size())]; break;
        case 1: damaged.erase(at, 1); break;
        default: damaged.insert(at, 1, noise[pick(noise.size())]);
      }
      same_as_library(damaged);
    }
  }
}

}  // namespace
}  // namespace zib::store
