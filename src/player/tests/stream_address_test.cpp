#include <gtest/gtest.h>

#include "src/player/stream_address.h"
#include "src/player/url_parse.h"

namespace zib::player {
namespace {

enum Verdict { kOk, kInvalid, kUnsupported };

std::string sentence(Verdict v) {
  switch (v) {
    case kOk: return "";
    case kInvalid: return "Invalid stream URL";
    case kUnsupported: return "Unsupported stream URL";
  }
  return "?";
}

std::string answer(const std::string& url) {
  auto status = check_stream_address(url);
  return status ? "" : status.error();
}

// Expected answers computed with Node's URL: a throw is "Invalid stream URL"; a protocol other
// than http, https, rtsp, rtmp, rtp and udp, or an empty hostname, is "Unsupported stream URL".
TEST(MpvAddress, AgreesWithABrowserUrlParser) {
  struct Case {
    std::string url;
    Verdict verdict;
  };
  const std::vector<Case> cases = {
      {"http://example.com:8080/live/user/pass/1234.ts", kOk},
      {"https://cdn.example.org/hls/master.m3u8?token=abc", kOk},
      {"rtmp://live.example.com/app/stream", kOk},
      {"rtsp://192.168.1.10:554/stream1", kOk},
      {"udp://@239.0.0.1:1234", kOk},
      {"udp://239.255.0.1:5000", kOk},
      {"rtp://239.0.0.1:5004", kOk},
      {"-http://x/", kInvalid},
      {"ftp://example.com/a.ts", kUnsupported},
      {"file:///etc/passwd", kUnsupported},
      {"javascript:alert(1)", kUnsupported},
      {"mailto:a@b", kUnsupported},
      {"data:video/mp4;base64,AAAA", kUnsupported},
      {"http+x://h/", kUnsupported},
      {"ws://h", kUnsupported},
      {"about:blank", kUnsupported},
      {"http://", kInvalid},
      {"http:", kInvalid},
      {"https:/", kInvalid},
      {"not a url", kInvalid},
      {"", kInvalid},
      {"//example.com/a", kInvalid},
      {"/relative", kInvalid},
      {"1http://x", kInvalid},
      {"http//x", kInvalid},
      {":", kInvalid},
      {"rtsp:///x", kUnsupported},
      {"rtsp:/x", kUnsupported},
      {"udp:foo", kUnsupported},
      {"rtsp://", kUnsupported},
      {"rtsp://:554/x", kInvalid},
      {"http://user@/x", kInvalid},
      {"http://:80/", kInvalid},
      {"rtmp://@/x", kInvalid},
      {"HTTP://EXAMPLE.COM/", kOk},
      {"Rtsp://Host/x", kOk},
      {"hTTpS://h/", kOk},
      {"http:example.com/a", kOk},
      {"http:\\\\x\\y", kOk},
      {"http:/\\/h/", kOk},
      {"http:///h/", kOk},
      {"https:h", kOk},
      {"http://a@b@c/x", kOk},
      {"http://user:pa:ss@h/", kOk},
      {"rtsp://user:pass@cam.local:554/live", kOk},
      {"http://h:65535/", kOk},
      {"http://h:65536/", kInvalid},
      {"http://h:8a/", kInvalid},
      {"http://h:/", kOk},
      {"rtsp://h:99999/", kInvalid},
      {"http://h:0000080/", kOk},
      {"http://[::1]:8080/", kOk},
      {"http://[::1/", kInvalid},
      {"http://[1::2::3]/", kInvalid},
      {"http://[::ffff:1.2.3.4]/", kOk},
      {"http://[::1.2.3]/", kInvalid},
      {"http://[1:2:3:4:5:6:7:8]/", kOk},
      {"http://[1:2:3:4:5:6:7:8:9]/", kInvalid},
      {"http://[1:2:3:4:5:6:7::]/", kOk},
      {"http://[fe80::1%25eth0]/", kInvalid},
      {"rtsp://[zz]/", kInvalid},
      {"rtsp://[::1]:554/", kOk},
      {"http://[::1]x/", kInvalid},
      {"http://[]/", kInvalid},
      {"http://[::]/", kOk},
      {"http://[1:2:3:4:5:6:1.2.3.4]/", kOk},
      {"http://[1:2:3:4:5:6:7:1.2.3.4]/", kInvalid},
      {"http://[::01.2.3.4]/", kInvalid},
      {"http://[:1]/", kInvalid},
      {"http://[1:]/", kInvalid},
      {"http://[12345::]/", kInvalid},
      {"http://1.2.3.4/", kOk},
      {"http://1.2.3.256/", kInvalid},
      {"http://1.2.3/", kOk},
      {"http://0x7f.1/", kOk},
      {"http://09/", kInvalid},
      {"http://a.1/", kInvalid},
      {"http://1.2.3.4.5/", kInvalid},
      {"http://999999999999/", kInvalid},
      {"http://4294967295/", kOk},
      {"http://4294967296/", kInvalid},
      {"http://0x/", kOk},
      {"http://1.2.3.4./", kOk},
      {"http://1.2.3.4../", kOk},
      {"http://a.b.c.1a/", kOk},
      {"http://256.1.1/", kInvalid},
      {"http://1.65536/", kOk},
      {"http://1.65535/", kOk},
      {"http://0xffffffff/", kOk},
      {"http://0x100000000/", kInvalid},
      {"http://017700000001/", kOk},
      {"http://08.1/", kInvalid},
      {"http://1..2/", kInvalid},
      {"rtsp://1.2.3.256/", kOk},
      {"http://a^b/", kInvalid},
      {"http://a<b/", kInvalid},
      {"http://a%2Fb/", kInvalid},
      {"http://%41.com", kOk},
      {"http://%25/", kInvalid},
      {"http://%zz/", kInvalid},
      {"http://%ff/", kInvalid},
      {"http://%C3%A4/", kOk},
      {"http://a%00b/", kInvalid},
      {"http://a%7Fb/", kInvalid},
      {"rtsp://a%zz/", kOk},
      {"rtsp://a^b/", kInvalid},
      {"udp://a|b/", kInvalid},
      {"rtp://a b/", kInvalid},
      {"http://a b/", kInvalid},
      {"http://example.com/a b", kOk},
      {"http://a..b/", kOk},
      {"http://./", kOk},
      {"http://example.com#frag", kOk},
      {"http://example.com?x", kOk},
      {"http://h\\x", kOk},
      {"rtsp://a\\b/", kInvalid},
      {"http://a_b-c.d/", kOk},
      {"http://ex\u00e4mple.org/", kOk},
      {"http://fa\u00df.de/", kOk},
      {"http://xn--bcher-kva.de/", kOk},
      {"http://xn--ls8h/", kOk},
      {"http://xn--a/", kInvalid},
      {"http://xn--/", kInvalid},
      {"http://xn--zz/", kInvalid},
      {"http://xn---/", kInvalid},
      {"http://xn--abc-/", kOk},
      {"http://XN--LS8H/", kOk},
      {"http://\u200d.com/", kInvalid},
      {"http://a\u3002b/", kOk},
      {"http://\uff21.com/", kOk},
      {"http://a\uff0fb/", kInvalid},
      {"http://%C2%AD/", kInvalid},
      {"http://\ufffd/", kInvalid},
      {"rtsp://\u00e4/", kOk},
      {"http://\u00ad.com/", kOk},
      {"http://\uff11\uff12\uff17.0.0.1/", kOk},
      {"http://\uff05/", kInvalid},
      {"file://a b/x", kInvalid},
      {"file://C:/x", kUnsupported},
      {"file://%zz/", kInvalid},
      {"ftp://", kInvalid},
      {"wss://", kInvalid},
      {"file:", kUnsupported},
      {"\u00a0http://x/", kInvalid},
      {"http://x/\u00a0", kOk},
  };
  for (const auto& c : cases) EXPECT_EQ(answer(c.url), sentence(c.verdict)) << c.url;
}

// A browser's parser drops these characters quietly while mpv would get them raw, so the
// address is refused instead (Node accepts every one of these).
TEST(MpvAddress, ControlCharactersAndSurroundingSpacesAreRefused) {
  const std::vector<std::string> cases = {
      " http://example.com/a.ts",
      "http://example.com/a.ts ",
      "\thttp://example.com/a.ts",
      "http://example.com/a.ts\n",
      "http://exa\nmple.com/a.ts",
      "http://example.com/a\tb.ts",
      "http://example.com/a\rb.ts",
      "http://example.com/a\x01.ts",
      "http://example.com/a\x1f.ts",
      "http://example.com/a\x7f.ts",
      "http://example.com/a\u0085.ts",
      "http://example.com/a\u009f.ts",
      std::string("http://example.com/a\0b.ts", 25),
      "http://example.com/\xff.ts",  // not UTF-8
  };
  for (const auto& url : cases) EXPECT_EQ(answer(url), "Invalid stream URL") << url;
  // Past the control ranges, and spaces inside, are fine.
  EXPECT_EQ(answer("http://example.com/a\u00a0b.ts"), "");
  EXPECT_EQ(answer("http://example.com/a b.ts"), "");
}

TEST(MpvAddress, SchemeIsLowerCasedAndHostFound) {
  struct Case {
    std::string url;
    std::string scheme;
    std::string hostname;
  };
  const std::vector<Case> cases = {
      {"HTTP://Example.COM:80/x", "http", "example.com"},
      {"udp://@239.0.0.1:1234", "udp", "239.0.0.1"},
      {"http://user:pw@host/a@b", "http", "host"},
      {"rtsp://a@b@Cam/x", "rtsp", "Cam"},  // not lower-cased: an opaque host
      {"http:\\\\h\\x", "http", "h"},
      {"rtsp://[::1]:554/", "rtsp", "[::1]"},
      {"rtsp:/only/a/path", "rtsp", ""},
  };
  for (const auto& c : cases) {
    auto parsed = url::parse(c.url);
    ASSERT_TRUE(parsed) << c.url;
    EXPECT_EQ(parsed->scheme, c.scheme) << c.url;
    EXPECT_EQ(parsed->hostname, c.hostname) << c.url;
  }
}

}  // namespace
}  // namespace zib::player
