/*
 * Answers a request with the embedded asset its path resolves to, or with a 404 whose plain-text
 * body is the lookup's error; the handler holds its own copy of the table object.
 */
#include "webview/core/asset_protocol.h"

#include "manifest/assets/asset_resolver.h"

namespace zib::webview {

ProtocolHandler asset_protocol(manifest::EmbeddedAssetTable table) {
  return [table](const std::string&, HttpRequest request, Responder responder) {
    auto asset = manifest::resolve_asset(table, request.path());
    if (!asset) {
      const std::string& text = asset.error();
      responder.respond(
          HttpResponse{404, {{"Content-Type", "text/plain; charset=utf-8"}}, Bytes(text.begin(), text.end())});
      return;
    }
    responder.respond(HttpResponse{200, {{"Content-Type", asset->content_type}}, std::move(asset->bytes)});
  };
}

}  // namespace zib::webview
