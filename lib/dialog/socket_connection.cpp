/*
 * TSocketConnection holds the application server object that a process-wide transport function
 * supplies. Open asks the transport once and records an opened socket. Close drops the object and
 * records a closed socket only if one was open. The fetch calls require a connection and forward
 * to the server object, and AttachDataSet routes a data set's requests through FetchProvider.
 */
#include "lib/dialog/socket_connection.h"

#include "platform/vcl/dataset.h"

namespace pxq::dialog {

namespace {
// A function-local static, created on first use and shared by every connection in the process.
TSocketTransport& Transport() {
  static TSocketTransport transport;
  return transport;
}
}  // namespace

void SetSocketTransport(TSocketTransport transport) { Transport() = std::move(transport); }

PXQ_REGISTER_CLASS(TSocketConnection, vcl::TComponent)
void TSocketConnection::DefineClass(vcl::TClassBuilder<TSocketConnection>& c) {
  c.Str("Address", &TSocketConnection::Address, &TSocketConnection::SetAddress);
  c.Int("Port", &TSocketConnection::Port, &TSocketConnection::SetPort);
  c.Str("ServerName", &TSocketConnection::ServerName, &TSocketConnection::SetServerName);
  c.Str("ObjectBroker", &TSocketConnection::ObjectBroker, &TSocketConnection::SetObjectBroker);
}

TSocketConnection::TSocketConnection(vcl::TComponent* owner) : vcl::TComponent(owner) {}

// Closing here keeps the opened and closed socket counts balanced for connections that are still
// open.
TSocketConnection::~TSocketConnection() { Close(); }

void TSocketConnection::Open() {
  // A second Open keeps the current server and does not ask the transport again.
  if (connected_) return;
  const std::string where = address_ + ":" + std::to_string(port_);
  if (!Transport())
    throw EConnectionError("Application server " + where +
                           " not connected: no socket transport is available");
  AutoRef server = Transport()(address_, port_, serverName_);
  if (!server)
    throw EConnectionError("Application server " + where + " not connected: no server object");
  // State changes only after the transport has returned an object; either throw leaves the
  // connection closed.
  socketOpen_ = true;
  ++socketsOpened_;
  appServer_ = Variant(std::move(server));
  connected_ = true;
}

void TSocketConnection::Close() {
  appServer_ = Variant();
  connected_ = false;
  // Only a socket opened by Open is counted; a server handed in through SetAppServer never is.
  if (socketOpen_) {
    socketOpen_ = false;
    ++socketsClosed_;
  }
}

void TSocketConnection::SetAppServer(const Variant& server) {
  // The previous server is released first. Only an object counts as connected, so an empty Variant
  // leaves the connection closed.
  Close();
  appServer_ = server;
  connected_ = server.IsObject();
}

void TSocketConnection::CheckConnected() const {
  if (!connected_)
    throw EConnectionError("Application server " + address_ + ":" + std::to_string(port_) +
                           " not connected");
}

Variant TSocketConnection::FetchProvider(const std::string& providerName) const {
  CheckConnected();
  return Call(appServer_, kGetRecordsMethod, {Variant(providerName)});
}

Variant TSocketConnection::FetchProvider(const std::string& providerName, int count) const {
  CheckConnected();
  return Call(appServer_, kGetRecordsMethod, {Variant(providerName), Variant(count)});
}

Variant TSocketConnection::FetchBlobs(const std::string& providerName, const Variant& key) const {
  CheckConnected();
  return Call(appServer_, kFetchBlobsMethod, {Variant(providerName), key});
}

void TSocketConnection::AttachDataSet(vcl::TClientDataSet& dataSet,
                                      const std::string& providerName) {
  dataSet.SetProviderName(providerName);
  // The lambda captures this, so the connection must outlive any fetch the data set makes.
  dataSet.SetRemoteServer([this](const std::string& name) { return FetchProvider(name); });
}

}  // namespace pxq::dialog
