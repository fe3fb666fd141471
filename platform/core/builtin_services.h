// The shell's own services: events, resources, application facts and window control.
#pragma once
#include <memory>

#include "platform/core/service.h"

namespace zib {
std::unique_ptr<Service> make_event_service();
std::unique_ptr<Service> make_resources_service();
std::unique_ptr<Service> make_app_service();
std::unique_ptr<Service> make_window_service();
}  // namespace zib
