// The emulated data manager's object store.
#include "datamgr_store.h"

#include <algorithm>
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

// A 32-bit number in decimal, or in hexadecimal after "0x".
bool number(const std::string &text, unsigned long &value) {
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    size_t from = hex ? 2 : 0;
    if (text.size() <= from || text.size() - from > (hex ? 8u : 10u))
        return false;
    unsigned long long v = 0;
    for (size_t i = from; i < text.size(); ++i) {
        int d = hex ? hexValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (d < 0)
            return false;
        v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
    }
    if (v > 0xFFFFFFFFull)
        return false;
    value = static_cast<unsigned long>(v);
    return true;
}

bool parseHex(const std::string &text, std::vector<uint8_t> &bytes) {
    bytes.clear();
    if (text.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return true;
}

// "NAME:TYPE,..." laid out in order from offset 0.
bool parseFields(const std::string &text, std::vector<Field> &fields) {
    std::istringstream in(text);
    uint32_t offset = 0;
    for (std::string item; std::getline(in, item, ',');) {
        size_t colon = item.find(':');
        if (colon == 0 || colon == std::string::npos)
            return false;
        Field f;
        f.name = item.substr(0, colon);
        std::string type = item.substr(colon + 1);
        if (type.size() < 2 || (type[0] != 'u' && type[0] != 's'))
            return false;
        f.isSigned = type[0] == 's';
        std::string bits = type.substr(1);
        f.size = bits == "8" ? 1 : bits == "16" ? 2 : bits == "32" ? 4 : 0;
        if (f.size == 0)
            return false;
        f.offset = offset;
        offset += f.size;
        fields.push_back(f);
    }
    return !fields.empty();
}

// "FID:TYPE:VALUE,..." (types u8 u16 u32 s32 str; a str value is stored with its NUL) as a self-describing
// binary: u16 "SB" | u16 count | u32 total | count x {u16 field, u8 type, u8 0, u32 data offset, u32 size} | data.
bool parseSDO(const std::string &text, std::vector<uint8_t> &binary) {
    struct Entry {
        unsigned long field;
        uint8_t type;
        std::vector<uint8_t> data;
    };
    std::vector<Entry> entries;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        size_t c1 = item.find(':'), c2 = c1 == std::string::npos ? c1 : item.find(':', c1 + 1);
        Entry e{};
        if (c2 == std::string::npos || !number(item.substr(0, c1), e.field) || e.field > 0xFFFF)
            return false;
        std::string type = item.substr(c1 + 1, c2 - c1 - 1), value = item.substr(c2 + 1);
        if (type == "str") {
            e.type = 10;
            e.data.assign(value.begin(), value.end());
            e.data.push_back(0);
        } else {
            unsigned long v = 0;
            bool negative = type == "s32" && !value.empty() && value[0] == '-';
            if (!number(negative ? value.substr(1) : value, v))
                return false;
            uint32_t width = type == "u8" ? 1 : type == "u16" ? 2 : type == "u32" || type == "s32" ? 4 : 0;
            if (width == 0 || (width < 4 && v >> (8 * width) != 0) || (negative && v > 0x80000000ul))
                return false;
            e.type = type == "u8" ? 6 : type == "u16" ? 7 : type == "u32" ? 8 : 4;
            uint32_t bits = negative ? static_cast<uint32_t>(0 - v) : static_cast<uint32_t>(v);
            for (uint32_t i = 0; i < width; ++i)
                e.data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
        entries.push_back(e);
    }
    if (entries.empty() || entries.size() > 0xFFFF)
        return false;
    size_t table = 8 + 12 * entries.size(), total = table;
    for (const Entry &e : entries)
        total += e.data.size();
    binary.assign(total, 0);
    binary[0] = 'S';
    binary[1] = 'B';
    binary[2] = static_cast<uint8_t>(entries.size());
    binary[3] = static_cast<uint8_t>(entries.size() >> 8);
    put32(binary, 4, static_cast<uint32_t>(total));
    size_t data = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t at = 8 + 12 * i;
        binary[at] = static_cast<uint8_t>(entries[i].field);
        binary[at + 1] = static_cast<uint8_t>(entries[i].field >> 8);
        binary[at + 2] = entries[i].type;
        put32(binary, at + 4, static_cast<uint32_t>(data));
        put32(binary, at + 8, static_cast<uint32_t>(entries[i].data.size()));
        std::copy(entries[i].data.begin(), entries[i].data.end(), binary.begin() + static_cast<long>(table + data));
        data += entries[i].data.size();
    }
    return true;
}

bool hasParent(const Object &o, uint32_t parent) {
    for (uint32_t p : o.parents)
        if (p == parent)
            return true;
    return false;
}

std::vector<uint8_t> oidList(const std::vector<uint32_t> &oids) {
    std::vector<uint8_t> b(4 + 4 * oids.size(), 0);
    put32(b, 0, static_cast<uint32_t>(oids.size()));
    for (size_t i = 0; i < oids.size(); ++i)
        put32(b, 4 + 4 * i, oids[i]);
    return b;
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
        if (word == "body") { // a stored change: "body OID BODYHEX" replaces an earlier object's body
            std::string oidText, hex;
            unsigned long changed = 0;
            std::vector<uint8_t> bytes;
            Object *target = nullptr;
            if ((words >> oidText >> hex) && number(oidText, changed) && parseHex(hex, bytes))
                for (Object &o : objects)
                    if (o.oid == changed && o.body.size() == bytes.size())
                        target = &o;
            if (target == nullptr) {
                error = "line " + std::to_string(n) + ": expected body OID BODYHEX of an earlier object";
                return false;
            }
            target->body = bytes;
            continue;
        }
        unsigned long oid = 0, type = 0, parent = 0, status = 2;
        std::string body, oidText, typeText, parentText;
        std::vector<uint32_t> parents;
        bool fieldsOk = word == "obj" && (words >> oidText >> typeText >> parentText) && number(oidText, oid) &&
                        number(typeText, type) && oid != 0 && type <= 0xFFFF;
        for (size_t at = 0; fieldsOk && at <= parentText.size();) {
            size_t comma = std::min(parentText.find(',', at), parentText.size());
            fieldsOk = number(parentText.substr(at, comma - at), parent) && (parent != 0 || parentText == "0");
            if (fieldsOk && parent != 0)
                parents.push_back(static_cast<uint32_t>(parent));
            at = comma + 1;
        }
        if (!fieldsOk) {
            error = "line " + std::to_string(n) + ": expected obj OID TYPE PARENT [STATUS [BODYHEX]]";
            return false;
        }
        // then STATUS and BODYHEX ("-" for none) in that order, and NAME=VALUE attributes anywhere
        std::vector<std::string> positional;
        std::string alias = "fixture", segment, token;
        unsigned long flags = 0, refresh = 0;
        std::vector<Field> fields;
        std::vector<uint8_t> sdo;
        bool attrsOk = true;
        while (words >> token) {
            size_t eq = token.find('=');
            if (eq == std::string::npos) {
                positional.push_back(token);
                continue;
            }
            std::string key = token.substr(0, eq), value = token.substr(eq + 1);
            if (key == "alias")
                alias = value;
            else if (key == "ns")
                segment = value;
            else if (key == "flags")
                attrsOk = attrsOk && number(value, flags) && flags <= 0xFF;
            else if (key == "refresh")
                attrsOk = attrsOk && number(value, refresh) && refresh <= 0xFF;
            else if (key == "fields")
                attrsOk = attrsOk && parseFields(value, fields);
            else if (key == "sdo")
                attrsOk = attrsOk && parseSDO(value, sdo);
            else
                attrsOk = false;
        }
        if (!attrsOk || positional.size() > 2) {
            error =
                "line " + std::to_string(n) + ": unknown or bad attribute (alias= ns= flags= refresh= fields= sdo=)";
            return false;
        }
        if (!positional.empty() && (!number(positional[0], status) || status > 0xFF)) {
            error = "line " + std::to_string(n) + ": status above 255";
            return false;
        }
        if (positional.size() > 1 && positional[1] != "-")
            body = positional[1];
        Object o;
        o.oid = static_cast<uint32_t>(oid);
        o.type = static_cast<uint16_t>(type);
        o.parents = parents;
        o.parent = parents.empty() ? 0 : parents.front();
        o.status = static_cast<uint8_t>(status);
        o.flags = static_cast<uint8_t>(flags);
        o.refresh = static_cast<uint8_t>(refresh);
        o.alias = alias;
        o.segment = segment;
        o.fields = fields;
        if (!parseHex(body, o.body)) {
            error = "line " + std::to_string(n) + ": body needs whole bytes in hexadecimal";
            return false;
        }
        if (!sdo.empty()) {
            if (!o.body.empty()) {
                error = "line " + std::to_string(n) + ": a body in hexadecimal and sdo= both given";
                return false;
            }
            o.body = sdo;
        }
        if (!seen.insert(o.oid).second) {
            error = "line " + std::to_string(n) + ": OID " + std::to_string(oid) + " repeated";
            return false;
        }
        for (uint32_t p : o.parents)
            if (seen.count(p) == 0 || p == o.oid) {
                error = "line " + std::to_string(n) + ": parent " + std::to_string(p) + " not defined before";
                return false;
            }
        if (!o.fields.empty() && o.fields.back().offset + o.fields.back().size > o.body.size()) {
            error = "line " + std::to_string(n) + ": fields pass the end of the body";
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

bool QueueEvent(const std::string &dir, const Event &event) {
    // one line an event, appended whole: "TYPE FLAGS TIME BODYHEX|-"
    std::string hex;
    char two[3];
    for (uint8_t b : event.body) {
        std::snprintf(two, sizeof two, "%02X", b);
        hex += two;
    }
    std::string line = std::to_string(event.type) + " " + std::to_string(event.flags) + " " +
                       std::to_string(event.time) + " " + (hex.empty() ? "-" : hex) + "\n";
    int fd = open((dir + "/events").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ok = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return close(fd) == 0 && ok;
}

std::vector<Event> ReadEvents(const std::string &dir) {
    std::vector<Event> events;
    std::istringstream in(readAll(dir + "/events"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        unsigned long type = 0, flags = 0;
        unsigned long long time = 0;
        std::string hex;
        Event e;
        if (!(words >> type >> flags >> time >> hex) || type > 0xFFFF || flags > 0xFF ||
            (hex != "-" && !parseHex(hex, e.body)))
            continue; // only whole lines count; a line being written is read next time
        e.type = static_cast<uint16_t>(type);
        e.flags = static_cast<uint8_t>(flags);
        e.time = time;
        events.push_back(e);
    }
    return events;
}

std::vector<uint8_t> EncodeEvent(const Event &event) {
    std::vector<uint8_t> b(16 + event.body.size(), 0);
    put32(b, 0, static_cast<uint32_t>(b.size()));
    b[4] = static_cast<uint8_t>(event.type);
    b[5] = static_cast<uint8_t>(event.type >> 8);
    b[6] = event.flags;
    put32(b, 8, static_cast<uint32_t>(event.time));
    put32(b, 12, static_cast<uint32_t>(event.time >> 32));
    for (size_t i = 0; i < event.body.size(); ++i)
        b[16 + i] = event.body[i];
    return b;
}

bool SetFault(const std::string &dir, const std::string &name, uint32_t oid, bool on) {
    std::string line = name + " " + std::to_string(oid), kept, text = readAll(dir + "/faults");
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l != line)
            kept += l + "\n";
    if (on)
        kept += line + "\n";
    return writeAll(dir + "/faults", kept);
}

bool Fault(const std::string &dir, const std::string &name, uint32_t oid) {
    std::istringstream in(readAll(dir + "/faults"));
    for (std::string l; std::getline(in, l);)
        if (l == name + " 0" || l == name + " " + std::to_string(oid))
            return true;
    return false;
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
    for (const char *f : {"/objects", "/ready", "/journal", "/faults", "/events"})
        unlink((dir + f).c_str());
    return true;
}

int64_t FieldValue(const Object &o, const Field &f) {
    uint64_t v = 0;
    for (uint32_t i = 0; i < f.size && f.offset + i < o.body.size(); ++i)
        v |= static_cast<uint64_t>(o.body[f.offset + i]) << (8 * i);
    if (f.isSigned && (v >> (8 * f.size - 1)) != 0)
        return static_cast<int64_t>(v) - (static_cast<int64_t>(1) << (8 * f.size));
    return static_cast<int64_t>(v);
}

bool SetField(const std::string &dir, uint32_t oid, const std::string &field, int64_t value) {
    // the stored fixture text is rewritten with the object's new body
    std::string text = readAll(dir + "/objects");
    std::vector<Object> objects;
    std::string error;
    if (!ParseTree(text, objects, error))
        return false;
    for (Object &o : objects) {
        if (o.oid != oid)
            continue;
        for (const Field &f : o.fields) {
            if (f.name != field)
                continue;
            int64_t low = f.isSigned ? -(static_cast<int64_t>(1) << (8 * f.size - 1)) : 0;
            int64_t high = f.isSigned ? (static_cast<int64_t>(1) << (8 * f.size - 1)) - 1
                                      : (static_cast<int64_t>(1) << (8 * f.size)) - 1;
            if (value < low || value > high)
                return false;
            for (uint32_t i = 0; i < f.size; ++i)
                o.body[f.offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
            std::string hex;
            char two[3];
            for (uint8_t b : o.body) {
                std::snprintf(two, sizeof two, "%02X", b);
                hex += two;
            }
            text += "body " + std::to_string(oid) + " " + hex + "\n";
            return writeAll(dir + "/objects", text);
        }
    }
    return false;
}

std::string NameSpace(const std::vector<Object> &objects, uint32_t oid) {
    std::string ns;
    for (size_t hops = 0; oid != 0 && hops <= objects.size(); ++hops) {
        const Object *o = nullptr;
        for (const Object &x : objects)
            if (x.oid == oid)
                o = &x;
        if (o == nullptr || o->segment.empty())
            return "";
        ns = ns.empty() ? o->segment : o->segment + "/" + ns;
        oid = o->parent;
    }
    return oid == 0 ? ns : "";
}

uint32_t NameSpaceToOID(const std::vector<Object> &objects, const std::string &ns) {
    for (const Object &o : objects)
        if (!o.segment.empty() && NameSpace(objects, o.oid) == ns)
            return o.oid;
    return 0;
}

std::vector<uint8_t> Encode(const Object &o) {
    std::vector<uint8_t> b(16 + o.body.size(), 0);
    put32(b, 0, static_cast<uint32_t>(b.size()));
    put32(b, 4, o.oid);
    b[8] = static_cast<uint8_t>(o.type);
    b[9] = static_cast<uint8_t>(o.type >> 8);
    b[10] = o.status;
    b[11] = o.flags;
    b[12] = o.refresh;
    for (size_t i = 0; i < o.body.size(); ++i)
        b[16 + i] = o.body[i];
    return b;
}

std::vector<uint8_t> EncodeChildren(const std::vector<Object> &objects, uint32_t parent) {
    std::vector<uint32_t> oids;
    for (const Object &o : objects)
        if (o.oid != parent && hasParent(o, parent))
            oids.push_back(o.oid);
    return oidList(oids);
}

std::vector<uint8_t> EncodeChildrenOfType(const std::vector<Object> &objects, uint32_t parent, uint16_t type) {
    std::vector<uint32_t> oids;
    for (const Object &o : objects)
        if (o.oid != parent && o.type == type && hasParent(o, parent))
            oids.push_back(o.oid);
    return oidList(oids);
}

std::vector<uint8_t> EncodeParents(const std::vector<Object> &objects, uint32_t child, const uint16_t *type,
                                   bool dropFirst) {
    std::vector<uint32_t> oids;
    for (const Object &c : objects) {
        if (c.oid != child)
            continue;
        for (size_t i = dropFirst ? 1 : 0; i < c.parents.size(); ++i) {
            for (const Object &o : objects)
                if (o.oid == c.parents[i] && (type == nullptr || o.type == *type))
                    oids.push_back(o.oid);
        }
    }
    return oidList(oids);
}

} // namespace datamgr
