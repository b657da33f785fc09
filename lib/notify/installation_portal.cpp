#include "lib/notify/installation_portal.h"

namespace pxq::notify {
namespace {

constexpr const char* kSwitch = "StartupPortal";
constexpr const char* kAddress = "Portal WS";

std::string Setting(appserver::Store& store, const char* name) {
  const appserver::Rows rows =
      store.Query("SELECT MA003 FROM NTQINTMA WHERE MA001 = ?", {Variant(std::string(name))});
  // A missing setting reads as an empty text; Stop later writes that empty text back instead of
  // removing the row.
  return rows.empty() ? std::string() : appserver::Text(rows[0][0]);
}

void SetSetting(appserver::Store& store, const char* name, const std::string& value) {
  // ON CONFLICT (MA001) needs a unique constraint on MA001 in order to update rather than insert.
  store.Execute(
      "INSERT INTO NTQINTMA (MA001, MA003) VALUES (?, ?) "
      "ON CONFLICT (MA001) DO UPDATE SET MA003 = excluded.MA003",
      {Variant(std::string(name)), Variant(value)});
}

}  // namespace

std::vector<PortalUser> InstallationUsers(appserver::Store& store) {
  std::vector<PortalUser> users;
  for (const appserver::Row& row :
       store.Query("SELECT USER_ID, USER_NAME FROM USERS ORDER BY USER_ID")) {
    users.push_back({appserver::Text(row[0]), appserver::Text(row[1])});
  }
  return users;
}

InstallationPortal::InstallationPortal(appserver::StoreFactory openStore,
                                       InstallationPortalOptions options)
    : openStore_(std::move(openStore)),
      standIn_({.host = options.host,
                .port = options.port,
                .users = [open = openStore_](const PortalQuery&) {
                  // The request's own thread takes its own connection.
                  return InstallationUsers(*open());
                }}) {}

InstallationPortal::~InstallationPortal() { Stop(); }

bool InstallationPortal::Start() {
  if (running_) return true;
  if (!standIn_.Start()) return false;
  try {
    auto store = openStore_();
    appserver::InTransaction(*store, [&] {
      previousSwitch_ = Setting(*store, kSwitch);
      previousAddress_ = Setting(*store, kAddress);
      SetSetting(*store, kSwitch, "Y");
      SetSetting(*store, kAddress, standIn_.Url());
    });
  } catch (...) {
    // Stops serving again so that a failed settings write leaves nothing running, then passes the
    // error on.
    standIn_.Stop();
    throw;
  }
  running_ = true;
  return true;
}

std::string InstallationPortal::Stop() {
  if (!running_) return std::string();
  // running_ is cleared before anything can throw, so the destructor's call does not try a second
  // restore.
  running_ = false;
  standIn_.Stop();
  try {
    auto store = openStore_();
    appserver::InTransaction(*store, [&] {
      SetSetting(*store, kSwitch, previousSwitch_);
      SetSetting(*store, kAddress, previousAddress_);
    });
  } catch (const std::exception& e) {
    // Errors are returned, not thrown, because Stop also runs from the destructor.
    return e.what();
  }
  return std::string();
}

std::string InstallationPortal::Url() const { return standIn_.Url(); }

}  // namespace pxq::notify
