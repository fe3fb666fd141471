// Alone in its file: the test program's own definition takes its place at link time.
#include "src/lib/run_application.h"

namespace zib {
bool manifest_fails_for_test(int, char**) { return false; }
bool automation_allowed() { return false; }
}  // namespace zib
