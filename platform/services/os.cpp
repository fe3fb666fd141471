/*
 * Collects facts about the running system and offers them in two ways: as commands served from
 * kCommands, and as a frozen object that page_script defines on the window. Both take the shared
 * facts from facts(), so they are gathered in one place. The host name and the locale are
 * available only as commands. Nothing is cached by facts(), which looks up the system version
 * again on each call.
 */
#include "platform/services/os.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "platform/core/command_row.h"

namespace zib::os {
namespace {

// The architecture the program was built for, in the usual short names.
const char* build_arch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "x86";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
  struct utsname u {};
  ::uname(&u);
  // The static string keeps the text alive after `u` is gone, so the returned pointer stays valid.
  static std::string machine = u.machine;
  return machine.c_str();
#endif
}

// The distribution's release ("12" on Debian 12), as the system's version; rolling
// distributions have none, and the kernel's release stands in.
std::string system_version() {
  // The files are tried in order, and an empty VERSION_ID does not end the search. The kernel
  // release is used only when neither file gives a value.
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("VERSION_ID=", 0) != 0) continue;
      std::string v = line.substr(11);
      // VERSION_ID="12" becomes 12. The length check keeps a lone quote from counting as both the
      // opening and the closing one.
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      if (!v.empty()) return v;
    }
  }
  struct utsname u {};
  ::uname(&u);
  return u.release;
}

// "fr_FR.UTF-8" → "fr-FR"; nothing for the C locale.
Json locale_tag() {
  const char* value = nullptr;
  // The first variable that is set and not empty wins, so LC_ALL overrides LANG, while an empty
  // LC_ALL is passed over.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      value = v;
      break;
    }
  }
  if (!value) return nullptr;
  std::string tag(value);
  // The encoding and modifier are cut before the comparison, so "C.UTF-8" is recognised as the C
  // locale and "de_DE@euro" becomes "de-DE".
  tag = tag.substr(0, tag.find_first_of(".@"));
  if (tag.empty() || tag == "C" || tag == "POSIX") return nullptr;
  for (auto& c : tag)
    if (c == '_') c = '-';
  return tag;
}

}  // namespace

Json facts() {
  return Json{{"type", "linux"},      {"platform", "linux"}, {"family", "unix"}, {"version", system_version()},
              {"arch", build_arch()}, {"exeExtension", ""},  {"eol", "\n"}};
}

std::string hostname() {
  // The last byte is kept out of the call and stays zero, so the text is terminated even if the
  // name was cut short.
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

namespace {

using Handler = Result<Answer> (*)(Args&);

// One fact of the system each; none takes an argument.
constexpr auto kCommands = std::to_array<CommandRow<Handler>>({
    {"hostname", {}, Thread::Caller, [](Args&) -> Result<Answer> { return Json(hostname()); }},
    {"os_type", {}, Thread::Caller, [](Args&) -> Result<Answer> { return facts()["type"]; }},
    {"platform", {}, Thread::Caller, [](Args&) -> Result<Answer> { return facts()["platform"]; }},
    {"family", {}, Thread::Caller, [](Args&) -> Result<Answer> { return facts()["family"]; }},
    {"version", {}, Thread::Caller, [](Args&) -> Result<Answer> { return facts()["version"]; }},
    {"arch", {}, Thread::Caller, [](Args&) -> Result<Answer> { return facts()["arch"]; }},
    {"exe_extension", {}, Thread::Caller, [](Args&) -> Result<Answer> { return facts()["exeExtension"]; }},
    {"locale", {}, Thread::Caller, [](Args&) -> Result<Answer> { return locale_tag(); }},
});

class OsService final : public Service {
 public:
  std::string name() const override { return "os"; }
  std::vector<std::string_view> commands() const override { return row_names(kCommands); }
  bool handle(App&, const std::string& command, Invocation& inv, const std::vector<Scope>&) override {
    return serve(kCommands, command, inv);
  }
  std::string page_script() const override {
    // defineProperty leaves the property read-only and freeze does the same for its fields, so
    // page scripts cannot alter them. Dumping as ASCII with replacement keeps the script valid and
    // stops odd bytes in the release file from throwing.
    return "Object.defineProperty(window,'__ZIB_OS__',{value:Object.freeze(" +
           facts().dump(-1, ' ', true, Json::error_handler_t::replace) + ")})";
  }
};

}  // namespace

std::unique_ptr<Service> make_service() { return std::make_unique<OsService>(); }

}  // namespace zib::os
