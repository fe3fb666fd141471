// Which mpv the program starts, and what that mpv understands.
#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zib::player {

// "<dir>/mpv/mpv" when that names a regular file, else "mpv" for the search path.
std::string mpv_program_in(const std::filesystem::path& exe_dir);
// The same beside our own executable.
std::string mpv_program();

// Whether `name` (without "--") is among the options that `mpv --list-options` printed.
bool option_listed(std::string_view list_output, std::string_view name);

// The output of `program --no-config --list-options`; none when it cannot be started, fails or
// takes longer than `timeout`.
std::optional<std::string> list_options(const std::string& program, std::chrono::milliseconds timeout);

}  // namespace zib::player
