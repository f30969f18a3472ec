// Scripted stand-ins for everything the remote entry calls outside itself:
// the session operations, the legacy hand-off interface, the 17 remote
// handlers and the version lines.  Every call is written to `events` in
// order, so tests can check what happened and in which order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "xmlhttp.h"

// One scripted xmlHttpConnect: its result, and the certificate verdict it
// leaves (a state other than 0, or a text, replaces the ones before).
struct FakeConnect {
    int result = 0;
    int16_t certificateState = 0;
    const char *certificateText = nullptr;
};

struct FakeRemote {
    // --- scripted answers ---
    bool initFails = false;
    std::vector<FakeConnect> connects; // one per xmlHttpConnect call; success once they run out
    int16_t certificateState = 0;      // what sslCertificateError reads
    const char *certificateText = nullptr;
    int discoverResult = 0;
    XmlHttpEndpoint endpoint = {}; // copied out by a successful discover
    int loginResult = 0;
    int sendResult = 0;
    uint32_t sendReturnCode = 0;
    std::string sendOutput;
    std::map<std::string, int> handlerResults; // by handler name; 19 when absent

    // Legacy interface: how many more toskelxtGetInterface calls find it
    // (-1: always), the transport answer and the Execute result.
    int legacyInterfaceCalls = -1;
    uint32_t legacyAnswer = 2;
    int legacyExecuteResult = 0;

    // --- recorded ---
    std::vector<std::string> events;
    std::vector<uint32_t> legacySignatures;
    std::string loginUser;
    std::string loginPassword;
    std::string command;               // last command text sent
    std::string endpointSeenByHandler; // remoteEndpoint while a handler ran
    int handlerArgc = 0;
    std::vector<std::string> handlerArgv; // arguments of the last handler call
    XmlHttpSession *session = nullptr;    // the session the fake made
    bool sessionFreed = false;
};

FakeRemote &Fake();
// Clears the script and the records and installs a sleep hook that records
// "sleep <ms>" instead of waiting.
void FakeReset();

// The 17 handler names in the order the table must hold them.
const std::vector<std::string> &FakeHandlerNames();
