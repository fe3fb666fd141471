// mpv's JSON IPC on this system: a Unix socket named after the playback in the program's
// private runtime folder, and the one exchange the progress poller makes on it.
#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "src/player/progress_answers.h"

namespace zib::player {

// "<runtime folder>/zibtv-mpv-<id>", the id kept to ASCII letters, digits and "-". The
// launcher hands it to mpv and the poller connects to it.
std::filesystem::path ipc_socket_path(const std::string& identifier, std::string_view playback_id);

// Writes the four requests to the connected socket `fd` and reads the answers, all within
// `timeout`. None when the socket fails (a dead peer never raises SIGPIPE), the time passes or
// an answer is unreadable.
std::optional<ProgressAnswers> exchange_progress(int fd, std::chrono::milliseconds timeout);

// Connects to `socket`, exchanges, closes. None when mpv is not listening (yet, or any more).
std::optional<ProgressAnswers> query_progress(const std::filesystem::path& socket, std::chrono::milliseconds timeout);

}  // namespace zib::player
