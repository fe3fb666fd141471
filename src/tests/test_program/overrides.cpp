// What makes the test program differ from the shipped one: the update key made for it on this
// machine, the certificate authority of its loopback services (both from the build,
// src/CMakeLists.txt) and a switch that makes start-up fail. These definitions take the place
// of the shipped ones at link time. Only this program lets a WebDriver session drive its view.
#include <cstring>

#include "platform/services/trust.h"
#include "src/lib/run_application.h"
#include "src/update/settings.h"

namespace zib::update {
const char* build_verify_key() { return ZIB_TEST_VERIFY_KEY; }
}  // namespace zib::update

namespace zib::trust {
const char* authority_file() { return ZIB_TEST_AUTHORITY_FILE; }
}  // namespace zib::trust

namespace zib {
bool manifest_fails_for_test(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--fail-manifest-for-test") == 0) return true;
  return false;
}
bool automation_allowed() { return true; }
}  // namespace zib
