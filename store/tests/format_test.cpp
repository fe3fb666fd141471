/*
 * Pins the text of a store file in both directions. Writing is compared with literal texts, which
 * are also read back, and then with the JSON library's own dump(2). Reading must accept a single
 * object and answer anything else with an error text, which for syntax errors carries a line and
 * column.
 */
#include <gtest/gtest.h>

#include "store/format.h"

namespace zib::store {
namespace {

TEST(StoreFormat, WritesThePrettyForm) {
  struct Case {
    Json cache;
    std::string text;
  };
  for (const auto& c : std::vector<Case>{
           {Json::object(), "{}"},
           {Json{{"k", 1}}, "{\n  \"k\": 1\n}"},
           {Json{{"b", 2}, {"a", 1}}, "{\n  \"a\": 1,\n  \"b\": 2\n}"},
           // Nested values: two more spaces per level; empty containers stay on one line; keys sorted.
           {Json{{"o", Json{{"z", Json::array({1, Json::object()})}, {"a", Json::array()}}}},
            "{\n  \"o\": {\n    \"a\": [],\n    \"z\": [\n      1,\n      {}\n    ]\n  }\n}"},
           // Only the quotation mark, the backslash and control characters are escaped.
           {Json{{"s", "\"\\\n\x01é€"}}, "{\n  \"s\": \"\\\"\\\\\\n\\u0001é€\"\n}"},
           {Json{{"n", 1.5}, {"i", -3}, {"x", nullptr}, {"t", true}},
            "{\n  \"i\": -3,\n  \"n\": 1.5,\n  \"t\": true,\n  \"x\": null\n}"},
       }) {
    auto text = serialize_store_file(c.cache);
    ASSERT_TRUE(text) << c.cache;
    EXPECT_EQ(*text, c.text);
    auto back = deserialize_store_file(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.cache);
  }
}

// The writer is our own (one scan per string); the library's pretty form is the reference.
TEST(StoreFormat, SameTextAsTheLibrarysPrettyForm) {
  std::string controls;
  // Appended one by one because the first is NUL, which would end a C string literal.
  for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
  // The outer array only carries the cases; its elements are written one at a time. Among the
  // numbers are both ends of the 64-bit range; the lowest is spelled as a subtraction because its
  // digits alone do not fit a signed literal.
  const Json cases = Json::array({
      Json{{"controls", controls}, {"del", "\x7f"}, {"quotes", "a\"b\\c/d"}},
      Json{{"utf8", "é ß 中文 😀 \xef\xbf\xbf"}, {"é", Json{{"😀", 1}}}},
      Json{{"numbers",
            Json::array({0, -0.0, 1e300, 2.5e-7, 18446744073709551615ull, -9223372036854775807ll - 1, 0.1, 100.0})}},
      Json{{"deep", Json::array({Json::array({Json::array({Json::object(), Json::array()})}), Json{{"x", nullptr}}})}},
      Json{{"", ""}, {"t", true}, {"f", false}},
  });
  for (const auto& cache : cases) {
    auto text = serialize_store_file(cache);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, cache.dump(2)) << cache;
  }
}

TEST(StoreFormat, InvalidUtf8IsASerializerError) {
  // A byte that can start nothing, a cut two-byte character, an encoded surrogate, an overlong
  // slash and a code point past U+10FFFF. Each is tried as a value and as a key, since both are
  // written as strings.
  for (std::string bad : {"\xff", "a\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"}) {
    auto text = serialize_store_file(Json{{"k", bad}});
    EXPECT_FALSE(text);
    auto key = serialize_store_file(Json{{bad, 1}});
    EXPECT_FALSE(key);
  }
}

TEST(StoreFormat, ReadsOneObjectOnly) {
  struct Case {
    std::string text;
    std::string error;  // empty: accepted
    Json value;
  };
  // Of two equal keys the last wins. Columns count from 1: in `{"a": 1} x` the object takes eight
  // columns and the space the ninth, so the stray x is at 10. A text that ends after a newline is
  // reported at column 1 of the next line.
  for (const auto& c : std::vector<Case>{
           {" \t\r\n{\"a\": 1}\n\n ", "", Json{{"a", 1}}},
           {"{\"a\": 1, \"a\": 2}", "", Json{{"a", 2}}},
           {"{}", "", Json::object()},
           {"{\"a\": 1} x", "trailing characters at line 1 column 10", {}},
           {"{\"a\": 1}\n{}", "trailing characters at line 2 column 1", {}},
           {"", "EOF while parsing a value at line 1 column 1", {}},
           {"  \n", "EOF while parsing a value at line 2 column 1", {}},
           {"[1, 2]", "invalid type: sequence, expected a map", {}},
           {"42", "invalid type: number, expected a map", {}},
           {"\"x\"", "invalid type: string, expected a map", {}},
       }) {
    auto got = deserialize_store_file(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(got) << c.text << ": " << got.error();
      EXPECT_EQ(*got, c.value);
    } else {
      ASSERT_FALSE(got) << c.text;
      EXPECT_EQ(got.error(), c.error) << c.text;
    }
  }
}

TEST(StoreFormat, TruncatedOrBrokenTextIsAnErrorWithItsPosition) {
  for (std::string text : {"{\"a\": ", "{\"a\": 1", "{\"a\" 1}", "{\"a\": tru}", "{\n  \"a\": [1,\n"}) {
    auto got = deserialize_store_file(text);
    ASSERT_FALSE(got) << text;
    // Only the presence of a position is checked; the wording before it is left open.
    EXPECT_NE(got.error().find(" at line "), std::string::npos) << got.error();
  }
}

}  // namespace
}  // namespace zib::store
