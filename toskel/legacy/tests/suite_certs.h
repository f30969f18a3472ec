// The test certificates of one suite of the TLS tests: made once, when the
// suite starts, in a folder of the suite's own that goes when it ends. The
// server certificate names the address; the CN-only one has it as its CN.
#pragma once

#include <memory>
#include <string>

#include "qeltest/certs.h"
#include "qeltest/files.h"

namespace legacytest {

struct SuiteCerts {
    void Make(const std::string &prefix, const std::string &address) {
        dir = std::make_unique<qeltest::TempDir>(prefix);
        ready = qeltest::MakeTestCertsWithAddresses(dir->Path(), &certs, {address}, &error);
    }
    void Drop() { dir.reset(); }

    std::unique_ptr<qeltest::TempDir> dir;
    qeltest::TestCerts certs;
    bool ready = false;
    std::string error;
};

} // namespace legacytest
