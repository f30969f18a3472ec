// The HTTPS face of the emulated old controller: the form login with pending
// rounds, the XML command envelope, logout and file packets over
// "/cgi/tftp_process", with the faults the tests ask for. One connection at a
// time; the probe port answers the XML banner.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "faces.h"

namespace {

const char kProbeBanner[] = "<?xml version=\"1.0\"?><QELXMLTRANSPORT/>TIRN4_01";
const char kHead[] = "<?xml version='1.0'?><?RMCXML version='1.0'?><RMCSEQ><REQ CMD=\"xml2cli2\"><CMDINPUT>";
const char kTail[] = "</CMDINPUT><MAXOUTPUTLEN>0x0fff</MAXOUTPUTLEN><PREPEND_RC>N</PREPEND_RC></REQ></RMCSEQ>";
const char kSid[] = "5f3c9a21d07e4b6a";
const int kWaitMs = 60000;
const int kStallMs = 30000;
const int kHoldMs = 6500;
const int kPollSliceMs = 20;
const int kTrickleMs = 1000;
const size_t kBlock = 2048;
// The record header trickled while the web server is down: a handshake
// record of 16 KiB, of which one byte goes out at a time (and after its last
// byte, nothing more).
const unsigned char kTrickleHeader[] = {0x16, 0x03, 0x03, 0x40, 0x00};
const size_t kTrickleRecord = 0x4000;

using Clock = std::chrono::steady_clock;

struct Session {
    SSL *ssl = nullptr;
    FaceState *state = nullptr;
    FILE *journal = nullptr;
    volatile int *stop = nullptr;
    int pendingLeft = 0;
    bool down = false; // the down switch closed this connection
    // File transfer in progress.
    std::string name;
    std::string data;
    bool writing = false;
    uint16_t block = 0;
    bool lagDone = false;
    int fetchBlock = 0;
};

void Journal(FILE *journal, const std::string &line) {
    if (journal != nullptr) {
        std::fprintf(journal, "%s\n", line.c_str());
    }
}

void Journal(Session &s, const std::string &line) {
    Journal(s.journal, line);
}

bool ReadByte(SSL *ssl, char *c) {
    return SSL_read(ssl, c, 1) == 1;
}

bool WriteAll(SSL *ssl, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        int n = SSL_write(ssl, bytes.data() + done, static_cast<int>(bytes.size() - done));
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string Decode(const std::string &text) {
    static const struct {
        const char *entity;
        char c;
    } kEntities[] = {{"&quot;", '"'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool done = false;
        for (const auto &e : kEntities) {
            size_t n = std::strlen(e.entity);
            if (text.compare(i, n, e.entity) == 0) {
                out += e.c;
                i += n;
                done = true;
                break;
            }
        }
        if (!done) {
            out += text[i++];
        }
    }
    return out;
}

std::string Encode(const std::string &text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%x", value);
    return text;
}

std::string Answer200(const std::string &body, bool closeAfter = false) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           (closeAfter ? "Connection: close\r\n" : "") + "\r\n" + body;
}

bool Respond(Session &s, const std::string &body, bool closeAfter = false) {
    return WriteAll(s.ssl, Answer200(body, closeAfter));
}

// A switch's number of milliseconds, or the default when it has no value.
int SwitchMs(const FaceState &state, const std::string &name, int fallback) {
    const std::string value = state.Value(name);
    return value.empty() ? fallback : std::atoi(value.c_str());
}

// Waits until the client sends or goes, or the stall is over.
void Stall(Session &s) {
    int fd = SSL_get_fd(s.ssl);
    const int stallMs = SwitchMs(*s.state, "stallheader", SwitchMs(*s.state, "stallbody", kStallMs));
    for (int waited = 0; waited < stallMs && !*s.stop; waited += kPollSliceMs) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, kPollSliceMs) > 0) {
            return;
        }
    }
}

// A one-shot switch: its value names one or more texts separated by ",";
// the first that starts `what` is put in *target and spent (with the last
// one, the switch). False when none does.
bool TakeOneShot(Session &s, const std::string &name, const std::string &what, std::string *target) {
    if (!s.state->Has(name)) {
        return false;
    }
    std::vector<std::string> items;
    std::stringstream list(s.state->Value(name));
    for (std::string item; std::getline(list, item, ',');) {
        items.push_back(item);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].empty() || what.compare(0, items[i].size(), items[i]) != 0) {
            continue;
        }
        *target = items[i];
        items.erase(items.begin() + static_cast<long>(i));
        std::string rest;
        for (const std::string &item : items) {
            rest += (rest.empty() ? "" : ",") + item;
        }
        if (rest.empty()) {
            s.state->switches.erase(name);
        } else {
            s.state->switches[name] = rest;
        }
        return true;
    }
    return false;
}

// The first answer to the login ("login"), the logout ("logout") or a
// command that starts with a text of the hold switch is held back for
// hold-ms, or until the client hangs up, and then goes out whole on the same
// connection; that text is then spent. Bytes the client sends meanwhile wait
// unread.
void HoldIfAsked(Session &s, const std::string &what) {
    std::string target;
    if (!TakeOneShot(s, "hold", what, &target)) {
        return;
    }
    const int holdMs = SwitchMs(*s.state, "hold-ms", kHoldMs);
    Journal(s, "hold " + target);
    int fd = SSL_get_fd(s.ssl);
    for (int waited = 0; waited < holdMs && !*s.stop; waited += kPollSliceMs) {
        struct pollfd p = {fd, POLLRDHUP, 0};
        if (poll(&p, 1, kPollSliceMs) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
            Journal(s, "hold ended by the client");
            return;
        }
    }
}

// The first command that starts with a text of the closeonce switch, or the
// first login ("login"), logout ("logout") or command that starts with a text
// of the down switch, is carried out by the caller and the connection closed
// before its answer; that text is then spent. After a down the web server
// goes down (ServeHttps).
bool CloseBeforeAnswer(Session &s, const std::string &what, bool command) {
    std::string target;
    if (command && TakeOneShot(s, "closeonce", what, &target)) {
        Journal(s, "closeonce " + target);
        return true;
    }
    if (TakeOneShot(s, "down", what, &target)) {
        Journal(s, "down " + target);
        s.down = true;
        return true;
    }
    return false;
}

unsigned char Sum(const std::string &bytes, size_t n) {
    unsigned total = 0;
    for (size_t i = 0; i < n; ++i) {
        total += static_cast<unsigned char>(bytes[i]);
    }
    return static_cast<unsigned char>(0x100 - (total & 0xFF));
}

std::string Packet(uint16_t op, uint16_t number, const std::string &data = "") {
    std::string p;
    p += static_cast<char>(op & 0xFF);
    p += static_cast<char>(op >> 8);
    p += static_cast<char>(number & 0xFF);
    p += static_cast<char>(number >> 8);
    p += data;
    p += static_cast<char>(Sum(p, p.size()));
    return p;
}

std::string FilePath(Session &s, const std::string &name) {
    return s.state->filesDir + "/" + name;
}

std::string FetchBlock(Session &s, uint16_t n) {
    size_t from = static_cast<size_t>(n - 1) * kBlock;
    std::string chunk = from < s.data.size() ? s.data.substr(from, kBlock) : std::string();
    return Packet(3, n, chunk);
}

// One file packet; false when the connection is to close.
bool Tftp(Session &s, const std::string &body) {
    if (body.size() < 5 || Sum(body, body.size() - 1) != static_cast<unsigned char>(body.back())) {
        Journal(s, "tftp bad-checksum");
        return Respond(s, Packet(5, 4, std::string("bad packet") + '\0'));
    }
    const uint16_t op =
        static_cast<uint16_t>(static_cast<unsigned char>(body[0]) | (static_cast<unsigned char>(body[1]) << 8));
    const uint16_t number =
        static_cast<uint16_t>(static_cast<unsigned char>(body[2]) | (static_cast<unsigned char>(body[3]) << 8));
    if (op == 1 || op == 2) {
        std::string rest = body.substr(2, body.size() - 3);
        size_t nul = rest.find('\0');
        if (nul == std::string::npos || rest.substr(nul + 1) != std::string("octet", 5) + '\0') {
            Journal(s, "tftp bad-request");
            return Respond(s, Packet(5, 4, std::string("bad request") + '\0'));
        }
        s.name = rest.substr(0, nul);
        s.block = 0;
        s.lagDone = false;
        if (op == 2) {
            s.writing = true;
            s.data.clear();
            Journal(s, "tftp wrq " + s.name);
            return Respond(s, Packet(4, 0));
        }
        s.writing = false;
        Journal(s, "tftp rrq " + s.name);
        if (s.state->Has("tftp-close")) {
            Journal(s, "tftp close");
            return false;
        }
        std::ifstream in(FilePath(s, s.name), std::ios::binary);
        if (!in) {
            return Respond(s, Packet(5, 1, std::string("File not found") + '\0'));
        }
        std::stringstream bytes;
        bytes << in.rdbuf();
        s.data = bytes.str();
        s.block = 1;
        return Respond(s, FetchBlock(s, 1));
    }
    if (op == 3 && s.writing) {
        const std::string data = body.substr(4, body.size() - 5);
        Journal(s, "tftp data " + std::to_string(number) + " " + std::to_string(data.size()));
        if (s.state->Has("tftp-lagack") && number == 2 && !s.lagDone) {
            s.lagDone = true;
            return Respond(s, Packet(4, 1));
        }
        if (number == s.block + 1) {
            s.data += data;
            s.block = number;
            if (data.size() < kBlock) {
                std::ofstream out(FilePath(s, s.name), std::ios::binary | std::ios::trunc);
                out << s.data;
                Journal(s, "tftp stored " + s.name + " " + std::to_string(s.data.size()));
            }
        }
        return Respond(s, Packet(4, number));
    }
    if (op == 4 && !s.writing) {
        Journal(s, "tftp ack " + std::to_string(number));
        if (number != s.block) {
            return Respond(s, Packet(5, 4, std::string("unexpected ack") + '\0'));
        }
        const size_t sent = static_cast<size_t>(number) * kBlock;
        if (sent > s.data.size()) {
            // The final acknowledgement: the transfer is over.
            return Respond(s, Packet(5, 0, std::string("ACK End of transfer") + '\0'));
        }
        if (number == 1 && s.state->Has("tftp-checksum")) {
            std::string bad = FetchBlock(s, 2);
            bad.back() = static_cast<char>(bad.back() + 1);
            return Respond(s, bad);
        }
        if (number == 1 && s.state->Has("tftp-error")) {
            return Respond(s, Packet(5, 2, std::string("Access violation") + '\0'));
        }
        s.block = static_cast<uint16_t>(number + 1);
        return Respond(s, FetchBlock(s, s.block));
    }
    Journal(s, "tftp unexpected " + std::to_string(op));
    return Respond(s, Packet(5, 4, std::string("unexpected") + '\0'));
}

// The cookie's SID, or "".
std::string CookieSid(const std::string &headers) {
    size_t at = headers.find("\r\nCookie: sid=");
    if (at == std::string::npos) {
        return "";
    }
    at += std::strlen("\r\nCookie: sid=");
    size_t end = headers.find(';', at);
    return headers.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string Reply(const FaceState::Answer &answer) {
    std::string reply = "<RC>" + Hex(answer.rc) + "</RC>";
    if (!answer.noOutput) {
        reply += "<CMDOUTPUT>" + Encode(answer.text) + "</CMDOUTPUT>";
    }
    return reply;
}

bool Command(Session &s, const std::string &body) {
    // The envelope exactly, with its NUL counted.
    const std::string head = kHead, tail = kTail;
    if (body.size() < head.size() + tail.size() + 1 || body.back() != '\0' || body.compare(0, head.size(), head) != 0 ||
        body.compare(body.size() - 1 - tail.size(), tail.size(), tail) != 0) {
        Journal(s, "bin bad-envelope");
        return Respond(s, "<RC>0x1</RC>");
    }
    const std::string raw = body.substr(head.size(), body.size() - 1 - tail.size() - head.size());
    const std::string command = Decode(raw);
    Journal(s, "bin " + command);
    if (raw.find('"') != std::string::npos) {
        Journal(s, "bin raw-quote");
    }
    if (CloseBeforeAnswer(s, command, true)) {
        s.state->Run(command);
        return false;
    }
    HoldIfAsked(s, command);
    // The exchange faults spare the detection's object reads.
    const bool spared = command.compare(0, 6, "getoid") == 0 || command.compare(0, 7, "w3debug") == 0;
    if (spared) {
        return Respond(s, Reply(s.state->Run(command)));
    }
    // Faults that answer with the command's own body, which the client must
    // not read as the next request's answer: a status line, with or without
    // the body's length; "twice" sends a whole answer two times.
    const struct {
        const char *fault;
        const char *statusLine;
        bool length;
    } withBody[] = {
        {"status403", "HTTP/1.1 403 Forbidden", true},
        {"body404", "HTTP/1.1 404 Not Found", true},
        {"nolength200", "HTTP/1.1 200 OK", false},
        {"noreason200", "HTTP/1.1 200", true},
    };
    for (const auto &f : withBody) {
        if (s.state->Has(f.fault)) {
            const std::string reply = Reply(s.state->Run(command));
            const std::string length = f.length ? "Content-Length: " + std::to_string(reply.size()) + "\r\n" : "";
            return WriteAll(s.ssl, std::string(f.statusLine) + "\r\n" + length + "\r\n" + reply);
        }
    }
    if (s.state->Has("twice")) {
        const std::string reply = Reply(s.state->Run(command));
        return WriteAll(s.ssl, Answer200(reply) + Answer200(reply));
    }
    if (s.state->Has("nolength404")) {
        return WriteAll(s.ssl, "HTTP/1.1 404 Not Found\r\n\r\n");
    }
    if (s.state->Has("length8193")) {
        return WriteAll(s.ssl, "HTTP/1.1 200 OK\r\nContent-Length: 8193\r\n\r\n");
    }
    if (s.state->Has("stallheader")) {
        Stall(s);
        return false;
    }
    if (s.state->Has("closeheader")) {
        WriteAll(s.ssl, "HTTP/1.1 200 OK\r\nContent-");
        return false;
    }
    if (s.state->Has("stallbody") || s.state->Has("closebody")) {
        WriteAll(s.ssl, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<RC>0x0</RC>");
        if (s.state->Has("stallbody")) {
            Stall(s);
        }
        return false;
    }
    return Respond(s, Reply(s.state->Run(command)));
}

bool Login(Session &s, const std::string &body) {
    if (body.empty() || body.back() != '\0') {
        Journal(s, "login bad-body");
        return Respond(s, "<RC>0x140002</RC>");
    }
    std::string form = body.substr(0, body.size() - 1);
    size_t amp = form.find("&passwd=");
    if (form.compare(0, 5, "user=") != 0 || amp == std::string::npos) {
        Journal(s, "login bad-form");
        return Respond(s, "<RC>0x140002</RC>");
    }
    std::string user = form.substr(5, amp - 5);
    std::string password;
    const std::string doubled = form.substr(amp + 8);
    for (size_t i = 0; i < doubled.size(); ++i) {
        password += doubled[i];
        if (doubled[i] == '%' && i + 1 < doubled.size() && doubled[i + 1] == '%') {
            ++i;
        }
    }
    Journal(s, "login user=" + user + " passwd=***");
    std::string reply;
    auto it = s.state->users.find(user);
    if (s.state->Has("loginrc")) {
        reply = "<RC>" + s.state->Value("loginrc") + "</RC>";
    } else if (it == s.state->users.end() || it->second != password) {
        reply = "<RC>0x140004</RC>";
    } else {
        s.pendingLeft = s.state->Has("pending") ? std::atoi(s.state->Value("pending").c_str()) : 0;
        reply = std::string("<RC>0x0</RC><SID>") + kSid + "</SID><STATE>" + (s.pendingLeft > 0 ? "0x140008" : "0x0") +
                "</STATE>";
    }
    if (CloseBeforeAnswer(s, "login", false)) {
        return false;
    }
    HoldIfAsked(s, "login");
    return Respond(s, reply);
}

bool Request(Session &s) {
    std::string headers;
    char c;
    while (headers.size() < 16384) {
        if (!ReadByte(s.ssl, &c)) {
            if (headers.empty()) {
                Journal(s, "end of connection");
            }
            return false;
        }
        headers += c;
        if (headers.size() >= 4 && headers.compare(headers.size() - 4, 4, "\r\n\r\n") == 0) {
            break;
        }
    }
    size_t sp1 = headers.find(' ');
    size_t sp2 = headers.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) {
        return false;
    }
    const std::string method = headers.substr(0, sp1);
    const std::string path = headers.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t length = 0;
    size_t at = headers.find("\r\nContent-Length: ");
    if (at != std::string::npos) {
        length = std::strtoul(headers.c_str() + at + 18, nullptr, 10);
    }
    std::string body(length, '\0');
    for (size_t got = 0; got < length;) {
        int n = SSL_read(s.ssl, &body[got], static_cast<int>(length - got));
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    const std::string sid = CookieSid(headers);
    Journal(s, method + " " + path + (sid.empty() ? "" : " sid=***") + " length=" + std::to_string(length));
    const bool sidOk = sid == kSid;
    if (path == "/cgi/login_rtoskel" && method == "POST") {
        return Login(s, body);
    }
    if (!sidOk) {
        Journal(s, "no-session");
        return Respond(s, "<RC>0x140003</RC>");
    }
    if (path == "/cgi/postlogin_rr") {
        --s.pendingLeft;
        return Respond(s, std::string("<RC>0x0</RC><STATE>") + (s.pendingLeft > 0 ? "0x140008" : "0x0") + "</STATE>");
    }
    if (path == "/cgi/bin" && method == "POST") {
        return Command(s, body);
    }
    if (path == "/cgi/tftp_process" && method == "POST") {
        if (headers.find("\r\nContent-Type: application/octet-stream\r\n") == std::string::npos) {
            Journal(s, "tftp no-content-type");
        }
        return Tftp(s, body);
    }
    if (path == "/cgi/logout_rtoskel") {
        Journal(s, "logout");
        if (CloseBeforeAnswer(s, "logout", false)) {
            return false;
        }
        HoldIfAsked(s, "logout");
        Respond(s, "<RC>0x0</RC>", true);
        return false;
    }
    return WriteAll(s.ssl, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
}

void Probe(int fd) {
    unsigned char request[5];
    size_t got = 0;
    while (got < sizeof(request)) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, kWaitMs) <= 0) {
            return;
        }
        ssize_t n = recv(fd, request + got, sizeof(request) - got, 0);
        if (n <= 0) {
            return;
        }
        got += static_cast<size_t>(n);
    }
    send(fd, kProbeBanner, sizeof(kProbeBanner) - 1, MSG_NOSIGNAL);
    struct pollfd p = {fd, POLLIN, 0};
    poll(&p, 1, kWaitMs);
}

// Takes one connection on the probe port and answers it.
void AnswerProbe(int probeFd, FILE *journal) {
    int fd = accept4(probeFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        Journal(journal, "probe");
        Probe(fd);
        close(fd);
    }
}

// The web server after the down switch closed a connection: "refuse" (the
// listener stops listening and keeps its port), "silent" (connections are
// taken and never get a handshake byte) or "trickle" (they get a record
// header and then one byte every down-trickle-ms); it comes back down-ms
// after the close, or never when down-ms is not given.
struct Outage {
    bool away = false;
    bool forGood = false;
    std::string mode;
    Clock::time_point back;
    int trickleMs = kTrickleMs;

    void Begin(const FaceState &state, int listener) {
        away = true;
        mode = state.Has("down-mode") ? state.Value("down-mode") : "refuse";
        trickleMs = std::max(1, SwitchMs(state, "down-trickle-ms", kTrickleMs));
        if (mode == "refuse") {
            // The socket keeps its port: it was bound to it by number.
            shutdown(listener, SHUT_RDWR);
        }
    }
    // Starts the clock of the coming back, once the connection is closed.
    void Closed(const FaceState &state) {
        forGood = !state.Has("down-ms");
        back = Clock::now() + std::chrono::milliseconds(SwitchMs(state, "down-ms", 0));
    }
    bool Refusing() const { return away && mode == "refuse"; }
    // Milliseconds until the coming back, at most `most`.
    int WaitMs(int most) const {
        if (!away || forGood) {
            return most;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(back - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left + 1, 0, most));
    }
    void ComeBackIfDue(int listener, FILE *journal) {
        if (!away || forGood || Clock::now() < back) {
            return;
        }
        if (mode == "refuse" && listen(listener, 8) != 0) {
            std::fprintf(stderr, "legacy-emulator: cannot listen again: %s\n", std::strerror(errno));
            forGood = true;
            return;
        }
        away = false;
        Journal(journal, "up");
    }
};

// A connection taken while the web server is down: no handshake byte, or the
// trickled record, until the client hangs up; what it sends is read and
// dropped. The probe port is answered meanwhile.
void Withhold(int fd, int probeFd, int listener, Outage &outage, FILE *journal, volatile int *stop) {
    const bool trickle = outage.mode == "trickle";
    size_t sent = 0; // bytes of the record's body
    Clock::time_point next = Clock::now() + std::chrono::milliseconds(outage.trickleMs);
    if (trickle && send(fd, kTrickleHeader, sizeof(kTrickleHeader), MSG_NOSIGNAL) != sizeof(kTrickleHeader)) {
        Journal(journal, "handshake trickled");
        return;
    }
    while (!*stop) {
        outage.ComeBackIfDue(listener, journal);
        int waitMs = outage.WaitMs(200);
        if (trickle && sent < kTrickleRecord) {
            const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
            waitMs = std::min(waitMs, static_cast<int>(std::max<long long>(due, 0)));
        }
        struct pollfd fds[2] = {{fd, POLLIN | POLLRDHUP, 0}, {probeFd, POLLIN, 0}};
        if (poll(fds, 2, waitMs) > 0) {
            if (fds[0].revents != 0) {
                char bytes[512];
                const ssize_t n = recv(fd, bytes, sizeof(bytes), MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR) ||
                    (fds[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
                    break;
                }
            }
            if (fds[1].revents & POLLIN) {
                AnswerProbe(probeFd, journal);
            }
        }
        if (trickle && sent < kTrickleRecord && Clock::now() >= next) {
            // The start of a server hello, then zeros.
            const char byte = sent == 0 ? 0x02 : 0x00;
            if (send(fd, &byte, 1, MSG_NOSIGNAL) != 1) {
                break;
            }
            ++sent;
            next += std::chrono::milliseconds(outage.trickleMs);
        }
    }
    Journal(journal, trickle ? "handshake trickled" : "handshake withheld");
}

} // namespace

void ServeHttps(int listener, int probeFd, const std::string &cert, const std::string &key, FaceState &state,
                FILE *journal, volatile int *stop) {
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    if (ctx == nullptr || SSL_CTX_use_certificate_chain_file(ctx, cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1) {
        std::fprintf(stderr, "legacy-emulator: cannot use %s and %s\n", cert.c_str(), key.c_str());
        SSL_CTX_free(ctx);
        return;
    }
    int connection = 0;
    Outage outage;
    while (!*stop) {
        outage.ComeBackIfDue(listener, journal);
        // A listener that does not listen is left out.
        struct pollfd fds[2] = {{outage.Refusing() ? -1 : listener, POLLIN, 0}, {probeFd, POLLIN, 0}};
        if (poll(fds, 2, outage.WaitMs(200)) <= 0) {
            continue;
        }
        if (fds[1].revents & POLLIN) {
            AnswerProbe(probeFd, journal);
            continue;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        Journal(journal, "connection " + std::to_string(++connection));
        if (outage.away) {
            Withhold(fd, probeFd, listener, outage, journal, stop);
            close(fd);
            continue;
        }
        struct timeval tv = {kWaitMs / 1000, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        Session s;
        s.state = &state;
        s.journal = journal;
        s.stop = stop;
        s.ssl = SSL_new(ctx);
        SSL_set_fd(s.ssl, fd);
        if (SSL_accept(s.ssl) == 1) {
            while (!*stop && Request(s)) {
            }
        } else {
            Journal(s, "handshake failed");
        }
        // Down before the close: a client that reconnects at once finds the
        // web server away.
        if (s.down) {
            outage.Begin(state, listener);
        }
        SSL_shutdown(s.ssl);
        SSL_free(s.ssl);
        close(fd);
        if (s.down) {
            outage.Closed(state);
        }
    }
    SSL_CTX_free(ctx);
}
