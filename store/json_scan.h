// Byte scans of the store file reader, sixteen bytes at a time where the processor allows: a
// catalogue copy is one string of up to 100 MB, and a loop that looks at one byte per turn was
// most of its reading time.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zib::store {

// The quotation mark that closes the string whose text starts at `p` (the first byte after
// the opening mark), skipping every byte a backslash escapes; null when the text ends first.
inline const unsigned char* find_closing_quote(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)));
    unsigned marks = quotes | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, backslash)));
    std::ptrdiff_t step = 16;
    while (marks != 0) {
      const int i = __builtin_ctz(marks);
      if (quotes & (1u << i)) return p + i;
      if (i == 15) {  // the escaped byte is the next block's first
        if (end - p < 17) return nullptr;
        step = 17;
        break;
      }
      marks &= ~(3u << i);  // the backslash and the byte it escapes
    }
    p += step;
  }
#endif
  while (p < end && *p != '"') {
    if (*p == '\\') {
      if (end - p < 2) return nullptr;
      p += 2;
    } else {
      ++p;
    }
  }
  return p < end ? p : nullptr;
}

// Collects a string's text in a small buffer that stays in the processor's cache and hands it
// on in large appends: one pass over the (fresh) memory of the result, and no call per escape.
class StagedText {
 public:
  explicit StagedText(std::string& out) : out_(out) {}
  StagedText(const StagedText&) = delete;
  StagedText& operator=(const StagedText&) = delete;

  void put(char c) {
    *room(1) = c;
    ++used_;
  }
  void put(const unsigned char* p, std::size_t n) {
    std::memcpy(room(n), p, n);
    used_ += n;
  }
  // Copies the plain bytes (printable ASCII but the quotation mark and the backslash) from `p`,
  // stopping before `limit` or at the first other byte; where it stopped.
  const unsigned char* copy_plain(const unsigned char* p, const unsigned char* limit) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control_max = _mm_set1_epi8(0x1F);
    while (limit - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // Bytes of 0x80 and above show in the sign bits; controls are those whose maximum with
      // 0x1F is 0x1F.
      const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                         _mm_cmpeq_epi8(_mm_max_epu8(v, control_max), control_max));
      const auto special = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(marks, v)));
      // All sixteen are stored; only the plain ones are counted.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(room(16)), v);
      if (special == 0) {
        used_ += 16;
        p += 16;
        continue;
      }
      const int plain = __builtin_ctz(special);
      used_ += static_cast<std::size_t>(plain);
      return p + plain;
    }
#endif
    while (p < limit && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\') put(static_cast<char>(*p++));
    return p;
  }
  // Kept out of line, so that the short paths above stay small enough to be inlined.
  __attribute__((noinline)) void flush() {
    out_.append(buffer_, used_);
    used_ = 0;
  }

 private:
  static constexpr std::size_t kSize = 4096;
  char* room(std::size_t n) {
    if (__builtin_expect(used_ + n > kSize, 0)) flush();
    return buffer_ + used_;
  }
  std::string& out_;
  std::size_t used_ = 0;
  char buffer_[kSize];
};

}  // namespace zib::store
