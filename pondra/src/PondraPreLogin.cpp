// The pre-login: the web-server request that hands over the temporary
// credentials and the virtual-media port before the Klep session starts.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "PondraAPP.h"

namespace pondra {

namespace {
// Largest pre-login body accepted; the reply is a few short elements.
constexpr long kMaxBody = 1024 * 1024;
} // namespace

int PondraAPP::httpGetNext(const char *source, int sourceLength, char *line, int lineLength) {
    memset(line, 0, lineLength);
    if (!source || sourceLength < 2)
        return 0;
    int i = 0;
    while (i < sourceLength && source[i] != '\r' && source[i] != '\n')
        ++i;
    int copy = std::min(i, lineLength - 1);
    memcpy(line, source, copy);
    int count = i;
    if (count < sourceLength && source[count] == '\r')
        ++count;
    if (count < sourceLength && source[count] == '\n')
        ++count;
    if (count >= sourceLength)
        return 0;
    return count;
}

long PondraAPP::replyBodyLength(const std::string &header) {
    int pos = 0;
    char line[1024];
    for (;;) {
        int n = httpGetNext(header.data() + pos, static_cast<int>(header.size()) - pos, line, sizeof line);
        if (n == 0)
            return 0;
        if (strncmp(line, "HTTP", 4) == 0 && strlen(line) > 9 && strtol(line + 9, nullptr, 10) != 200)
            return -1;
        if (strncasecmp(line, "Content-length:", 15) == 0)
            return strlen(line) > 16 ? strtol(line + 16, nullptr, 10) : 0;
        pos += n;
    }
}

void PondraAPP::CleanNode() {
    memset(&node_, 0, sizeof node_);
}

void PondraAPP::NextNode(const char *body) {
    int len = static_cast<int>(strlen(body));
    int p = node_.pos;
    if (p < 0 || len - p < 11)
        return;
    const char *lt = strchr(body + p, '<');
    if (!lt)
        return;
    int i = static_cast<int>(lt - body);
    if (body[i + 1] == '!') {
        strcpy(node_.name, "!");
        const char *e = strstr(body + i, "->");
        if (e)
            node_.pos = static_cast<int>(e - body);
        return;
    }
    while (body[i + 1] == '/') {
        const char *gt = strchr(body + i, '>');
        if (!gt)
            return;
        const char *next = strchr(gt, '<');
        if (!next)
            return;
        i = static_cast<int>(next - body);
    }
    int j = i + 1, n = 0;
    while (body[j] && body[j] != ' ' && body[j] != '>') {
        if (body[j] != '/' && n < 19)
            node_.name[n++] = body[j];
        ++j;
    }
    if (body[j] == ' ') {
        ++j;
        int an = 0;
        while (body[j] && body[j] != '=' && body[j] != '>' && body[j] != '/') {
            if (an < 19)
                node_.attrName[an++] = body[j];
            ++j;
        }
        if (body[j] == '=') {
            ++j;
            int av = 0;
            while (body[j] && body[j] != '>') {
                if (body[j] != '/' && body[j] != '"' && av < 19)
                    node_.attrValue[av++] = body[j];
                ++j;
            }
        }
        while (body[j] && body[j] != '>')
            ++j;
    }
    if (body[j] != '>') {
        node_.pos = j;
        return;
    }
    ++j;
    int tn = 0;
    while (body[j] && body[j] != '<') {
        if (tn < 127)
            node_.text[tn++] = body[j];
        ++j;
    }
    if (body[j] == '<' && body[j + 1] == '/') {
        while (body[j] && body[j] != '>')
            ++j;
    }
    node_.pos = j;
}

PreLoginResult PondraAPP::scanCredentials(const char *body, int length) {
    PreLoginResult res;
    int status = 1;
    int creds = 0;
    CleanNode();
    for (;;) {
        int before = node_.pos;
        NextNode(body);
        int after = node_.pos;
        if (after == before)
            break;
        std::string name = node_.name, text = node_.text;
        CleanNode();
        node_.pos = after;
        bool stop = false;
        if (!text.empty()) {
            if (name == "status") {
                status = static_cast<int>(strtol(text.c_str(), nullptr, 10));
                if (status != 0)
                    stop = true;
            } else if (name == "vport") {
                res.vport = static_cast<int>(strtol(text.c_str(), nullptr, 10));
            } else if (name == "userName") {
                res.userName = text;
                ++creds;
            } else if (name == "password") {
                res.password = text;
                ++creds;
            }
        }
        if (stop || after >= length)
            break;
    }
    if (status == 1)
        res.outcome = -2;
    else if (status != 0)
        res.outcome = status;
    else if (creds < 2)
        res.outcome = -1;
    else
        res.outcome = 0;
    return res;
}

std::string PondraAPP::percentEncode(const std::string &text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int PondraAPP::getCredentials() {
    auto report = [this](int outcome) {
        if (outcome != 0)
            session_.fireLoginResponse(outcome);
        return outcome;
    };
    // One deadline for the whole exchange (connect, handshake, request and reply): a server that
    // stays silent, or trickles its reply, ends the pre-login as a failed read when it passes.
    std::unique_ptr<ASocket> s(new ASocket(serverName_, webPort_, true, nowMillis() + preLoginTimeoutMs_));
    if (!s->sslConnect(true)) {
        if (const char *err = ASocket::sslGetCertErr()) {
            printf("Security Alert: Certificate is invalid - %s\n", err);
            s.reset();
            printf("Pondra not continuing execution.\n");
            ExitClean(1);
        }
        s->close();
        return report(-1);
    }
    s->setSSLConnection(true);
    // Name and password travel percent-encoded, so no character of theirs can change the request.
    std::string request = "GET /data/templogin?user=" + percentEncode(user_) + "&password=" + percentEncode(password_) +
                          " HTTP/1.0\r\n\r\n";
    s->writeString(request.c_str());

    // The header block ends at the first empty line; body bytes that came with it count.
    std::string block;
    char buf[4096];
    size_t headerEnd = std::string::npos;
    while (block.size() < 4096) {
        int n = s->read(buf, 0, static_cast<int>(std::min<size_t>(sizeof buf, 4096 - block.size())));
        if (n <= 0)
            break;
        block.append(buf, n);
        headerEnd = block.find("\r\n\r\n");
        if (headerEnd != std::string::npos)
            break;
    }
    std::string header, already;
    if (headerEnd != std::string::npos) {
        header = block.substr(0, headerEnd + 4);
        already = block.substr(headerEnd + 4);
    } else {
        header = block;
    }
    long bodyLength = replyBodyLength(header);
    if (bodyLength <= 0 || bodyLength > kMaxBody) {
        s->close();
        return report(-1);
    }
    std::string body(static_cast<size_t>(bodyLength), '\0');
    size_t have = std::min(already.size(), body.size());
    memcpy(body.data(), already.data(), have);
    if (have < body.size() &&
        s->readFully(body.data(), static_cast<int>(have), static_cast<int>(body.size() - have)) == -1) {
        s->close();
        return report(-1);
    }
    s->close();
    s.reset();
    PreLoginResult r = scanCredentials(body.c_str(), static_cast<int>(strlen(body.c_str())));
    if (r.vport >= 0)
        vport_ = r.vport;
    tempUser_ = r.userName;
    tempPassword_ = r.password;
    return report(r.outcome);
}

} // namespace pondra
