// Alone in its file: the test program's own definition takes its place at link time.
#include "platform/services/trust.h"

namespace zib::trust {
const char* authority_file() { return nullptr; }
}  // namespace zib::trust
