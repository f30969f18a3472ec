// Command line of the HTTPS and local-service faces of the emulated old
// controller, and the command answers they share.
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "controller.h"
#include "faces.h"

namespace {

// The stop flag of whichever face is running: the signal handler sets it, and FacesMain passes its
// address to ServeHttps or ServeService, which return once it is set. It is volatile so that their
// loops read it afresh instead of keeping a cached value.
volatile int g_facesStop = 0;

// Does nothing but set the flag, as a signal handler may interrupt the program anywhere. Closing
// sockets and the journal is left to FacesMain after the serving call has returned.
void OnFacesSignal(int) {
    g_facesStop = 1;
}

void FacesUsage() {
    std::fprintf(stderr, "usage: legacy-emulator [--https 127.x.y.z:PORT --cert FILE --key FILE [--port-file FILE]\n"
                         "       [--probe-port PORT]]\n"
                         "       [--service PATH [--service-status N]] [--journal FILE] [--files DIR] [--state FILE]\n"
                         "       [--user NAME:PASSWORD]... [--object G/O/I=VALUE]... [--command PREFIX=RC:TEXT]...\n"
                         "       [--command-nooutput PREFIX=RC]... [--fault NAME[=VALUE]]...\n");
}

// The number after a switch such as "-G" (joined, "-G4", or apart, "-G 4").
bool Number(const std::vector<std::string> &words, const std::string &flag, int *value) {
    // The first match in word order wins. A flag that is the last word has no value and counts as
    // absent. On false, *value is untouched, so a caller's preset stays as the default; text that
    // is no number gives 0 through atoi.
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == flag && i + 1 < words.size()) {
            *value = std::atoi(words[i + 1].c_str());
            return true;
        }
        if (words[i].size() > flag.size() && words[i].compare(0, flag.size(), flag) == 0) {
            *value = std::atoi(words[i].c_str() + flag.size());
            return true;
        }
    }
    return false;
}

// Splits at blanks only, with a run of blanks counting as one, and stops at eight words. Anything
// later is dropped, so Run finds -G, -O and -i only among the first eight. Quotes mean nothing
// here, which is why a setoid value is taken from the whole command by QuotedValue.
std::vector<std::string> Words(const std::string &text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
            if (words.size() >= 8) {
                break;
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// The value between the first pair of double quotes, \" and \\ unescaped.
bool QuotedValue(const std::string &text, std::string *value) {
    size_t open = text.find('"');
    if (open == std::string::npos) {
        return false;
    }
    // From here on *value is overwritten, even when the closing quote turns out to be missing and
    // the result is false. A backslash takes the next character as it stands, so "a\"b" gives a"b.
    value->clear();
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            *value += text[++i];
        } else if (text[i] == '"') {
            return true;
        } else {
            *value += text[i];
        }
    }
    return false;
}

bool ParseAddress(const std::string &text, struct sockaddr_in *sin) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    char *end = nullptr;
    unsigned long port = std::strtoul(text.c_str() + colon + 1, &end, 10);
    *sin = {};
    sin->sin_family = AF_INET;
    if (end == nullptr || *end != '\0' || port > 65535 ||
        inet_pton(AF_INET, text.substr(0, colon).c_str(), &sin->sin_addr) != 1 ||
        (ntohl(sin->sin_addr.s_addr) >> 24) != 127) {
        return false;
    }
    sin->sin_port = htons(static_cast<uint16_t>(port));
    return true;
}

// A socket bound with SO_REUSEADDR to the address, not listening; -1 on failure.
int BindTcp(const struct sockaddr_in &sin) {
    // SO_REUSEADDR must be set before bind, here and in ListenTcp alike: Linux lets two sockets
    // share an address and port only if both have it and neither is listening at the time of the
    // bind. Listening on this socket would make the later bind to the same port fail.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0 ||
        bind(fd, reinterpret_cast<const struct sockaddr *>(&sin), sizeof(sin)) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    return fd;
}

// Binds as BindTcp does and then listens, so it can join a port that a BindTcp socket already
// holds. A failure at any step closes the socket and gives -1.
int ListenTcp(const struct sockaddr_in &sin) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0 ||
        bind(fd, reinterpret_cast<const struct sockaddr *>(&sin), sizeof(sin)) != 0 || listen(fd, 8) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    return fd;
}

} // namespace

// Needed after a bind to port 0, when only the kernel knows the number it picked. A bound TCP
// socket has a nonzero port, so 0 can serve as the failure value.
unsigned BoundPort(int listener) {
    struct sockaddr_in bound = {};
    socklen_t length = sizeof(bound);
    if (getsockname(listener, reinterpret_cast<struct sockaddr *>(&bound), &length) != 0) {
        return 0;
    }
    return ntohs(bound.sin_port);
}

bool FaceState::ObjectValue(int group, int object, int index, std::string *value) const {
    if (object == 0) {
        return GroupValues(objects, group, index, value);
    }
    // The key has the form used for the objects map everywhere, without padding: group 1, object
    // 2, index 0 is "1/2/0". *value is left alone when the key is not found.
    auto it = objects.find(std::to_string(group) + "/" + std::to_string(object) + "/" + std::to_string(index));
    if (it == objects.end()) {
        return false;
    }
    *value = it->second;
    return true;
}

bool FaceState::LoadState(const std::string &file) {
    // The file is read into a separate state first, so a failed load leaves this one unchanged. On
    // success the entries are merged in: users, objects and commands replace those of the same
    // name, while others stay.
    ControllerState framed;
    if (!framed.Load(file)) {
        return false;
    }
    for (const auto &user : framed.users) {
        users[user.first] = user.second;
    }
    for (const auto &object : framed.objects) {
        objects[object.first] = object.second;
    }
    for (const auto &command : framed.commands) {
        commands[command.first] = Answer{static_cast<unsigned>(command.second.status), command.second.text, false};
    }
    for (const auto &sequence : framed.sequences) {
        for (const auto &answer : sequence.second) {
            // Sequences are appended to, not replaced, so loading a second file with the same
            // prefix lengthens the run of answers.
            sequences[sequence.first].push_back(Answer{static_cast<unsigned>(answer.status), answer.text, false});
        }
    }
    return true;
}

FaceState::Answer FaceState::Run(const std::string &command) {
    std::vector<std::string> words = Words(command);
    Answer answer;
    // A chosen answer comes first, the longest prefix winning; answers in
    // turn are taken one by one, the last one staying.
    size_t best = 0;
    // Points into the sequences map, so that the chosen list itself can be shortened below. It
    // stays valid because nothing adds or removes map entries in between.
    std::vector<Answer> *turn = nullptr;
    for (auto &entry : sequences) {
        // Starting from 0 and asking for a strictly longer prefix means an empty prefix never
        // matches. The match is on plain text, not on words: the prefix "getoid -G 1" also takes
        // "getoid -G 12".
        if (!entry.second.empty() && command.compare(0, entry.first.size(), entry.first) == 0 &&
            entry.first.size() > best) {
            best = entry.first.size();
            turn = &entry.second;
        }
    }
    for (const auto &entry : commands) {
        // Compared against the best sequence too, so a command wins only when its prefix is
        // longer; at equal length the sequence keeps its place. Clearing turn drops the sequence
        // that lost.
        if (command.compare(0, entry.first.size(), entry.first) == 0 && entry.first.size() > best) {
            best = entry.first.size();
            answer = entry.second;
            turn = nullptr;
        }
    }
    if (turn != nullptr) {
        answer = turn->front();
        // With answers A and B, the first call gives A and removes it, and later calls give B,
        // since the last answer is never erased.
        if (turn->size() > 1) {
            turn->erase(turn->begin());
        }
        return answer;
    }
    // A nonzero best without a turn means a fixed answer was chosen. Returning before the getoid
    // and setoid handling lets such an answer override the stored objects.
    if (best > 0) {
        return answer;
    }
    if (!words.empty() && (words[0] == "getoid" || words[0] == "setoid")) {
        int group = 0, object = 0, index = 0;
        // Group and object are required, but the index is optional: the result of Number for -i is
        // ignored below and index keeps its 0.
        if (!Number(words, "-G", &group) || !Number(words, "-O", &object)) {
            return Answer{3, "TOO FEW ARGUMENTS\r\n"};
        }
        Number(words, "-i", &index);
        const std::string key = std::to_string(group) + "/" + std::to_string(object) + "/" + std::to_string(index);
        if (words[0] == "setoid") {
            std::string value;
            if (!QuotedValue(command, &value)) {
                return Answer{12, "INVALID ARGUMENT\r\n"};
            }
            // Changes the objects in memory only; the state file is not written here. Setting
            // object 0 stores "G/0/I", which a later getoid of the whole group then returns in
            // place of the joined values.
            objects[key] = value;
            return Answer{0, ""};
        }
        std::string value;
        // With "1/2/0" holding 5, "getoid -G 1 -O 2" answers "Group 1 Object 2 Index 0 Value: 5"
        // and a CR LF.
        if (!ObjectValue(group, object, index, &value)) {
            return Answer{4, "UNKNOWN PARAMETER\r\n"};
        }
        // The value after the seventh blank.
        return Answer{0, "Group " + std::to_string(group) + " Object " + std::to_string(object) + " Index " +
                             std::to_string(index) + " Value: " + value + "\r\n"};
    }
    return Answer{1, "UNKNOWN COMMAND\r\n"};
}

int FacesMain(int argc, char **argv) {
    FaceState state;
    std::string https, cert, key, portFile, servicePath, journalPath;
    // The probe's port beside the HTTPS face: the protocol's, or a free one for 0.
    unsigned long probePort = 5869;
    // Options take effect in the order given, so a --user, --object or --command after --state
    // overrides the loaded entry, and one before it is overridden. Each option needs a value; one
    // at the end of the line without it falls through to the usage text. Exit status 2 stands for
    // a wrong command line, 1 for a failure while setting up.
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        std::string value = i + 1 < argc ? argv[i + 1] : "";
        bool takes = i + 1 < argc;
        if (takes && word == "--https") {
            https = value;
        } else if (takes && word == "--cert") {
            cert = value;
        } else if (takes && word == "--key") {
            key = value;
        } else if (takes && word == "--port-file") {
            portFile = value;
        } else if (takes && word == "--probe-port") {
            char *end = nullptr;
            probePort = std::strtoul(value.c_str(), &end, 10);
            // The empty value needs its own test, because strtoul reads it as 0 and leaves end at
            // the terminator, just as for a valid "0".
            if (value.empty() || *end != '\0' || probePort > 65535) {
                FacesUsage();
                return 2;
            }
        } else if (takes && word == "--service") {
            servicePath = value;
        } else if (takes && word == "--service-status") {
            // Kept as text among the fault switches, so "--fault service-status=N" sets the same
            // entry.
            state.switches["service-status"] = value;
        } else if (takes && word == "--journal") {
            journalPath = value;
        } else if (takes && word == "--state") {
            if (!state.LoadState(value)) {
                std::fprintf(stderr, "legacy-emulator: cannot read %s\n", value.c_str());
                return 1;
            }
        } else if (takes && word == "--files") {
            state.filesDir = value;
        } else if (takes && word == "--user" && value.find(':') != std::string::npos) {
            // Splits at the first colon, so a password may contain colons but a name can't:
            // "a:b:c" is user a with password "b:c".
            state.users[value.substr(0, value.find(':'))] = value.substr(value.find(':') + 1);
        } else if (takes && word == "--object" && value.find('=') != std::string::npos) {
            state.objects[value.substr(0, value.find('='))] = value.substr(value.find('=') + 1);
        } else if (takes && (word == "--command" || word == "--command-nooutput") &&
                   value.find('=') != std::string::npos) {
            std::string rest = value.substr(value.find('=') + 1);
            FaceState::Answer answer;
            // The code is read as hexadecimal and ends at the colon: "getoid=10:text" gives rc 16.
            // Since the split is at the first '=', the prefix itself can't contain one, though the
            // text can.
            answer.rc = static_cast<unsigned>(std::strtoul(rest.c_str(), nullptr, 16));
            answer.text = rest.find(':') != std::string::npos ? rest.substr(rest.find(':') + 1) : "";
            answer.noOutput = word == "--command-nooutput";
            // "\n" in the text stands for CR LF.
            std::string text;
            for (size_t k = 0; k < answer.text.size(); ++k) {
                // At the last character compare sees only one character, so a lone backslash at
                // the end is kept as it is.
                if (answer.text.compare(k, 2, "\\n") == 0) {
                    text += "\r\n";
                    ++k;
                } else {
                    text += answer.text[k];
                }
            }
            answer.text = text;
            state.commands[value.substr(0, value.find('='))] = answer;
        } else if (takes && word == "--fault") {
            size_t eq = value.find('=');
            // Without '=', eq is npos and substr takes the whole word as the name. The switch is
            // then present with an empty value, which Has tells apart from an absent one.
            state.switches[value.substr(0, eq)] = eq == std::string::npos ? "" : value.substr(eq + 1);
        } else {
            FacesUsage();
            return 2;
        }
        // Steps over the value just used; the loop's own increment then reaches the next option.
        ++i;
    }
    // The two empty() results are equal when both faces or neither were asked for, so exactly one
    // must be given. The HTTPS face also needs both its certificate and its key.
    if (https.empty() == servicePath.empty() || (!https.empty() && (cert.empty() || key.empty()))) {
        FacesUsage();
        return 2;
    }
    const std::string downMode = state.Value("down-mode");
    // Has is tested as well as the value, so a bare "--fault down-mode" is refused while leaving
    // the fault out is fine.
    if (state.Has("down-mode") && downMode != "refuse" && downMode != "silent" && downMode != "trickle") {
        std::fprintf(stderr, "legacy-emulator: down-mode is refuse, silent or trickle\n");
        return 2;
    }
    // Done after all options are read, so that a value from --state or --object is kept and only a
    // missing one is filled in.
    if (state.objects.count("1/2/0") == 0) {
        state.objects["1/2/0"] = "5"; // the fourth generation
    }
    FILE *journal = nullptr;
    if (!journalPath.empty()) {
        journal = std::fopen(journalPath.c_str(), "a");
        if (journal == nullptr) {
            std::fprintf(stderr, "legacy-emulator: cannot open %s: %s\n", journalPath.c_str(), std::strerror(errno));
            return 1;
        }
        // Line buffering hands each finished line to the file at once, so the journal can be
        // followed while the emulator runs.
        setvbuf(journal, nullptr, _IOLBF, 0);
    }
    // The zeroed flags leave out SA_RESTART, so a signal makes a blocking call such as accept
    // return with EINTR instead of resuming it, which gives a serving loop the chance to see the
    // flag.
    struct sigaction sa = {};
    sa.sa_handler = OnFacesSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Without this, writing to a peer that has closed its connection would end the whole process;
    // now the write fails with EPIPE.
    signal(SIGPIPE, SIG_IGN);

    if (!https.empty()) {
        struct sockaddr_in sin;
        if (!ParseAddress(https, &sin)) {
            std::fprintf(stderr, "legacy-emulator: %s is not a loopback address and port\n", https.c_str());
            return 2;
        }
        // A port the system chose is held by a socket that never listens, and
        // the listener bound to it by number: the listener may stop listening
        // (the down fault) and listen again on the same port, which no other
        // program is given meanwhile.
        int keeper = -1;
        if (sin.sin_port == 0) {
            keeper = BindTcp(sin);
            if (keeper < 0 || BoundPort(keeper) == 0) {
                std::fprintf(stderr, "legacy-emulator: cannot bind %s: %s\n", https.c_str(), std::strerror(errno));
                return 1;
            }
            // Puts the number the system chose in place of 0, so that the listener binds to the
            // keeper's port rather than being given another one.
            sin.sin_port = htons(static_cast<uint16_t>(BoundPort(keeper)));
        }
        int listener = ListenTcp(sin);
        // The probe uses the same loopback address with its own port. For probe port 0 the
        // system's choice is reported only in the ready line.
        struct sockaddr_in probe = sin;
        probe.sin_port = htons(static_cast<uint16_t>(probePort));
        int probeFd = ListenTcp(probe);
        if (listener < 0 || probeFd < 0) {
            std::fprintf(stderr, "legacy-emulator: cannot listen on %s: %s\n", https.c_str(), std::strerror(errno));
            return 1;
        }
        if (!portFile.empty()) {
            // Written beside the target and then renamed over it, so a program waiting for the
            // port file finds either no new file or a complete one. The listener is already open
            // by then, so the port can be used at once.
            const std::string temp = portFile + ".tmp";
            FILE *f = std::fopen(temp.c_str(), "w");
            if (f == nullptr) {
                return 1;
            }
            std::fprintf(f, "%u\n", BoundPort(listener));
            std::fclose(f);
            std::rename(temp.c_str(), portFile.c_str());
        }
        // The HTTPS port, then the probe's.
        std::printf("ready %u %u\n", BoundPort(listener), BoundPort(probeFd));
        // Stdout is fully buffered when it is a pipe, so without the flush a parent waiting for
        // the ready line would not see it while the face is serving.
        std::fflush(stdout);
        ServeHttps(listener, probeFd, cert, key, state, journal, &g_facesStop);
        close(listener);
        close(probeFd);
        // The keeper is closed after the listener, so the port stays reserved for as long as the
        // face is in use.
        if (keeper >= 0) {
            close(keeper);
        }
    } else {
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // A path of exactly the array's size is refused too, as the terminating zero needs a
        // place; snprintf below therefore never shortens the path.
        if (servicePath.size() >= sizeof(address.sun_path)) {
            std::fprintf(stderr, "legacy-emulator: %s is too long for a socket\n", servicePath.c_str());
            return 2;
        }
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", servicePath.c_str());
        // A socket file left by an earlier run would make bind fail with EADDRINUSE. The result is
        // ignored, since usually there is nothing to remove.
        unlink(servicePath.c_str());
        int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0 || bind(listener, reinterpret_cast<struct sockaddr *>(&address), sizeof(address)) != 0 ||
            listen(listener, 8) != 0) {
            std::fprintf(stderr, "legacy-emulator: cannot listen on %s: %s\n", servicePath.c_str(),
                         std::strerror(errno));
            return 1;
        }
        chmod(servicePath.c_str(), 0600);
        std::printf("ready\n");
        std::fflush(stdout);
        ServeService(listener, state, journal, &g_facesStop);
        close(listener);
        // Closing a Unix socket leaves its name in the file system, so it is removed separately.
        unlink(servicePath.c_str());
    }
    if (journal != nullptr) {
        std::fclose(journal);
    }
    return 0;
}
