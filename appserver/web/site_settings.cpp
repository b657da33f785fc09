/*
 * Turns the installation's server settings into the web site's options, and builds the store
 * factory and the authenticator that checks passwords against that same store.
 */
#include "appserver/web/site_settings.h"

#include "PXQR07S/run_args.h"
#include "appserver/service/auth.h"

namespace pxq::appserver {

WebReportOptions WebSiteOptions(const ServerSettings& s,
                                std::function<void(const std::string&)> log) {
  WebReportOptions o;
  o.host = s.webAddress;
  o.port = s.webPort;
  o.reportsRoot = s.reportsRoot;
  o.openStore = MakeStoreFactory(s.store);
  // atoi yields 0 for a code page that is not a number. CultureOfCodePage then decides which
  // culture that gives.
  o.culture = pxqr07s::CultureOfCodePage(std::atoi(s.displayCodePage.c_str()));
  o.certificateFile = s.webCertificate;
  o.privateKeyFile = s.webPrivateKey;
  // The authenticator gets its own copy of log here, and only afterwards is log moved into the
  // options. Swapping these two lines would hand the authenticator an empty logger.
  o.authenticate = MakeStoreAuthenticator(o.openStore, log);
  o.log = std::move(log);
  return o;
}

}  // namespace pxq::appserver
