// The whole life of the native process after main(): assemble, build the window, run the loop.
#pragma once
#include <memory>
#include <vector>

#include "manifest/app_context.h"
#include "platform/core/app.h"

namespace zib {

void register_services(AppBuilder& builder);

// Registers the player state, the services in their order, the command handler and the
// window hook. Separate from the loop so tests can build the same application in-process.
std::unique_ptr<App> assemble_application(AppBuilder& builder, const manifest::AppContext& context);

// Runs `build_app_context` on the embedded asset table, on a thread with an 8 MiB stack, and
// waits for it. Ends the process with code 101 when the thread cannot start or fails.
// `fail_for_test` makes the build throw, nothing else.
manifest::AppContext build_context_on_manifest_thread(bool fail_for_test = false);

// Whether the manifest thread is to fail, so tests can watch start-up end with code 101.
// Never in the shipped program; the test program's own definition takes this one's place at
// link time (src/tests/test_program/).
bool manifest_fails_for_test(int argc, char** argv);

// Whether "--automation" (a WebDriver session drives the web view) is honoured: by the test
// program only, through the same link-time replacement. The shipped program drops the switch.
bool automation_allowed();

// `argv` without the switches this build does not honour; the strings stay argv's own.
std::vector<char*> honoured_arguments(int argc, char** argv, bool automation);

[[noreturn]] void run_application(int argc, char** argv);

}  // namespace zib
