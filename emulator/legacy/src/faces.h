// The emulated old controller's HTTPS face (XML commands, login, logout and
// file packets) and its local-service face (the 12-byte message header,
// framed requests, TFTP in frames). Each keeps its own codecs.
#pragma once

#include <map>
#include <string>
#include <vector>

// What both faces serve: accounts, objects, command answers and files.
struct FaceState {
    std::map<std::string, std::string> users;   // name -> password
    std::map<std::string, std::string> objects; // "G/O/I" -> value
    struct Answer {
        unsigned rc = 0;
        std::string text;
        bool noOutput = false; // the XML answer carries no CMDOUTPUT
    };
    std::map<std::string, Answer> commands;               // command prefix -> answer
    std::map<std::string, std::vector<Answer>> sequences; // command prefix -> answers in turn
    std::string filesDir;                                 // stored and served files, one per controller name
    std::map<std::string, std::string> switches;          // fault switches and their values

    bool Has(const std::string &name) const { return switches.count(name) != 0; }
    std::string Value(const std::string &name) const {
        auto it = switches.find(name);
        return it == switches.end() ? std::string() : it->second;
    }
    // The answer of a command text: a chosen answer (the longest prefix),
    // else getoid and setoid on the objects.
    Answer Run(const std::string &command);
    // An object's value; object 0 is the whole group, its objects' values in
    // order, each ended by a CR. False when the state has none.
    bool ObjectValue(int group, int object, int index, std::string *value) const;
    // Takes the accounts, objects and answers of the framed face's state file.
    bool LoadState(const std::string &file);
};

// The port a listening TCP socket is bound to (0 when it cannot be told).
unsigned BoundPort(int listener);

// The command line of the faces: 0 when served until SIGTERM, else the exit
// status. Used when the line holds --https or --service.
int FacesMain(int argc, char **argv);

// The HTTPS face on the listener (and the probe on probeFd); returns when
// the stop flag is set. The listener is bound to its port by number, so that
// it keeps the port while the down fault has it stop listening.
void ServeHttps(int listener, int probeFd, const std::string &cert, const std::string &key, FaceState &state,
                FILE *journal, volatile int *stop);

// The local-service face on a Unix listener.
void ServeService(int listener, FaceState &state, FILE *journal, volatile int *stop);
