// The external player: one mpv at a time, started, watched and stopped for the page.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/app.h"
#include "platform/core/result.h"
#include "platform/services/shell.h"

namespace zib::player {

inline constexpr const char* kPlayerLockFailed = "Player lock failed";
inline constexpr const char* kInvalidPlaybackId = "Invalid playback id";
inline constexpr const char* kUnableToStopPrevious = "Unable to stop previous player";
inline constexpr const char* kUnableToStop = "Unable to stop mpv";
inline constexpr const char* kUnableToLaunch = "Unable to launch mpv. Check that mpv is installed.";

struct MpvSession {
  std::string playback_id;
  std::shared_ptr<shell::Child> child;
};

// At most one external playback, behind a lock. `poisoned` marks a lock whose holder failed
// half-way; such a state answers "Player lock failed" instead of acting.
struct MpvState {
  std::mutex mutex;
  bool poisoned = false;
  std::optional<MpvSession> session;

  // The progress poller's cadence and its longest wait for mpv's answers (tests shorten them).
  std::chrono::milliseconds poll_interval{5000};
  std::chrono::milliseconds ipc_timeout{3000};
  // Notified whenever `session` changes or a monitor ends, so that the pollers of a playback
  // that is no longer current end at once.
  std::condition_variable changed;
  int monitors = 0;  // running pollers and exit watchers
  // Whether the last probed mpv (its program text) knows --subs-fallback.
  std::optional<std::pair<std::string, bool>> subs_fallback;
  // A probe of the option list is running (a launch waits for it instead of starting another).
  bool probing = false;

  MpvState() = default;
  MpvState(const MpvState&) = delete;
  MpvState& operator=(const MpvState&) = delete;
  ~MpvState();
};

Status stop_player(MpvState& state);

Status launch_player(App& app, MpvState& state, const std::string& url, const std::string& playback_id,
                     std::optional<double> resume_at, std::optional<std::uint32_t> cache_secs,
                     const std::optional<std::string>& audio_languages,
                     const std::optional<std::string>& subtitle_languages, bool subtitles_if_foreign);

// Asks mpv for its option list once, on the runtime, so that the first playback does not
// wait for it. Start-up calls it; a launch finds the answer ready or waits for this probe.
void probe_options_in_background(App& app);

// Window hook: stops a running mpv when the window is destroyed.
void stop_player_on_window_event(App& app, const std::string& window_label, const WindowEvent& event);

// Waits until every poller and exit watcher has ended; false when `timeout` passed first.
// The application must outlive them.
bool wait_for_monitors(MpvState& state, std::chrono::milliseconds timeout);

}  // namespace zib::player
