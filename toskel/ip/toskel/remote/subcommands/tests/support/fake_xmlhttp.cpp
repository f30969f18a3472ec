// Scripted session operations for handler tests.
#include "fake_xmlhttp.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "xmlhttp.h"

FakeXmlHttp &Fake() {
    static FakeXmlHttp fake;
    return fake;
}

void FakeReset() {
    Fake() = FakeXmlHttp{};
}

extern "C" int xmlHttpSendCommand(XmlHttpSession *session, const char *command, char *output, uint32_t capacity,
                                  uint32_t *returnCode) {
    if (returnCode != nullptr) {
        *returnCode = 1;
    }
    if (output != nullptr && capacity > 0) {
        std::memset(output, 0, capacity);
    }
    if (session == nullptr || command == nullptr || output == nullptr || capacity == 0 || returnCode == nullptr) {
        return XMLHTTP_FAILURE;
    }
    // The real layer refuses empty commands and those of 2,048 characters or more.
    size_t len = std::strlen(command);
    if (len == 0 || len >= 2048) {
        return XMLHTTP_FAILURE;
    }
    Fake().commands.emplace_back(command);
    FakeCommandReply reply;
    if (Fake().onCommand) {
        reply = Fake().onCommand(command);
    }
    if (reply.result != XMLHTTP_SUCCESS) {
        return reply.result;
    }
    *returnCode = reply.returnCode;
    size_t n = reply.output.size() < capacity - 1 ? reply.output.size() : capacity - 1;
    std::memcpy(output, reply.output.data(), n);
    return XMLHTTP_SUCCESS;
}

extern "C" int xmlHttpPutFile(XmlHttpSession *session, const char *path, const char *tag) {
    if (session == nullptr || path == nullptr || tag == nullptr) {
        return XMLHTTP_FAILURE;
    }
    FakePut put;
    put.path = path;
    put.tag = tag;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return XMLHTTP_FAILURE;
    }
    put.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (put.data.empty()) {
        return XMLHTTP_FAILURE; // an empty file sends nothing and fails
    }
    Fake().puts.push_back(put);
    return Fake().onPut ? Fake().onPut(put) : XMLHTTP_SUCCESS;
}
