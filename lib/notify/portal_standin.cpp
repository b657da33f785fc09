/*
 * Runs an HTTP server on a thread of its own that answers POST /portal with PortalStandInAnswer
 * and records each request's PortalQuery under a mutex for Queries. PortalStandInAnswer accepts a
 * bare Request document or an envelope whose operation and request elements are found by local
 * name, and answers either with Status code "0" and one Record per user or with a code "-1"
 * failure. Start must succeed before Url holds a real port; Stop, also run by the destructor,
 * stops the server and joins the thread.
 */
#include "lib/notify/portal_standin.h"

#include <httplib.h>

#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

#include "lib/util/strings.h"
#include "lib/xml/xml.h"

namespace pxq::notify {
namespace {

std::string Failure(std::string_view description) {
  // The description is escaped so quotes or angle brackets in an exception text keep the answer
  // well-formed XML.
  return R"(<?xml version="1.0" encoding="UTF-8"?><Response><Status code="-1" Description=")" +
         util::MarkupEscaped(description) + R"("/></Response>)";
}

// The text of the first element named `name` (any namespace) below `from`.
std::string ElementText(const xml::Node& from, const char* name) {
  // local-name() matches the element whatever namespace prefix it has.
  return from.SelectSingleNode(std::string("//*[local-name()='") + name + "']").Text();
}

}  // namespace

std::string PortalStandInAnswer(
    const std::string& body,
    const std::function<std::vector<PortalUser>(const PortalQuery&)>& users,
    PortalQuery* received) {
  PortalQuery query;
  xml::Document envelope;
  envelope.LoadText(body);
  std::string request = body;
  // A root not named Request marks an envelope; a body that does not parse has no root, is tried
  // as a bare request and fails below.
  if (envelope.Root() && envelope.Root().Name() != "Request") {
    query.Operation = ElementText(envelope.AsNode(), "operation");
    request = ElementText(envelope.AsNode(), "request");
  } else {
    // A bare request is taken as asking for the user list.
    query.Operation = std::string(kPortalOperation);
  }
  xml::Document doc;
  if (!doc.LoadText(request) || doc.Root().Name() != "Request") {
    return Failure("The request is not a portal request.");
  }
  const xml::Node top = doc.AsNode();
  query.User = xml::GetAttributeText(top.SelectSingleNode("//Authentication"), "user");
  query.Company = xml::GetAttributeText(top.SelectSingleNode("//Organization"), "name");
  query.Language = xml::GetAttributeText(top.SelectSingleNode("//Locale"), "language");
  // The query is handed back before the operation check, so an unknown operation is recorded too.
  if (received) *received = query;
  if (query.Operation != kPortalOperation) {
    return Failure("Unknown operation " + query.Operation + ".");
  }
  std::vector<PortalUser> list;
  try {
    // Without a provider the list stays empty and the answer is still a success.
    if (users) list = users(query);
  } catch (const std::exception& e) {
    return Failure(e.what());
  }
  std::string answer =
      R"(<?xml version="1.0" encoding="UTF-8"?><Response><Status code="0" Description=""/>)";
  for (const PortalUser& u : list) {
    answer += R"(<Record><Field name="Id" value=")" + util::MarkupEscaped(u.Code) +
              R"("/><Field name="Name" value=")" + util::MarkupEscaped(u.Name) + R"("/></Record>)";
  }
  answer += "</Response>";
  return answer;
}

struct PortalStandIn::Impl {
  PortalStandInOptions options;
  httplib::Server server;
  std::thread thread;
  int port = -1;
  mutable std::mutex mutex;
  std::vector<PortalQuery> queries;
};

PortalStandIn::PortalStandIn(PortalStandInOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  // The handler runs on the server thread and reads impl_ through the captured this; every request
  // is recorded, failures included.
  impl_->server.Post("/portal", [this](const httplib::Request& req, httplib::Response& res) {
    PortalQuery query;
    const std::string answer = PortalStandInAnswer(req.body, impl_->options.users, &query);
    {
      std::lock_guard lock(impl_->mutex);
      impl_->queries.push_back(query);
    }
    res.set_content(answer, "text/xml; charset=utf-8");
  });
}

PortalStandIn::~PortalStandIn() { Stop(); }

bool PortalStandIn::Start() {
  Impl& i = *impl_;
  // A running server returns true without binding again.
  if (i.thread.joinable()) return true;
  // Port 0 takes whatever port bind_to_any_port picks; otherwise the configured port, or -1 when
  // binding fails, and a result of 0 or less ends Start with false.
  i.port = i.options.port == 0
               ? i.server.bind_to_any_port(i.options.host)
               : (i.server.bind_to_port(i.options.host, i.options.port) ? i.options.port : -1);
  if (i.port <= 0) return false;
  i.thread = std::thread([&i] { i.server.listen_after_bind(); });
  // Waits until the server is listening, so a request sent right after Start is served.
  while (!i.server.is_running() && i.thread.joinable()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void PortalStandIn::Stop() {
  // Without a running thread, never started or already joined, Stop does nothing, so the
  // destructor's call after an explicit Stop is harmless.
  if (!impl_->thread.joinable()) return;
  impl_->server.stop();
  impl_->thread.join();
}

int PortalStandIn::Port() const { return impl_->port; }

std::string PortalStandIn::Url() const {
  // Before a successful Start the port is -1 and so is the one in this address.
  return "http://" + impl_->options.host + ":" + std::to_string(impl_->port) + "/portal";
}

std::vector<PortalQuery> PortalStandIn::Queries() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->queries;
}

}  // namespace pxq::notify
