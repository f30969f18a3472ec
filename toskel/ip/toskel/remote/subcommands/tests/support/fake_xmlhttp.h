// Scripted stand-in for the session operations the remote handlers call
// (xmlHttpSendCommand, xmlHttpPutFile).  Handler tests link it in place of
// the real transport and look at what was sent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct FakeCommandReply {
    int result = 0;          // session result code
    uint32_t returnCode = 0; // controller's return code
    std::string output;      // controller's output
};

struct FakePut {
    std::string path;
    std::string tag;
    std::string data; // file bytes as read when the upload was asked
};

struct FakeXmlHttp {
    std::vector<std::string> commands; // every command text sent, in order
    std::vector<FakePut> puts;         // every upload, in order
    // Answers a command; the default answers result 0, code 0, no output.
    std::function<FakeCommandReply(const std::string &command)> onCommand;
    // Answers an upload with a session result code; the default takes it (0).
    std::function<int(const FakePut &put)> onPut;
};

// The one instance the fake operations use; Reset clears it.
FakeXmlHttp &Fake();
void FakeReset();
