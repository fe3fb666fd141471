// The two update flows behind the commands: install a signed package and end the program, or
// download an Android package.
#pragma once
#include <string>
#include <vector>

#include "platform/core/app.h"
#include "platform/core/result.h"
#include "src/update/settings.h"

namespace zib::update {

// The arguments the installer is started with.
inline const std::vector<std::string> kInstallerArgs{"/P", "/UPDATE", "/R"};

// Downloads the first address that qualifies and succeeds, checks its signature and that the
// signed comment names `version` (the one offered to the page), newer than the running one,
// starts it and asks the application to exit with code 0. Every failure removes the file. One
// install runs at a time; a second waits for the first, so two never write the same file.
Status install_update(App& app, const std::vector<std::string>& urls, const std::string& signature,
                      const std::string& version, const UpdateSettings& settings);

// Downloads an ".apk" address into the updates folder; answers the file's path (a failed
// download leaves none). Not verified here: the Android side checks the package itself.
Result<std::string> download_apk(App& app, const std::string& url, const UpdateSettings& settings);

}  // namespace zib::update
