#include "src/lib/dispatcher.h"

#include <array>
#include <string_view>

#include "platform/core/text.h"
#include "platform/services/shell.h"
#include "src/lib/args.h"
#include "src/player/mpv.h"
#include "src/secrets/commands.h"
#include "src/update/tasks.h"

namespace zib {
namespace {

using Handler = void (*)(App&, Invocation&);

void stop_mpv(App& app, Invocation& inv) {
  auto state = app.get_state<player::MpvState>();
  if (!state) return inv.resolver.reject("Player lock failed");
  auto status = player::stop_player(*state);
  if (status) inv.resolver.resolve(nullptr);
  else inv.resolver.reject(status.error());
}

void open_link(App&, Invocation& inv) {
  args::Reader reader("open_link", inv.args);
  auto url = reader.required_text("url");
  if (!url) return inv.resolver.reject(url.error());
  if (!link_allowed(*url)) return inv.resolver.reject("link refused");
  auto status = shell::open_url(*url);
  if (status) inv.resolver.resolve(nullptr);
  else inv.resolver.reject(status.error());
}

void play_with_mpv(App& app, Invocation& inv) {
  auto state = app.get_state<player::MpvState>();
  args::Reader r("play_with_mpv", inv.args);
  auto url = r.required_text("url");
  if (!url) return inv.resolver.reject(url.error());
  auto playback_id = r.required_text("playbackId");
  if (!playback_id) return inv.resolver.reject(playback_id.error());
  auto resume_at = r.optional_number("resumeAt");
  if (!resume_at) return inv.resolver.reject(resume_at.error());
  auto cache_secs = r.optional_u32("cacheSecs");
  if (!cache_secs) return inv.resolver.reject(cache_secs.error());
  auto audio = r.optional_text("audioLanguages");
  if (!audio) return inv.resolver.reject(audio.error());
  auto subtitles = r.optional_text("subtitleLanguages");
  if (!subtitles) return inv.resolver.reject(subtitles.error());
  auto if_foreign = r.optional_bool("subtitlesIfForeign");
  if (!if_foreign) return inv.resolver.reject(if_foreign.error());
  if (!state) return inv.resolver.reject("Player lock failed");
  auto status = player::launch_player(app, *state, *url, *playback_id, *resume_at, *cache_secs, *audio, *subtitles,
                                      if_foreign->value_or(false));
  if (status) inv.resolver.resolve(nullptr);
  else inv.resolver.reject(status.error());
}

void desktop_update_kind(App&, Invocation& inv) { inv.resolver.resolve(kDesktopUpdateKind); }

void download_update(App& app, Invocation& inv) {
  app.spawn_call_on_own_thread(std::move(inv),
                               [](App& a, Invocation& call) { update::download_apk_task(a, std::move(call)); });
}

void install_desktop_update(App& app, Invocation& inv) {
  app.spawn_call_on_own_thread(std::move(inv),
                               [](App& a, Invocation& call) { update::install_update_task(a, std::move(call)); });
}

// Where a command runs: as a runtime task when it waits on a child process or the desktop;
// the others answer at once or start their own task (the updates on threads of their own).
enum class Runs { Here, AsTask };

struct Command {
  std::string_view name;
  Handler handler;
  Runs runs;
};

// Matched by length first, then byte for byte: exact and case-sensitive.
constexpr std::array<Command, 8> kCommands{{
    {"stop_mpv", stop_mpv, Runs::AsTask},
    {"open_link", open_link, Runs::AsTask},
    {"play_with_mpv", play_with_mpv, Runs::AsTask},
    {"download_update", download_update, Runs::Here},
    {"desktop_update_kind", desktop_update_kind, Runs::Here},
    {"install_desktop_update", install_desktop_update, Runs::Here},
    {"protect_secrets", secrets::protect_secrets, Runs::Here},
    {"unprotect_secrets", secrets::unprotect_secrets, Runs::Here},
}};

}  // namespace

bool link_allowed(const std::string& url) {
  if (!shell::allowed_link(url)) return false;
  // C0 and C1 controls (and DEL) are refused; malformed text is refused as well.
  return utf8_without_controls(url);
}

bool command_dispatcher(App& app, Invocation& inv) {
  for (const auto& command : kCommands) {
    if (command.name.size() == inv.command.size() && command.name == inv.command) {
      if (command.runs == Runs::AsTask) app.spawn_call(std::move(inv), command.handler);
      else command.handler(app, inv);
      return true;
    }
  }
  return false;
}

}  // namespace zib
