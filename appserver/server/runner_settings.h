// The job runner's options from an installation's settings: the one rule the server and the
// in-process class follow, so every runner of an installation uses the same lease and limits.
#pragma once

#include <string>

#include "appserver/runner/job_runner.h"
#include "appserver/server/settings.h"

namespace pxq::appserver {

// `log` receives what the runner could not store.
RunnerOptions RunnerOptionsOf(const ServerSettings& settings,
                              std::function<void(const std::string&)> log = {});

}  // namespace pxq::appserver
