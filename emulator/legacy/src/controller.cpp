// The emulated old controller's framed face. Its own frame codec, object
// store and login check; MD5 comes from libcrypto.
#include "controller.h"
#include "logs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kWaitMs = 10000;
const int kTrickleMs = 1000;

std::string Unescape(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        if (c == 'n') {
            out += '\n';
        } else if (c == 'r') {
            out += '\r';
        } else if (c == 't') {
            out += '\t';
        } else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtoul(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Escape(const std::string &text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof(hex), "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::vector<std::string> SplitTabs(const std::string &line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

bool ReadExact(int fd, unsigned char *buffer, size_t want, int waitMs) {
    size_t got = 0;
    while (got < want) {
        if (g_stop) {
            return false;
        }
        struct pollfd p = {fd, POLLIN, 0};
        int rc = poll(&p, 1, waitMs < 200 ? waitMs : 200);
        if (rc == 0) {
            waitMs -= 200;
            if (waitMs <= 0) {
                return false;
            }
            continue;
        }
        if (rc < 0 && errno == EINTR) {
            continue;
        }
        if (rc <= 0) {
            return false;
        }
        ssize_t n = recv(fd, buffer + got, want - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

bool SendBytes(int fd, const std::string &bytes) {
    return SendAll(fd, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

// Sends one byte a second until all are out or the client has closed.
void TrickleBytes(int fd, const std::string &bytes) {
    for (size_t i = 0; i < bytes.size() && !g_stop; ++i) {
        if (i > 0) {
            struct pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, kTrickleMs) != 0) {
                return; // the client closed (or sent more than it should)
            }
        }
        if (!SendBytes(fd, bytes.substr(i, 1))) {
            return;
        }
    }
}

// Waits until the client closes (or a while passes), dropping what comes.
void WaitForClose(int fd) {
    unsigned char sink[256];
    for (int i = 0; i < 150 && !g_stop; ++i) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            ssize_t n = recv(fd, sink, sizeof(sink), 0);
            if (n <= 0) {
                return;
            }
        }
    }
}

std::string Md5(const std::string &data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<char *>(digest), length);
}

std::string Reply(unsigned char type, unsigned char id, int status, const std::string &data) {
    std::string frame;
    size_t total = data.size() + 9;
    frame += static_cast<char>((type + 1) << 4);
    frame += static_cast<char>(total & 0xFF);
    frame += static_cast<char>((total >> 8) & 0xFF);
    frame += static_cast<char>(id);
    frame += static_cast<char>(status & 0xFF);
    frame += std::string(3, '\0');
    frame += data;
    unsigned sum = 0;
    for (unsigned char c : frame) {
        sum += c;
    }
    frame += static_cast<char>((0x100u - (sum & 0xFFu)) & 0xFFu);
    return frame;
}

std::string Key(int group, int object, int index) {
    return std::to_string(group) + "/" + std::to_string(object) + "/" + std::to_string(index);
}

ControllerState::Answer AnswerCommand(ControllerState &state, const std::string &command) {
    ControllerState::Answer logAnswer;
    if (AnswerLogCommand(state, command, &logAnswer)) {
        return logAnswer;
    }
    // a sequence answers one step per request, its last step stays
    for (auto &entry : state.sequences) {
        if (command.compare(0, entry.first.size(), entry.first) == 0 && !entry.second.empty()) {
            ControllerState::Answer answer = entry.second.front();
            if (entry.second.size() > 1) {
                entry.second.erase(entry.second.begin());
            }
            return answer;
        }
    }
    const ControllerState::Answer *best = nullptr;
    size_t bestLength = 0;
    for (const auto &entry : state.commands) {
        if (command.compare(0, entry.first.size(), entry.first) == 0 && entry.first.size() >= bestLength) {
            best = &entry.second;
            bestLength = entry.first.size();
        }
    }
    if (best != nullptr) {
        return *best;
    }
    ControllerState::Answer unknown;
    unknown.status = 1;
    unknown.text = "UNKNOWN COMMAND\n";
    return unknown;
}

} // namespace

bool SendAll(int fd, const unsigned char *data, size_t length) {
    size_t done = 0;
    while (done < length) {
        ssize_t n = send(fd, data + done, length - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool GroupValues(const std::map<std::string, std::string> &objects, int group, int index, std::string *out) {
    auto it = objects.find(Key(group, 0, index));
    if (it != objects.end()) {
        *out = it->second;
        return true;
    }
    int last = 0;
    for (int object = 1; object < 64; ++object) {
        if (objects.count(Key(group, object, index)) != 0) {
            last = object;
        }
    }
    if (last == 0) {
        return false;
    }
    out->clear();
    for (int object = 1; object <= last; ++object) {
        auto value = objects.find(Key(group, object, index));
        *out += (value != objects.end() ? value->second : std::string()) + "\r";
    }
    return true;
}

bool ControllerState::Load(const std::string &file) {
    path = file;
    std::ifstream in(file);
    if (!in) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f = SplitTabs(line);
        if (f.size() >= 3 && f[0] == "user") {
            users[f[1]] = Unescape(f[2]);
        } else if (f.size() >= 2 && f[0] == "obj") {
            objects[f[1]] = f.size() >= 3 ? Unescape(f[2]) : std::string();
        } else if (f.size() >= 3 && (f[0] == "cmd" || f[0] == "seq")) {
            Answer answer;
            answer.status = std::atoi(f[2].c_str());
            answer.text = f.size() >= 4 ? Unescape(f[3]) : std::string();
            if (f[0] == "cmd") {
                commands[Unescape(f[1])] = answer;
            } else {
                sequences[Unescape(f[1])].push_back(answer);
            }
            otherLines.push_back(line);
        } else if (f.size() >= 2 && f[0] == "sel") {
            selRecords = std::atol(f[1].c_str());
        } else if (f.size() >= 2 && f[0] == "qellog") {
            qelRecords = std::atol(f[1].c_str());
        } else if (f.size() >= 2 && f[0] == "tracelog") {
            traceLines = std::atol(f[1].c_str());
        } else if (f.size() >= 2 && f[0] == "missing-status") {
            missingStatus = std::atoi(f[1].c_str());
            otherLines.push_back(line);
        } else if (f.size() >= 2 && f[0] == "silent-login-from") {
            silentLoginFrom = std::atoi(f[1].c_str());
            otherLines.push_back(line);
        } else if (f.size() >= 2 && f[0] == "silent-frame-from") {
            silentFrameFrom = std::atoi(f[1].c_str());
            otherLines.push_back(line);
        } else if (f.size() >= 2 && f[0] == "trickle-frame-from") {
            trickleFrameFrom = std::atoi(f[1].c_str());
            otherLines.push_back(line);
        } else if (!line.empty()) {
            otherLines.push_back(line);
        }
    }
    return true;
}

bool ControllerState::Save() const {
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) {
            return false;
        }
        for (const auto &user : users) {
            out << "user\t" << user.first << "\t" << Escape(user.second) << "\n";
        }
        for (const auto &object : objects) {
            out << "obj\t" << object.first << "\t" << Escape(object.second) << "\n";
        }
        out << "sel\t" << selRecords << "\nqellog\t" << qelRecords << "\ntracelog\t" << traceLines << "\n";
        for (const auto &line : otherLines) {
            out << line << "\n";
        }
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

void ServeController(int fd, int connection, ControllerState &state, FILE *journal) {
    auto note = [&](const std::string &text) {
        if (journal != nullptr) {
            std::fprintf(journal, "conn %d %s\n", connection, text.c_str());
            std::fflush(journal);
        }
    };
    if (state.silentLoginFrom > 0 && connection >= state.silentLoginFrom) {
        note("silent at login");
        WaitForClose(fd);
        return;
    }
    // challenge: code 1, identifier, length, value size 16, value
    unsigned char value[16];
    RAND_bytes(value, sizeof(value));
    const unsigned char identifier = static_cast<unsigned char>(0x40 + connection % 64);
    std::string challenge = {1, static_cast<char>(identifier), 0, 21, 16};
    challenge.append(reinterpret_cast<char *>(value), sizeof(value));
    if (!SendBytes(fd, challenge)) {
        note("probe");
        return;
    }
    unsigned char head[4];
    if (!ReadExact(fd, head, sizeof(head), kWaitMs)) {
        note("probe");
        return;
    }
    size_t length = (static_cast<size_t>(head[2]) << 8) | head[3];
    if (head[0] != 2 || length < 21 || length > 1024) {
        note("login bad-packet");
        return;
    }
    std::string rest(length - 4, '\0');
    if (!ReadExact(fd, reinterpret_cast<unsigned char *>(&rest[0]), rest.size(), kWaitMs)) {
        note("login short");
        return;
    }
    const std::string got = rest.substr(1, 16);
    const std::string user = rest.substr(17);
    auto account = state.users.find(user);
    bool ok = false;
    if (account != state.users.end() && head[1] == identifier) {
        std::string material(1, static_cast<char>(identifier));
        material += Md5(account->second);
        material.append(reinterpret_cast<char *>(value), sizeof(value));
        ok = Md5(material) == got;
    }
    std::string verdict = {static_cast<char>(ok ? 3 : 4), static_cast<char>(identifier), 0, 4};
    if (!ok) {
        // journaled before the client can see the verdict and go on
        note("login " + user + " refused");
        SendBytes(fd, verdict);
        WaitForClose(fd);
        return;
    }
    SendBytes(fd, verdict);
    // one frame: type, length (LE), id, payload, checksum
    unsigned char frameHead[3];
    if (!ReadExact(fd, frameHead, sizeof(frameHead), kWaitMs)) {
        note("login " + user + " ok, no frame");
        return;
    }
    size_t total = frameHead[1] | (static_cast<size_t>(frameHead[2]) << 8);
    if (total < 6 || total > 65535) {
        note("login " + user + " ok, bad frame length");
        return;
    }
    std::string frame(reinterpret_cast<char *>(frameHead), sizeof(frameHead));
    frame.resize(total);
    if (!ReadExact(fd, reinterpret_cast<unsigned char *>(&frame[3]), total - 3, kWaitMs)) {
        note("login " + user + " ok, short frame");
        return;
    }
    unsigned sum = 0;
    for (unsigned char c : frame) {
        sum += c;
    }
    const unsigned char type = static_cast<unsigned char>(frame[0]) >> 4;
    const unsigned char id = static_cast<unsigned char>(frame[3]);
    const std::string payload = frame.substr(4, total - 5);
    std::string what = "login " + user + " ok, frame id=" + std::to_string(id) + " type=" + std::to_string(type);
    if ((sum & 0xFF) != 0) {
        note(what + " bad checksum");
        return;
    }
    std::string reply;
    if (type == 3 && payload.size() == 4 && (static_cast<unsigned char>(payload[0]) & 0x80) != 0) {
        int group = static_cast<unsigned char>(payload[0]) & 0x7F;
        int index = static_cast<unsigned char>(payload[1]);
        int object = static_cast<unsigned char>(payload[2]);
        what += " get " + Key(group, object, index);
        std::string data;
        bool found;
        if (object == 0) {
            found = GroupValues(state.objects, group, index, &data);
        } else {
            auto it = state.objects.find(Key(group, object, index));
            found = it != state.objects.end();
            if (found) {
                data = it->second;
            }
        }
        reply = found ? Reply(type, id, 0, data + std::string(1, '\0')) : Reply(type, id, state.missingStatus, "");
    } else if (type == 3 && payload.size() >= 5) {
        int group = static_cast<unsigned char>(payload[0]);
        int index = static_cast<unsigned char>(payload[1]);
        int object = static_cast<unsigned char>(payload[2]);
        std::string text = payload.substr(3);
        text = text.substr(0, text.find('\0'));
        // values are kept in the state file, never written to the journal
        what += " set " + Key(group, object, index) + " (" + std::to_string(text.size()) + " bytes)";
        state.objects[Key(group, object, index)] = text;
        state.Save();
        reply = Reply(type, id, 0, "");
    } else if (type == 5) {
        std::string command = payload.substr(0, payload.find('\0'));
        // a password set by command text keeps its value out of the journal
        std::string shown = command;
        size_t quote = shown.find('"');
        if (shown.rfind("setoid", 0) == 0 && shown.find("Passw") != std::string::npos && quote != std::string::npos) {
            shown = shown.substr(0, quote) + "\"********\"";
        }
        what += " cmd \"" + shown + "\"";
        ControllerState::Answer answer = AnswerCommand(state, command);
        reply = Reply(type, id, answer.status, answer.text + std::string(1, '\0'));
    } else {
        what += " unknown";
        reply = Reply(type, id, 229, "");
    }
    if (state.silentFrameFrom > 0 && connection >= state.silentFrameFrom) {
        note(what + ", no reply");
        WaitForClose(fd);
        return;
    }
    if (state.trickleFrameFrom > 0 && connection >= state.trickleFrameFrom) {
        note(what + ", trickled");
        TrickleBytes(fd, reply);
        WaitForClose(fd);
        return;
    }
    note(what);
    SendBytes(fd, reply);
    WaitForClose(fd);
}
