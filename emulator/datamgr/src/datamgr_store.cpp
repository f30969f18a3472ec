// The emulated data manager's object store.
#include "datamgr_store.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace datamgr {

namespace {

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeAll(const std::string &path, const std::string &text) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string StateDir() {
    const char *d = std::getenv(DATAMGR_STATE_ENV);
    return d != nullptr ? d : "";
}

bool ParseTree(const std::string &text, std::vector<Object> &objects, std::string &error) {
    objects.clear();
    std::set<uint32_t> seen;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        unsigned long oid = 0, type = 0, parent = 0, status = 2;
        std::string body;
        if (word != "obj" || !(words >> oid >> type >> parent) || oid == 0 || oid > 0xFFFFFFFFul || type > 0xFFFF ||
            parent > 0xFFFFFFFFul) {
            error = "line " + std::to_string(n) + ": expected obj OID TYPE PARENT [STATUS [BODYHEX]]";
            return false;
        }
        if ((words >> status) && status > 0xFF) {
            error = "line " + std::to_string(n) + ": status above 255";
            return false;
        }
        words >> body;
        Object o;
        o.oid = static_cast<uint32_t>(oid);
        o.type = static_cast<uint16_t>(type);
        o.parent = static_cast<uint32_t>(parent);
        o.status = static_cast<uint8_t>(status);
        if (body.size() % 2 != 0) {
            error = "line " + std::to_string(n) + ": body needs whole bytes";
            return false;
        }
        for (size_t i = 0; i < body.size(); i += 2) {
            int hi = hexValue(body[i]), lo = hexValue(body[i + 1]);
            if (hi < 0 || lo < 0) {
                error = "line " + std::to_string(n) + ": body is not hexadecimal";
                return false;
            }
            o.body.push_back(static_cast<uint8_t>(hi << 4 | lo));
        }
        if (!seen.insert(o.oid).second) {
            error = "line " + std::to_string(n) + ": OID " + std::to_string(oid) + " repeated";
            return false;
        }
        if (o.parent != 0 && seen.count(o.parent) == 0) {
            error = "line " + std::to_string(n) + ": parent " + std::to_string(parent) + " not defined before";
            return false;
        }
        objects.push_back(o);
    }
    return true;
}

bool Load(const std::string &dir, const std::string &fixtureText, std::string &error) {
    std::vector<Object> objects;
    if (!ParseTree(fixtureText, objects, error))
        return false;
    mkdir(dir.c_str(), 0700);
    if (!writeAll(dir + "/objects", fixtureText) || !SetReady(dir, true)) {
        error = "cannot write the state folder " + dir;
        return false;
    }
    return true;
}

bool ReadObjects(const std::string &dir, std::vector<Object> &objects) {
    std::string error;
    return !dir.empty() && ParseTree(readAll(dir + "/objects"), objects, error);
}

bool Ready(const std::string &dir) {
    return !dir.empty() && readAll(dir + "/ready") == "1\n";
}

bool SetReady(const std::string &dir, bool on) {
    return writeAll(dir + "/ready", on ? "1\n" : "0\n");
}

void Journal(const std::string &dir, const std::string &line) {
    if (dir.empty())
        return;
    int fd = open((dir + "/journal").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) < 0) {
        // a lost journal line only shows in the journal
    }
    close(fd);
}

std::string ReadJournal(const std::string &dir) {
    return readAll(dir + "/journal");
}

bool Reset(const std::string &dir) {
    for (const char *f : {"/objects", "/ready", "/journal"})
        unlink((dir + f).c_str());
    return true;
}

std::vector<uint8_t> Encode(const Object &o) {
    std::vector<uint8_t> b(16 + o.body.size(), 0);
    put32(b, 0, static_cast<uint32_t>(b.size()));
    put32(b, 4, o.oid);
    b[8] = static_cast<uint8_t>(o.type);
    b[9] = static_cast<uint8_t>(o.type >> 8);
    b[10] = o.status;
    b[11] = o.flags;
    for (size_t i = 0; i < o.body.size(); ++i)
        b[16 + i] = o.body[i];
    return b;
}

std::vector<uint8_t> EncodeChildren(const std::vector<Object> &objects, uint32_t parent) {
    std::vector<uint8_t> b(4, 0);
    uint32_t n = 0;
    for (const Object &o : objects) {
        if (o.parent != parent || o.oid == parent)
            continue;
        b.resize(b.size() + 4);
        put32(b, b.size() - 4, o.oid);
        ++n;
    }
    put32(b, 0, n);
    return b;
}

} // namespace datamgr
