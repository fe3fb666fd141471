// The "os" service: facts about the system, written into every page before its scripts run,
// and the host name command.
#pragma once
#include <memory>
#include <string>

#include "platform/core/json.h"
#include "platform/core/service.h"

namespace zib::os {
// {type, platform, family, version, arch, exeExtension, eol}
Json facts();
std::string hostname();
std::unique_ptr<Service> make_service();
}  // namespace zib::os
