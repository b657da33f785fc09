// Throwaway TLS files for tests: a certificate authority and a server certificate it signed for
// "localhost" and 127.0.0.1, made with the openssl program in a folder of the test's.
#pragma once

#include <filesystem>

namespace pxq::appserver::testing {

struct TestCertificates {
  std::filesystem::path authority;    // the authority's certificate (the client's CaFile)
  std::filesystem::path certificate;  // the server's certificate
  std::filesystem::path key;          // its private key
  std::filesystem::path stranger;     // a self-signed certificate of another authority
};

// Writes the files into `dir`; std::runtime_error when openssl fails.
TestCertificates MakeTestCertificates(const std::filesystem::path& dir);

}  // namespace pxq::appserver::testing
