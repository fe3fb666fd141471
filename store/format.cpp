#include "store/format.h"

#include <algorithm>

#include "platform/core/utf8.h"
#include "store/json_read.h"

namespace zib::store {
namespace {

// --- writing ---------------------------------------------------------------------------------

struct InvalidText {
  std::size_t at;
};

// Appends `s` as a JSON string. Runs of plain bytes are copied whole: a 100 MB catalogue text
// costs one scan and a few large appends, not a call per character.
void write_string(std::string& out, const std::string& s) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* begin = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = begin + s.size();
  const auto* run = begin;
  out += '"';
  for (const auto* p = begin; p < end;) {
    const unsigned char c = *p;
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      ++p;
      continue;
    }
    if (c >= 0x80) {
      std::size_t n = utf8_sequence(p, end);
      if (n == 0) throw InvalidText{static_cast<std::size_t>(p - begin)};
      p += n;
      continue;
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    run = ++p;
  }
  out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(end - run));
  out += '"';
}

void write_value(std::string& out, const Json& v, std::size_t indent) {
  switch (v.type()) {
    case Json::value_t::object:
    case Json::value_t::array: {
      const bool object = v.is_object();
      if (v.empty()) {
        out += object ? "{}" : "[]";
        return;
      }
      out += object ? '{' : '[';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        out += first ? "\n" : ",\n";
        first = false;
        out.append(indent + 2, ' ');
        if (object) {
          write_string(out, it.key());
          out += ": ";
        }
        write_value(out, *it, indent + 2);
      }
      out += '\n';
      out.append(indent, ' ');
      out += object ? '}' : ']';
      return;
    }
    case Json::value_t::string: write_string(out, v.get_ref<const std::string&>()); return;
    default: out += v.dump(); return;  // numbers in their shortest exact form, true, false, null
  }
}

// Bytes a string takes once written: escapes counted, so a large text is reserved exactly.
std::size_t written_size(const std::string& s) {
  std::size_t n = s.size() + 2;
  for (unsigned char c : s) {
    if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') n += 1;
    else if (c < 0x20) n += 5;
  }
  return n;
}

// Bytes the text will take, near enough to reserve once (numbers are guessed).
std::size_t estimate(const Json& v, std::size_t indent) {
  switch (v.type()) {
    case Json::value_t::string: return written_size(v.get_ref<const std::string&>());
    case Json::value_t::object:
    case Json::value_t::array: {
      std::size_t n = indent + 3;
      for (auto it = v.begin(); it != v.end(); ++it)
        n += estimate(*it, indent + 2) + indent + 4 + (v.is_object() ? written_size(it.key()) + 2 : 0);
      return n;
    }
    default: return 24;
  }
}

// --- reading ---------------------------------------------------------------------------------

// 1-based line and column of a byte offset, as readers of the file count them.
std::string position(std::string_view bytes, std::size_t offset) {
  offset = std::min(offset, bytes.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (bytes[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// The library's message without its "[json.exception.parse_error.101] parse error at ...: " head.
std::string bare_message(const Json::parse_error& e) {
  std::string what = e.what();
  auto colon = what.find(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

std::string kind_name(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::string: return "string";
    case Json::value_t::array: return "sequence";
    default: return "number";
  }
}

bool only_white_space(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

Result<std::string> serialize_store_file(const Json& cache) {
  std::string out;
  try {
    out.reserve(estimate(cache, 0));
    write_value(out, cache, 0);
  } catch (const InvalidText& bad) {
    return err("invalid UTF-8 byte at index " + std::to_string(bad.at));
  }
  return out;
}

Result<Json> deserialize_store_file(std::string_view bytes) {
  if (only_white_space(bytes)) return err("EOF while parsing a value" + position(bytes, bytes.size()));
  auto doc = read_json_fast(bytes);
  if (!doc) {
    // What the fast reader leaves is read (or refused, with its message) by the library.
    try {
      doc = Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::parse_error& e) {
      // The library counts the offending byte one past the one it stopped at.
      std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
      if (std::string_view(e.what()).find("expected end of input") != std::string_view::npos)
        return err("trailing characters" + position(bytes, at));
      return err(bare_message(e) + position(bytes, at));
    }
  }
  if (!doc->is_object()) return err("invalid type: " + kind_name(*doc) + ", expected a map");
  return std::move(*doc);
}

}  // namespace zib::store
