/*
 * Copies the runner's identity, code page, lease, heartbeat, limits and report folder from
 * ServerSettings into RunnerOptions and attaches the log sink; jobLeaseSeconds becomes
 * leaseSeconds and leaseRenewSeconds becomes heartbeatSeconds.
 */
#include "appserver/server/runner_settings.h"

namespace pxq::appserver {

RunnerOptions RunnerOptionsOf(const ServerSettings& s,
                              std::function<void(const std::string&)> log) {
  RunnerOptions o;
  o.runnerId = s.runnerId;
  o.displayCodePage = s.displayCodePage;
  o.leaseSeconds = s.jobLeaseSeconds;
  o.heartbeatSeconds = s.leaseRenewSeconds;
  o.maxInterruptedRuns = s.maxInterruptedRuns;
  o.minPeriodSeconds = s.minPeriodSeconds;
  o.reportsRoot = s.reportsRoot;
  o.log = std::move(log);
  return o;
}

}  // namespace pxq::appserver
