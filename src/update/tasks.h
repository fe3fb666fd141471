// The update commands: they run on threads of their own and answer once (a successful install
// also ends the program).
#pragma once
#include "platform/core/app.h"
#include "platform/core/command_row.h"
#include "src/update/settings.h"

namespace zib::update {

inline constexpr ArgList kDownloadArgs{{"url", Arg::Text}};
inline constexpr ArgList kInstallArgs{{"urls", Arg::Texts}, {"signature", Arg::Text}, {"version", Arg::Text}};

Result<Answer> download_update(App& app, Args& args);
Result<Answer> install_desktop_update(App& app, Args& args);

// The same with other settings (tests: their own key and certificate authority), checking the
// call's arguments and answering it.
void download_apk_task(App& app, Invocation inv, const UpdateSettings& settings);
void install_update_task(App& app, Invocation inv, const UpdateSettings& settings);

}  // namespace zib::update
