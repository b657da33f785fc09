// The web report site of an installation, as its settings ask (appserver/server/settings.h):
// address, port, certificate, the store whose jobs and users it serves (its passwords checked by
// the store's authenticator), and the language of its own pages (the installation's display
// code page).
#pragma once

#include <functional>
#include <string>

#include "appserver/server/settings.h"
#include "appserver/web/web_report.h"

namespace pxq::appserver {

WebReportOptions WebSiteOptions(const ServerSettings& settings,
                                std::function<void(const std::string&)> log = {});

}  // namespace pxq::appserver
