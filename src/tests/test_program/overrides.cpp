// What makes the test program differ from the shipped one: the update key made for it on this
// machine and the certificate authority of its loopback services. Both come from the build
// (src/CMakeLists.txt); these definitions take the place of the shipped ones at link time.
#include "platform/services/trust.h"
#include "src/update/settings.h"

namespace zib::update {
const char* build_verify_key() { return ZIB_TEST_VERIFY_KEY; }
}  // namespace zib::update

namespace zib::trust {
const char* authority_file() { return ZIB_TEST_AUTHORITY_FILE; }
}  // namespace zib::trust
