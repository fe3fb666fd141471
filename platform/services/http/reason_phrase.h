// The standard reason phrase of a status, for answers that carry none (HTTP/2 never does).
#pragma once

namespace zib::http {
const char* reason_phrase(long status);  // "" for unknown statuses
}  // namespace zib::http
