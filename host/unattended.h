// Unattended runs: the dialog of a report plug-in is initialised without being shown, gets a
// condition set through ApplyConditions, and the outcome is collected as one JSON object:
//
//   resultCode   the controller's ResultCode after the dialog closed (1 a job was submitted)
//   resultData   the job text the dialog returned (ResultData), or null
//   applied      ApplyConditions' answer (0 accepted, -1 refused)
//   messages     [{"id": "I;-000004;<job>", "text": "..."}], every message the dialog recorded,
//                shown or silent, as it raised it and with the text a user reads
//   job          the job this run registered (the result's job text, else the newest job the
//                run's user registered during the run), or null
//   package      the condition package of that job as the server stored it (variant_json.h)
//   jobStatus    with --wait: {"status", "runs", "messages", "outputs"} once the job is done
//                (status "D"), failed ("F") or was run by this client itself ("P", a direct
//                query), or when the wait ran out ("timeout": true); the outputs of a job the
//                server did not list are the report files named after the program and the job
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "host/conditions.h"
#include "host/installation.h"

namespace pxq::host {

struct UnattendedOptions {
  std::string plugin;
  bool wait = false;
  int waitSeconds = 120;
};

struct UnattendedResult {
  nlohmann::json json;
  int status = 0;  // 0 when a job was registered (and, with wait, finished well), else 1
};

// HostError for a plug-in that cannot be run (exit_status.h).
UnattendedResult RunUnattended(const Installation& installation, const Conditions& conditions,
                               const UnattendedOptions& options);

// A few readable lines of the outcome.
std::string TextSummary(const nlohmann::json& outcome);

}  // namespace pxq::host
