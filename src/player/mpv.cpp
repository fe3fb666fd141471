/*
 * Starts, replaces and stops the one mpv the program plays with. The current session, the option
 * probe's result and the count of running monitors live in MpvState under its mutex, and changes
 * are announced through its condition variable. launch_player ends the previous mpv, prepares
 * files, socket and command channel, spawns the new process and stores its session under one lock,
 * then starts the progress poller. Stopping empties the session before killing, so the exit
 * watcher later finds nothing of its own to clear but still reports the end.
 */
#include "src/player/mpv.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <system_error>
#include <thread>

#include "platform/core/paths.h"
#include "platform/services/log.h"
#include "src/player/arguments.h"
#include "src/player/ipc_client.h"
#include "src/player/monitors.h"
#include "src/player/mpv_program.h"
#include "src/player/playback_id.h"
#include "src/player/session.h"
#include "src/player/stream_address.h"
#include "src/player/support_files.h"

namespace zib::player {

namespace {

constexpr std::chrono::seconds kProbeWait{10};

// The caller must hold the state's lock, as this reads and writes the cached answer. The answer is
// kept with the program it came from and asked for again when the program differs. A failed
// listing is not cached, so the next launch tries again.
bool knows_subs_fallback(MpvState& state, const std::string& program) {
  if (!state.subs_fallback || state.subs_fallback->first != program) {
    auto listed = list_options(program, kProbeWait);
    if (!listed) return true;  // unknown: keep the argument list as it is
    state.subs_fallback = std::make_pair(program, option_listed(*listed, "subs-fallback"));
  }
  return state.subs_fallback->second;
}

// No socket is not an error: mpv still plays, but no progress poller is started for it.
std::optional<std::string> private_socket(const std::string& identifier, const std::string& playback_id) {
  if (!ensure_private_dir(runtime_dir(identifier))) {
    log::warn("zibtv::player", "the runtime folder is not private; mpv starts without its IPC socket");
    return std::nullopt;
  }
  auto path = ipc_socket_path(identifier, playback_id).string();
  // The same limit as in query_progress; a longer path could never be connected to.
  if (path.size() >= sizeof(sockaddr_un::sun_path)) {
    log::warn("zibtv::player", "the runtime folder's path is too long for mpv's IPC socket");
    return std::nullopt;
  }
  return path;
}

// A connected pair: ours, with the load commands already written, and mpv's, to pass as its
// descriptor 3. The commands wait in the socket until mpv reads them.
std::optional<std::pair<files::Fd, files::Fd>> command_channel(const std::string& url) {
  int fds[2];
  // Close-on-exec keeps our end out of child processes. If mpv inherited a copy of it, closing
  // ours would no longer reach mpv as the end of the stream.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return std::nullopt;
  // Owned from here on, so the early returns below close both ends.
  files::Fd ours(fds[0]), theirs(fds[1]);
  std::string text = load_commands(url);
  // Far below a socket's buffer, so it goes in one piece or not at all.
  ssize_t sent = ::send(ours.get(), text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  // A short send fails the launch, because mpv would be left with half a command.
  if (sent != static_cast<ssize_t>(text.size())) return std::nullopt;
  return std::make_pair(std::move(ours), std::move(theirs));
}

}  // namespace

// Succeeds when nothing is playing. The session is forgotten even when the kill fails, so a second
// call finds nothing left to stop.
Status stop_player(MpvState& state) {
  std::optional<MpvSession> session;
  bool killed = true;
  {
    std::lock_guard lock(state.mutex);
    if (state.poisoned) return err(kPlayerLockFailed);
    session = std::move(state.session);
    // Moving out of an optional leaves it engaged, so it has to be emptied separately.
    state.session.reset();
    state.changed.notify_all();
    if (session && session->child) killed = kill_and_wait(*session->child);
  }
  // Dropping the child joins its watcher thread; that happens in the background so the caller does
  // not wait for it.
  if (session) release_in_background(std::move(session->child));
  if (!killed) return err(kUnableToStop);
  return {};
}

// The address and id checks come before the lock and before the old session is touched, so a
// refused request leaves the current playback running. From there on the lock is held until the
// new session is stored, and no other stop or launch can come in between.
Status launch_player(App& app, MpvState& state, const std::string& url, const std::string& playback_id,
                     std::optional<double> resume_at, std::optional<std::uint32_t> cache_secs,
                     const std::optional<std::string>& audio_languages,
                     const std::optional<std::string>& subtitle_languages, bool subtitles_if_foreign) {
  if (auto address = check_stream_address(url); !address) return address;
  // The id names a file; refuse anything but the page's UUIDs before touching anything.
  if (!is_playback_id(playback_id)) return err(kInvalidPlaybackId);

  const std::string& identifier = app.info().identifier;
  auto watch = std::make_shared<ExitWatch>();
  // Declared outside the try block because the poller start needs it after the lock is released.
  std::optional<std::string> socket;
  std::unique_lock lock(state.mutex);
  // The start-up probe of the option list ends first; nothing is touched before it did.
  state.changed.wait_for(lock, kProbeWait, [&] { return !state.probing; });
  // Tested after the wait, which gives up the lock while sleeping, so another launch may have set
  // the flag meanwhile.
  if (state.poisoned) return err(kPlayerLockFailed);
  try {
    auto previous = std::move(state.session);
    state.session.reset();
    state.changed.notify_all();
    if (previous && previous->child) {
      // The old mpv must be gone before the new one starts, or two would play at once. If it
      // cannot be killed, the launch ends here with no session stored.
      bool killed = kill_and_wait(*previous->child);
      release_in_background(std::move(previous->child));
      if (!killed) return err(kUnableToStopPrevious);
    }

    ArgumentInputs in;
    in.resume_at = resume_at;
    in.cache_secs = cache_secs;
    in.audio_languages = audio_languages;
    in.subtitle_languages = subtitle_languages;
    in.subtitles_if_foreign = subtitles_if_foreign;
    std::string program = mpv_program();
    // Asked only for a valid language list, since the answer may require running mpv to list its
    // options. Otherwise the flag keeps its default, and no argument depends on it.
    if (uses_subs_fallback(subtitle_languages)) in.subs_fallback_known = knows_subs_fallback(state, program);
    if (wants_subtitle_script(subtitle_languages)) {
      // A file that cannot be written only drops its option; the launch goes on. The key bindings
      // below are treated the same way.
      if (auto path = write_player_file(identifier, kSubtitleScriptName, kSubtitleScript))
        in.script_path = path->string();
    }
    if (auto path = write_player_file(identifier, kInputConfName, kInputConf)) in.input_conf_path = path->string();
    socket = private_socket(identifier, playback_id);
    in.ipc_path = socket;

    auto channel = command_channel(url);
    if (!channel) {
      log::warn("zibtv::player", "no command channel for mpv");
      return err(kUnableToLaunch);
    }
    *watch = ExitWatch{&app,
                       playback_id,
                       socket ? std::filesystem::path(*socket) : std::filesystem::path(),
                       {},
                       std::make_shared<files::Fd>(std::move(channel->first))};
    auto child = shell::spawn(
        shell::SpawnOptions{.program = program, .args = build_arguments(in), .pass_fd = channel->second.get()},
        exit_callbacks(watch));
    // mpv has its own copy by now. Keeping this one would hold mpv's side of the pair open after
    // mpv has gone.
    channel->second.reset();
    if (!child) {
      log::warn("zibtv::player", "mpv did not start: " + child.error());
      return err(kUnableToLaunch);
    }
    // The watcher's task takes this lock first, so it always sees its child.
    watch->child = *child;
    state.session = MpvSession{playback_id, *child};
    // One for the exit watcher, and one more for the poller when there is a socket. Counting under
    // the lock, before either can count itself out, keeps the number from reaching zero too early.
    state.monitors += socket ? 2 : 1;
    state.changed.notify_all();
  } catch (const std::exception& e) {
    // An exception may leave the state half changed, so it is marked unusable: later launches and
    // stops return kPlayerLockFailed, and the exit watcher leaves the session alone.
    state.poisoned = true;
    log::error("zibtv::player", std::string("launch failed half-way: ") + e.what());
    return err(kPlayerLockFailed);
  }
  lock.unlock();

  if (socket) {
    try {
      // Nobody can join the detached thread; wait_for_monitors is the way to wait for its end. It
      // uses the App by pointer, so the App must outlive it.
      std::thread(poll_mpv_progress, ProgressPollerThread{&app, playback_id, *socket}).detach();
    } catch (const std::system_error&) {
      log::warn("zibtv::player", "no thread for the progress poller; mpv plays without progress reports");
      // Gives back the count taken for the poller above; otherwise wait_for_monitors would never
      // see zero.
      monitor_ended(state);
    }
  }
  return {};
}

void probe_options_in_background(App& app) {
  auto state = app.get_state<MpvState>();
  if (!state) return;
  {
    std::lock_guard lock(state->mutex);
    // One probe at a time, and none once an answer is cached.
    if (state->probing || state->subs_fallback) return;
    state->probing = true;
  }
  app.runtime().spawn([state] {
    std::string program = mpv_program();
    std::optional<std::string> listed;
    try {
      // Runs without the lock, so the state stays usable while mpv lists its options. Only the
      // result is stored under it.
      listed = list_options(program, kProbeWait);
    } catch (const std::exception& e) {
      log::warn("zibtv::player", std::string("mpv's option list could not be read: ") + e.what());
    }
    std::lock_guard lock(state->mutex);
    // Cleared also after a failed listing or a caught exception, or the next launch would sit out
    // its full ten-second wait.
    state->probing = false;
    // Without a listing the cache stays empty, and knows_subs_fallback asks for itself when it
    // needs the answer.
    if (listed) state->subs_fallback = std::make_pair(program, option_listed(*listed, "subs-fallback"));
    state->changed.notify_all();
  });
}

// The window's label is not looked at, so the end of any window stops the player. A failed stop is
// dropped, as there is no caller to tell.
void stop_player_on_window_event(App& app, const std::string&, const WindowEvent& event) {
  if (event.kind != WindowEventKind::Destroyed) return;
  if (auto state = app.get_state<MpvState>()) (void)stop_player(*state);
}

// True at once when no monitor is running, false when the time passes with some still counted.
bool wait_for_monitors(MpvState& state, std::chrono::milliseconds timeout) {
  std::unique_lock lock(state.mutex);
  return state.changed.wait_for(lock, timeout, [&] { return state.monitors == 0; });
}

}  // namespace zib::player
