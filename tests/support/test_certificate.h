// Certificates made at test time (by the openssl program) for loopback TLS servers.
#pragma once

#include <filesystem>
#include <string>

namespace pulley::testing {

struct TestCertificate {
    /// PEM files: the certificate (also a trust anchor: it is self-signed) and its private key.
    std::filesystem::path certificate;
    std::filesystem::path key;
};

/// A self-signed certificate for `subjectAltName` ("IP:127.0.0.1", "DNS:example.com"), valid
/// for a day, written to `<folder>/<name>.pem` and `<folder>/<name>.key`. Throws
/// std::runtime_error when openssl fails.
TestCertificate MakeSelfSignedCertificate(const std::filesystem::path& folder,
                                          const std::string& name,
                                          const std::string& subjectAltName);

} // namespace pulley::testing
