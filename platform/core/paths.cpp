/*
 * Computes per-application folder paths from environment variables, with fallbacks, and leaves
 * creating a folder and making it private to a separate call.
 */
#include "platform/core/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace zib {
namespace fs = std::filesystem;

namespace {
fs::path home() {
  const char* h = std::getenv("HOME");
  return h && *h ? fs::path(h) : fs::temp_directory_path();
}
// An unset, empty or relative value falls back: without XDG_CONFIG_HOME and with HOME=/home/u,
// roaming_dir("app") is /home/u/.config/app.
fs::path xdg(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v && *v && fs::path(v).is_absolute()) return fs::path(v);
  return home() / fallback;
}
}  // namespace

fs::path roaming_dir(const std::string& identifier) { return xdg("XDG_CONFIG_HOME", ".config") / identifier; }
fs::path local_dir(const std::string& identifier) { return xdg("XDG_DATA_HOME", ".local/share") / identifier; }

fs::path runtime_dir(const std::string& identifier) {
  const char* v = std::getenv("XDG_RUNTIME_DIR");
  if (v && *v && fs::path(v).is_absolute()) return fs::path(v) / identifier;
  // The user id keeps users of a shared temporary folder apart, as in app-1000.
  return fs::temp_directory_path() / (identifier + "-" + std::to_string(::getuid()));
}

bool ensure_private_dir(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) return false;
  struct stat st {};
  // lstat does not follow a link, so a link as the last component is refused although is_directory
  // accepts it. The owner must be this user before the mode is changed.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  return ::chmod(dir.c_str(), 0700) == 0;
}

}  // namespace zib
