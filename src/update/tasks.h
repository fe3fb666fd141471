// The update commands' tasks: they run on the asynchronous runtime, read their own arguments
// and answer through the invocation exactly once (a successful install also ends the program).
#pragma once
#include "platform/core/app.h"
#include "src/update/settings.h"

namespace zib::update {
void download_apk_task(App& app, Invocation inv);
void install_update_task(App& app, Invocation inv);

// The same with other settings (tests: their own key and certificate authority).
void download_apk_task(App& app, Invocation inv, const UpdateSettings& settings);
void install_update_task(App& app, Invocation inv, const UpdateSettings& settings);
}  // namespace zib::update
