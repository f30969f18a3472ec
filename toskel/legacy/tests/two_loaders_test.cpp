// The legacy engine's TLS loader and the remote transport's live in one
// program: each keeps its own library handle and table, so either may be
// unloaded while the other goes on working, in either order.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <string>

#include "../../ip/toskel/remote/transport/linux/include/sslsocket.h"
#include "qeltest/emulator.h"
#include "qeltest/process.h"
#include "sslsocket.h"

namespace {

// A client context made and freed through the legacy table.
bool LegacyWorks() {
    if (qellegacy::pSSL == nullptr) {
        return false;
    }
    ssl_ctx_st *context = qellegacy::pSSL->SSL_CTX_new(qellegacy::pSSL->SSLv23_client_method());
    if (context == nullptr) {
        return false;
    }
    qellegacy::pSSL->SSL_CTX_free(context);
    return true;
}

// The same through the remote transport's table.
bool RemoteWorks() {
    if (pSsl == nullptr) {
        return false;
    }
    SSL_CTX *context = pSsl->SSL_CTX_new(pSsl->SSLv23_client_method());
    if (context == nullptr) {
        return false;
    }
    pSsl->SSL_CTX_free(context);
    return true;
}

TEST(TwoLoaders, EachWorksWhileTheOtherIsUnloaded) {
    for (bool legacyFirst : {true, false}) {
        if (legacyFirst) {
            ASSERT_EQ(qellegacy::LoadSSLLibrary(), 1);
            ASSERT_EQ(LoadSSLLibrary(), 1);
        } else {
            ASSERT_EQ(LoadSSLLibrary(), 1);
            ASSERT_EQ(qellegacy::LoadSSLLibrary(), 1);
        }
        EXPECT_NE(qellegacy::pSSLLib, nullptr);
        EXPECT_NE(pSslLib, nullptr);
        EXPECT_NE(static_cast<void *>(qellegacy::pSSL), static_cast<void *>(pSsl));

        qellegacy::UnloadSSLLibrary();
        EXPECT_EQ(qellegacy::pSSL, nullptr);
        EXPECT_TRUE(RemoteWorks()) << legacyFirst;
        ASSERT_EQ(qellegacy::LoadSSLLibrary(), 1);
        UnloadSSLLibrary();
        EXPECT_EQ(pSsl, nullptr);
        EXPECT_TRUE(LegacyWorks()) << legacyFirst;
        qellegacy::UnloadSSLLibrary();
    }
}

TEST(TwoLoaders, ToskelKeepsTheLegacyNamesInTheirNamespace) {
    const std::string toskel = qeltest::BinPath("toskel");
    ASSERT_EQ(access(toskel.c_str(), X_OK), 0) << toskel << " is not built";
    if (access("/usr/bin/nm", X_OK) != 0) {
        GTEST_SKIP() << "nm is not installed";
    }
    qeltest::RunResult r = qeltest::RunProgram({"/usr/bin/nm", "-C", toskel}, {"PATH=/usr/bin:/bin"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(" qellegacy::LoadSSLLibrary()"), std::string::npos);
    EXPECT_NE(r.out.find(" qellegacy::UnloadSSLLibrary()"), std::string::npos);
    EXPECT_NE(r.out.find(" qellegacy::sslSocket"), std::string::npos);
    // The remote transport's C names beside them.
    EXPECT_NE(r.out.find(" T LoadSSLLibrary\n"), std::string::npos);
}

} // namespace
