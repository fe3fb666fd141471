// The certificate authority file TLS peers are checked against in place of the system's.
// The shipped program has none and uses the system's; only the test program, built with the
// tests, defines another one for its loopback services (src/tests/test_program/).
#pragma once

namespace zib::trust {
// Null: the system's authorities.
const char* authority_file();
}  // namespace zib::trust
