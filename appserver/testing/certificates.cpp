/*
 * Builds throwaway TLS files with the openssl command-line program: a self-signed authority, a key
 * and signing request for localhost, a server certificate that authority signs with the names in
 * server.ext, and an unrelated self-signed certificate. Later steps need the earlier files, and
 * any failing command throws and stops the rest.
 */
#include "appserver/testing/certificates.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "testing/testing.h"

namespace pxq::appserver::testing {

namespace {
void Openssl(const std::string& arguments) {
  const std::string command = "openssl " + arguments + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}
}  // namespace

TestCertificates MakeTestCertificates(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const auto p = [&](const char* name) { return (dir / name).string(); };
  // -nodes writes the keys unencrypted, so tests load them without a passphrase; every key is a
  // P-256 elliptic-curve key.
  const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
  Openssl("req -x509 " + ec + "-keyout " + p("ca.key") + " -out " + p("ca.pem") +
          " -days 2 -subj /CN=Test-Authority");
  Openssl("req " + ec + "-keyout " + p("server.key") + " -out " + p("server.csr") +
          " -subj /CN=localhost");
  pxq::testing::WriteFile(dir / "server.ext", "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
  Openssl("x509 -req -in " + p("server.csr") + " -CA " + p("ca.pem") + " -CAkey " + p("ca.key") +
          " -CAcreateserial -days 2 -extfile " + p("server.ext") + " -out " + p("server.pem"));
  Openssl("req -x509 " + ec + "-keyout " + p("other.key") + " -out " + p("other.pem") +
          " -days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1");
  return {dir / "ca.pem", dir / "server.pem", dir / "server.key", dir / "other.pem"};
}

}  // namespace pxq::appserver::testing
