// The emulated old controller's framed face: the challenge login, one
// request frame per connection, its objects and command answers.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct ControllerState {
    std::string path;                           // state file, rewritten after each object write
    std::map<std::string, std::string> users;   // name -> password
    std::map<std::string, std::string> objects; // "G/O/I" -> value
    struct Answer {
        int status = 0;
        std::string text;
    };
    std::map<std::string, Answer> commands; // command text prefix -> answer
    std::map<std::string, std::vector<Answer>> sequences;
    long selRecords = 0; // system event log
    long qelRecords = 0; // controller log
    long traceLines = 0; // trace log
    int missingStatus = 4;
    int silentLoginFrom = 0;             // from this connection on, no challenge is sent (0: never)
    int silentFrameFrom = 0;             // from this connection on, a frame gets no reply (0: never)
    int trickleFrameFrom = 0;            // from this connection on, a reply goes out one byte a second (0: never)
    std::vector<std::string> otherLines; // kept as they were

    bool Load(const std::string &file);
    bool Save() const;
};

// Sends all `length` bytes (retrying when interrupted); false when the peer
// is gone.
bool SendAll(int fd, const unsigned char *data, size_t length);

// A whole group entry: the stored object 0 ("G/0/I"), else the group's
// objects' values in order, each ended by a CR. False when there are none.
bool GroupValues(const std::map<std::string, std::string> &objects, int group, int index, std::string *out);

// Serves one connection whose five-byte request has been read and checked.
void ServeController(int fd, int connection, ControllerState &state, FILE *journal);

// Set when the emulator is asked to stop.
extern volatile sig_atomic_t g_stop;
