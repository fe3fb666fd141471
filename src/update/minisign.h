// The minisign signature check of update packages (the published minisign format: Ed25519
// over the file's BLAKE2b-512 digest). The legacy form, over the file itself, is refused: its
// signatures predate the signed release comment.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/invocation.h"
#include "platform/core/result.h"

namespace zib::update {

// `signature` is the text of a ".minisig" file and `public_key` the text of a minisign public
// key file, each encoded once more in standard base64. Checks the key id, the file signature
// and the trusted comment's global signature, and answers the trusted comment; any failure is
// "signature", without a reason.
Result<std::string> verify_update_signature(const Bytes& file, std::string_view signature, std::string_view public_key);

}  // namespace zib::update
