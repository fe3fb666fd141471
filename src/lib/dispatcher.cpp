/*
 * Matches a page command's name to a handler and picks the thread that runs it. A call enters at
 * command_dispatcher, which looks up its row in a constant table, turns away other windows from
 * rows kept for the main one, and lets answer_row run the handler at once, in a task or on a
 * thread of its own. The player handlers fetch the shared MpvState from the App and pass the
 * arguments on; the key names they read must match those in their table row.
 */
#include "src/lib/dispatcher.h"

#include <array>
#include <string_view>

#include "platform/core/command_row.h"
#include "platform/core/text.h"
#include "platform/services/shell.h"
#include "src/player/mpv.h"
#include "src/secrets/commands.h"
#include "src/update/tasks.h"

namespace zib {
namespace {

using Handler = Result<Answer> (*)(App&, Args&);

Result<Answer> stop_mpv(App& app, Args&) {
  auto state = app.get_state<player::MpvState>();
  if (!state) return err("Player lock failed");
  ZIB_CHECK(player::stop_player(*state));
  return Json();
}

// The address is tested before the desktop sees it, so a refused link never reaches open_url.
Result<Answer> open_link(App&, Args& a) {
  const std::string& url = a.text("url");
  if (!link_allowed(url)) return err("link refused");
  ZIB_CHECK(shell::open_url(url));
  return Json();
}

Result<Answer> play_with_mpv(App& app, Args& a) {
  auto state = app.get_state<player::MpvState>();
  if (!state) return err("Player lock failed");
  // Absent optional arguments travel on as empty values, so the player code picks the defaults: no
  // cacheSecs ends up as 10 seconds. Only subtitlesIfForeign is settled here, as false.
  ZIB_CHECK(player::launch_player(app, *state, a.text("url"), a.text("playbackId"), a.opt_number("resumeAt"),
                                  a.opt_u32("cacheSecs"), a.opt_text("audioLanguages"), a.opt_text("subtitleLanguages"),
                                  a.opt_bool("subtitlesIfForeign").value_or(false)));
  return Json();
}

Result<Answer> desktop_update_kind(App&, Args&) { return Json(kDesktopUpdateKind); }

// Matched by length first, then byte for byte: exact and case-sensitive. A task is for a
// command that waits on a child process or the desktop; the updates take threads of their own.
constexpr auto kCommands = std::to_array<CommandRow<Handler>>({
    {"stop_mpv", {}, Thread::Task, stop_mpv},
    {"open_link", {{"url", Arg::Text}}, Thread::Task, open_link},
    {"play_with_mpv",
     {{"url", Arg::Text},
      {"playbackId", Arg::Text},
      {"resumeAt", Arg::OptNumber},
      {"cacheSecs", Arg::OptU32},
      {"audioLanguages", Arg::OptText},
      {"subtitleLanguages", Arg::OptText},
      {"subtitlesIfForeign", Arg::OptBool}},
     Thread::Task,
     play_with_mpv},
    {"download_update", update::kDownloadArgs, Thread::OwnThread, update::download_update},
    {"desktop_update_kind", {}, Thread::Caller, desktop_update_kind},
    {"install_desktop_update", update::kInstallArgs, Thread::OwnThread, update::install_desktop_update},
    {"protect_secrets", secrets::kSecretsArgs, Thread::Task, secrets::protect_secrets, true},
    {"unprotect_secrets", secrets::kSecretsArgs, Thread::Task, secrets::unprotect_secrets, true},
});

}  // namespace

bool link_allowed(const std::string& url) {
  if (!shell::allowed_link(url)) return false;
  // C0 and C1 controls (and DEL) are refused; malformed text is refused as well.
  return utf8_without_controls(url);
}

bool command_dispatcher(App& app, Invocation& inv) {
  const auto* row = find_row(kCommands, inv.command);
  if (!row) return false;
  // A refused call counts as answered, hence true: false would make the shell add its own "not
  // found" answer.
  if (row->main_window_only && inv.window_label != "main") {
    inv.resolver.reject(not_allowed_text(row->name));
    return true;
  }
  // The row pointer is captured by value because the work may run after this function has
  // returned; the table has static storage and outlives it. The call comes in as a parameter
  // because two of the cases below move inv away.
  auto work = [row](App& a, Invocation& call) { answer_row(*row, call, a); };
  switch (row->thread) {
    case Thread::Caller: work(app, inv); break;
    case Thread::Task: app.spawn_call(std::move(inv), work); break;
    case Thread::OwnThread: app.spawn_call_on_own_thread(std::move(inv), work); break;
  }
  return true;
}

}  // namespace zib
