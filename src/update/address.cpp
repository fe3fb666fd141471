/*
 * Judges an address by its two ends alone; nothing between them is parsed.
 */
#include "src/update/address.h"

namespace zib::update {

bool qualifies(std::string_view address, std::string_view suffix) {
  constexpr std::string_view scheme = "https://";
  // The size test comes first: on a shorter address the suffix offset would wrap and substr would
  // throw.
  return address.size() >= scheme.size() + suffix.size() && address.substr(0, scheme.size()) == scheme &&
         address.substr(address.size() - suffix.size()) == suffix;
}

}  // namespace zib::update
