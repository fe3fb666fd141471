/*
 * Supplies the verify key as a string literal fixed at compile time.
 */
#include "src/update/settings.h"

#ifndef ZIB_UPDATE_VERIFY_KEY
#define ZIB_UPDATE_VERIFY_KEY ""
#endif

namespace zib::update {
const char* build_verify_key() { return ZIB_UPDATE_VERIFY_KEY; }
}  // namespace zib::update
