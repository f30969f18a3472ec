// A stand-in for the bound TLS library: the table's read entry serves
// scripted reply bytes, its write entry records each request, and new
// connections come from the connect seam.  No network is used.
#pragma once

#include "sslsocket.h"
#include "xmlhttp.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct FakeWrite {
    std::string host; // the connection it went to
    std::string bytes;
    int connection; // that connection's number (1 for the first made)
};

struct FakeConnectCall {
    std::string host;
    uint16_t port;
    uint32_t timeoutMs;
};

struct FakeTls {
    std::vector<std::string> replies; // the reply to the n-th request
    size_t nextReply = 0;
    std::string readable; // bytes the current read entry serves
    std::vector<FakeWrite> writes;
    std::vector<FakeConnectCall> connects;
    std::set<std::string> refusedHosts; // the connect seam fails for these
    int failWrites = 0;                 // that many writes fail as a closed peer
    // With nothing readable a read would block and a wait for bytes to read
    // times out at once (the peer holds its connection open); false: such a
    // read finds the peer's close instead.
    bool readsWouldBlock = true;
    int liveConnections = 0;
    int connectionsMade = 0;
};

// Installs the fake table and seams (saving the real ones); Uninstall puts
// them back.  State() is cleared by Install.
void FakeTlsInstall();
void FakeTlsUninstall();
FakeTls &FakeState();

// A connected fake TLS record for the host and port.
SSLSocket *FakeTlsSocket(const char *host, uint16_t port);
// A zero-filled session connected to host:port through the fake.
XmlHttpSession *FakeSession(const char *host = "10.0.0.1", uint16_t port = 443);
void FakeSessionFree(XmlHttpSession *session);
