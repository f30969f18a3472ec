// Test certificates made with the openssl command: a CA, a server certificate
// signed by it for the given names, one signed for another name only, and a
// self-signed one.
#ifndef QELTEST_CERTS_H
#define QELTEST_CERTS_H

#include <string>
#include <vector>

namespace qeltest {

struct TestCerts {
    std::string dir;
    std::string ca() const { return dir + "/ca.pem"; }
    std::string serverCert() const { return dir + "/server.pem"; }
    std::string serverKey() const { return dir + "/server.key"; }
    std::string otherCert() const { return dir + "/other.pem"; }
    std::string otherKey() const { return dir + "/other.key"; }
    std::string selfCert() const { return dir + "/self.pem"; }
    std::string selfKey() const { return dir + "/self.key"; }
    std::string cnOnlyCert() const { return dir + "/cnonly.pem"; }
    std::string cnOnlyKey() const { return dir + "/cnonly.key"; }
};

bool HaveOpenssl();
// Makes the set in `dir`; `serverNames` is the server certificate's
// subjectAltName ("IP:127.0.0.1,DNS:localhost" by default).  False (with the
// reason in *error) when openssl failed.
bool MakeTestCerts(const std::string &dir, TestCerts *certs, std::string *error = nullptr,
                   const std::string &serverNames = "IP:127.0.0.1,DNS:localhost");
// As MakeTestCerts, with `extraIps` added to the server certificate's
// subjectAltName and, signed by the CA, a certificate whose CN is the first
// of them and that has no subjectAltName (cnOnlyCert).
bool MakeTestCertsWithAddresses(const std::string &dir, TestCerts *certs, const std::vector<std::string> &extraIps,
                                std::string *error = nullptr);

} // namespace qeltest

#endif
