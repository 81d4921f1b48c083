#pragma once
// A self-signed certificate for 127.0.0.1, made fresh for a test (no key is kept in the tree).
#include <string>

namespace testsupport {

struct TestCertificate {
    std::string certFile;  // PEM certificate, also usable as the trusted CA file
    std::string keyFile;   // PEM private key
};

// Writes "cert.pem" and "key.pem" into `folder`.
TestCertificate MakeTestCertificate(const std::string& folder);

}  // namespace testsupport
