// The program's folders, named after the application identifier: roaming (XDG config) and
// local (XDG data) application data, and a private runtime folder.
#pragma once
#include <filesystem>
#include <string>

namespace zib {
std::filesystem::path roaming_dir(const std::string& identifier);
std::filesystem::path local_dir(const std::string& identifier);
// $XDG_RUNTIME_DIR/<identifier>, else a 0700 folder of ours under the temporary folder.
std::filesystem::path runtime_dir(const std::string& identifier);
// Creates `dir` and its parents; the last component gets mode 0700.
bool ensure_private_dir(const std::filesystem::path& dir);
}  // namespace zib
