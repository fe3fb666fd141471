#include <gtest/gtest.h>

#include "webview/core/errors.h"

namespace zib::webview {
namespace {

TEST(HostErrors, DisplayTexts) {
  using E = WebviewHostError;
  const std::pair<E, const char*> cases[] = {
      {E::simple(HostErrorKind::InitScriptError), "Failed to initialize the script"},
      {E::rpc_script("first", "second"), "Bad RPC request: first ((1))"},
      {E::nul(7), "nul byte found in provided data at position: 7"},
      {E::simple(HostErrorKind::ReceiverError), "receiving on a closed channel"},
      {E::simple(HostErrorKind::SenderError), "sending on a closed channel"},
      {E::simple(HostErrorKind::MessageSender), "Failed to send the message"},
      {E::io("disk full"), "IO error: disk full"},
      {E::web_view("", 0x80004005u), "Web view error: 0x80004005"},
      {E::web_view("Unspecified error", 0x80004005u), "Web view error: Unspecified error (0x80004005)"},
      {E::web_view("no code"), "Web view error: no code"},
      {E::http("invalid HTTP method"), "invalid HTTP method"},
      {E::simple(HostErrorKind::ProxyEndpointCreationFailed), "Failed to create proxy endpoint"},
      {E::window_handle(WindowHandleProblem::Unavailable), "the underlying handle is not available"},
      {E::simple(HostErrorKind::UnsupportedWindowHandle), "the window handle kind is not supported"},
      {E::utf8(3, 2), "invalid utf-8 sequence of 2 bytes from index 3"},
      {E::utf8(5, std::nullopt), "incomplete utf-8 byte sequence from index 5"},
      {E::simple(HostErrorKind::NotMainThread), "not on the main thread"},
      {E::simple(HostErrorKind::CustomProtocolTaskInvalid), "Custom protocol task is invalid."},
      {E::named(HostErrorKind::UrlSchemeRegisterError, "zibtv"),
       "Failed to register URL scheme: zibtv, could be due to invalid URL scheme or the scheme is already registered."},
      {E::named(HostErrorKind::DuplicateCustomProtocol, "x"),
       "Duplicate custom protocol 'x' registered on the WebViewBuilder"},
      {E::named(HostErrorKind::ContextDuplicateCustomProtocol, "x"),
       "Duplicate custom protocol 'x' registered on the same web context on Linux"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text) << error.debug();
}

TEST(HostErrors, DebugFormNamesTheVariantAndPayload) {
  EXPECT_EQ(WebviewHostError::rpc_script("a", "b").debug(), "RpcScriptError(\"a\", \"b\")");
  EXPECT_EQ(WebviewHostError::simple(HostErrorKind::NotMainThread).debug(), "NotMainThread");
  EXPECT_EQ(result_code_text(0x8007000Eu), "0x8007000E");
}

}  // namespace
}  // namespace zib::webview
