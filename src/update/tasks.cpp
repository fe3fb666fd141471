#include "src/update/tasks.h"

#include "src/lib/args.h"
#include "src/update/install.h"

namespace zib::update {

void download_apk_task(App& app, Invocation inv) { download_apk_task(app, std::move(inv), UpdateSettings{}); }
void install_update_task(App& app, Invocation inv) { install_update_task(app, std::move(inv), UpdateSettings{}); }

void download_apk_task(App& app, Invocation inv, const UpdateSettings& settings) {
  args::Reader reader("download_update", inv.args);
  auto url = reader.required_text("url");
  if (!url) return inv.resolver.reject(url.error());
  auto path = download_apk(app, *url, settings);
  if (path) inv.resolver.resolve(*path);
  else inv.resolver.reject(path.error());
}

void install_update_task(App& app, Invocation inv, const UpdateSettings& settings) {
  args::Reader reader("install_desktop_update", inv.args);
  auto urls = reader.required_texts("urls");
  if (!urls) return inv.resolver.reject(urls.error());
  auto signature = reader.required_text("signature");
  if (!signature) return inv.resolver.reject(signature.error());
  auto status = install_update(app, *urls, *signature, settings);
  if (status) inv.resolver.resolve(nullptr);
  else inv.resolver.reject(status.error());
}

}  // namespace zib::update
