// qel-emulator: look at and prepare the emulated controller.
#include "qel_emulator.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace qelemu;

namespace {

// Runs one command against the emulated controller's stored state and turns the outcome into an
// exit code. main answers help itself and hands other words to Run, which opens a Session and
// passes its Store to the handler of the command. The handlers share that one Store, check their
// words before they change it, and report errors through Fail. Journal is the exception: it works
// on a file beside the state and opens a Session of its own, so Run must call it before opening
// one.
const char kUsage[] = "Usage: qel-emulator COMMAND [ARGS]\n"
                      "Look at and prepare the emulated controller behind the stand-in host library.\n"
                      "State directory: $QEL_EMULATOR_STATE (default /var/lib/qel-emulator).\n"
                      "\n"
                      "Commands:\n"
                      "  show [PREFIX]              print the state (key = value), secrets masked\n"
                      "  get [--reveal] KEY         print one value\n"
                      "  set KEY VALUE              set one value (numbers, hex bytes or %XX-escaped text)\n"
                      "  unset KEY                  remove one value\n"
                      "  reset                      restore the factory state (faults cleared too)\n"
                      "  type [BYTE]                show or set the controller-type byte (sensor 0x70, default 0x81);\n"
                      "                             setting it names the controller \"Pelmo\" (0x81) or \"QEL\"\n"
                      "  service on|off|status      switch the firmware's command service on or off\n"
                      "  ext TOKEN [INDEX]          show the fields of an extended-configuration group\n"
                      "  sel list | sel add HEX16 | sel clear\n"
                      "                             SEL records (16 bytes; a record ID of 0000 is assigned)\n"
                      "  sdr list | sdr add HEX | sdr clear\n"
                      "                             SDR records (a record ID of 0000 is assigned; byte 4 is the\n"
                      "                             length after the 5-byte header)\n"
                      "  seed                       replace the SDR and SEL records with a sample set: full and\n"
                      "                             compact sensor records, FRU and controller locators, and\n"
                      "                             events of those sensors, POST codes and OEM records\n"
                      "  log controller|trace [show]\n"
                      "                             print the controller log or the trace log\n"
                      "  log LOG set TEXT           replace the log (%XX escapes, %0A a line feed)\n"
                      "  log LOG load FILE          replace the log with the bytes of FILE ('-': standard input)\n"
                      "  log LOG append [--time SECONDS] [--host NAME] SOURCE MESSAGE\n"
                      "                             add a line \"Mmm dd hh:mm:ss HOST SOURCE: MESSAGE\" (controller\n"
                      "                             log: the year before MESSAGE); time: the controller's clock\n"
                      "  log LOG append --raw LINE  add LINE as it stands\n"
                      "  log LOG clear              empty the log\n"
                      "                             A log holds at most 65530 bytes: appending drops the oldest\n"
                      "                             lines, a longer set or load is refused.\n"
                      "  coredump [show | set TEXT | clear]\n"
                      "                             the controller's core dump (%XX escapes)\n"
                      "  sd show                    the SD card, its partitions, jobs and boot partition\n"
                      "  sd labels [LABEL...]       show the partitions' labels, or make partitions 1.. of 64 MB\n"
                      "                             with these labels (factory: VMED01, partition 1)\n"
                      "  sd card present|absent|protect|unprotect|enable|disable|uninitialize\n"
                      "  sd card size MB | sd card health 0-3\n"
                      "  sd partition N LABEL SIZE [EMULATION ACCESS ATTACH FORMAT] | sd partition N remove\n"
                      "                             put or remove a partition (codes as the card sends them)\n"
                      "  sd job hold|release|clear | sd job step PERCENT | sd job result CODE\n"
                      "                             hold jobs in progress, the percent a status read adds,\n"
                      "                             the result a job ends with\n"
                      "  sd pending on|off          the card's information query answers status 26 while a\n"
                      "                             job runs\n"
                      "  sd boot [clear | LABEL [ONCE]]\n"
                      "                             show, clear or set the card's boot partition\n"
                      "  fault list | fault clear\n"
                      "  fault add ENTRY KIND [--count N] [--value V] [--match M]\n"
                      "                             inject a fault into the next N calls of ENTRY (an entry-point\n"
                      "                             name such as QZHIPMGetChannelInfo, or '*'); N 0 = every call.\n"
                      "                             KIND: timeout (status 3, or V such as 0x10C3), status (completion\n"
                      "                             code or status word V), null (no answer, status 0), notdone\n"
                      "                             (QZHIPMCommand result 0), busy (command service status V, default\n"
                      "                             0xC0, at the start of an exchange), noid (status 0 without a\n"
                      "                             command ID at the start of an exchange), working (0x7E while\n"
                      "                             polled).\n"
                      "                             M: hex prefix of a raw request (QZHIPMCommand), \"TOKEN\" or\n"
                      "                             \"TOKEN.INDEX\" (extended configuration); for typed calls the\n"
                      "                             number they are about: the channel (channel info and access,\n"
                      "                             alerts, keys), the user (user calls), the parameter (LAN, serial,\n"
                      "                             SOL, PEF and system-info parameters), the sensor, or the\n"
                      "                             record (SEL and SDR records: index or handle).\n"
                      "  journal [--clear]          print (or empty) the request journal\n"
                      "  --help                     this text\n";

// Returns 1 so that a handler can report and leave in one statement, as in return Fail(...). The
// newline is added here, so messages come without one.
int Fail(const std::string &msg) {
    fprintf(stderr, "qel-emulator: %s\n", msg.c_str());
    return 1;
}

// Checks a session that the caller has already built. The caller keeps the object, so it lasts
// until the caller's scope ends.
bool Open(Session &ses) {
    if (!ses.ok()) {
        Fail(ses.error());
        return false;
    }
    return true;
}

// An empty secret is shown as empty, which tells a value that is not set from one that is hidden.
// Callers other than get --reveal pass false.
std::string Shown(const std::string &key, const std::string &value, bool reveal) {
    if (!reveal && IsSecretKey(key) && !value.empty())
        return "<secret>";
    return value;
}

// Stores one record under a running number and prints it as stored, so the user sees the ID it was
// given. An exactLen of 0 means that the length is not fixed.
int AddRecord(Store &s, const char *kind, const std::string &hex, size_t exactLen) {
    Bytes rec;
    // At least two bytes are needed because the record ID is read from and written to bytes 0 and
    // 1 below.
    if (!ParseHex(hex, rec) || rec.size() < 2 || (exactLen && rec.size() != exactLen))
        return Fail(std::string("bad ") + kind + " record (hex" +
                    (exactLen ? ", " + std::to_string(exactLen) + " bytes" : "") + ")");
    // The size test comes first: it keeps rec[4] inside the record and the subtraction from
    // wrapping. A record of 8 bytes must have 3 in byte 4.
    if (!strcmp(kind, "sdr") && (rec.size() < 5 || rec[4] != rec.size() - 5))
        return Fail("bad SDR record: byte 4 must count the bytes after the 5-byte header");
    std::string next = std::string(kind) + ".nextid";
    uint32_t id = s.num(next, 1);
    // Numbers run from 1 to 0xFFFE. After 0xFFFE the stored next number is 0xFFFF, which starts
    // again at 1 here.
    if (id == 0 || id > 0xFFFE)
        id = 1;
    // Just an ID of 0000 is replaced, low byte first: number 258 gives the bytes 02 01. A record
    // with its own ID keeps it, but still uses up a number for its key.
    if (rec[0] == 0 && rec[1] == 0) {
        rec[0] = static_cast<uint8_t>(id);
        rec[1] = static_cast<uint8_t>(id >> 8);
    }
    char key[32];
    // Five digits hold the largest number, 65534, and the leading zeros make text order equal
    // number order: sel.00002 sorts before sel.00010.
    snprintf(key, sizeof key, "%s.%05u", kind, id);
    s.setBytes(key, rec);
    s.setNum(next, id + 1);
    printf("%s\n", Hex(rec).c_str());
    return 0;
}

// Serves both sel and sdr: kind is the key prefix as well as the word in the messages. Without a
// subcommand it lists.
int Records(Store &s, const char *kind, const std::vector<std::string> &a, size_t exactLen) {
    std::string sub = a.size() > 1 ? a[1] : "list";
    if (sub == "list") {
        for (const auto &k : RecordKeys(s, kind))
            printf("%s\n", s.get(k).c_str());
        return 0;
    }
    if (sub == "clear") {
        for (const auto &k : RecordKeys(s, kind))
            s.erase(k);
        return 0;
    }
    if (sub == "add" && a.size() == 3)
        return AddRecord(s, kind, a[2], exactLen);
    return Fail(std::string("usage: ") + kind + " list | add HEX | clear");
}

// Appends the file, or standard input for "-", to out. It may stop early with more than
// kLogMaxBytes in out, so the caller must check the size before using the text.
bool ReadAll(const std::string &path, std::string &out) {
    FILE *in = path == "-" ? stdin : fopen(path.c_str(), "rb");
    if (!in)
        return false;
    char buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0) {
        out.append(buf, n);
        // Leaving once the limit is passed keeps an endless input from filling memory; the excess
        // is at most one buffer and is enough for the caller to refuse the text.
        if (out.size() > kLogMaxBytes)
            break;
    }
    // The error flag must be read before fclose, after which the stream is gone. It also catches a
    // directory, which can be opened for reading but fails at the first read.
    bool ok = !ferror(in);
    if (in != stdin)
        fclose(in);
    return ok;
}

// Both logs are plain texts in the store, and the first word picks which one. set, load and clear
// replace the whole text, while append goes through AppendLogLine.
int LogCmd(Store &s, const std::vector<std::string> &a) {
    const char *usage = "usage: log controller|trace [show | set TEXT | load FILE | clear |\n"
                        "       append [--time SECONDS] [--host NAME] SOURCE MESSAGE | append --raw LINE]";
    if (a.size() < 2 || (a[1] != "controller" && a[1] != "trace"))
        return Fail(usage);
    uint8_t index = a[1] == "controller" ? kControllerLog : kTraceLog;
    std::string sub = a.size() > 2 ? a[2] : "show";
    if (sub == "show" && a.size() <= 3) {
        std::string text = s.text(LogKey(index));
        // Written by length and without an added line feed, so zero bytes come out too and the
        // output is exactly the log.
        fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (sub == "clear" && a.size() == 3) {
        s.setText(LogKey(index), "");
        return 0;
    }
    // TEXT has its %XX escapes decoded, but the bytes of a file are taken as they are.
    if ((sub == "set" || sub == "load") && a.size() == 4) {
        std::string text;
        if (sub == "set")
            text = Unescape(a[3]);
        else if (!ReadAll(a[3], text))
            return Fail("cannot read " + a[3]);
        // The limit counts decoded bytes, so %0A is one byte and not three.
        if (text.size() > kLogMaxBytes)
            return Fail("a log holds at most " + std::to_string(kLogMaxBytes) + " bytes");
        s.setText(LogKey(index), text);
        return 0;
    }
    if (sub != "append")
        return Fail(usage);
    if (a.size() == 5 && a[3] == "--raw") {
        // One line feed is allowed if it is the last character: in "ab\n" it is at 2, and 2 + 1 is
        // the size. In "a\nb" text follows it, so the line is refused.
        if (a[4].find('\n') != std::string::npos && a[4].find('\n') + 1 != a[4].size())
            return Fail("one line at a time");
        return AppendLogLine(s, index, a[4]) ? 0 : Fail("line too long");
    }
    uint32_t seconds = ControllerClock(s);
    std::string host = "qel-emulated";
    size_t i = 3;
    // Options come in pairs before SOURCE, and the first word without "--" ends them. With --host
    // h1 SRC MSG, i goes from 3 to 5 and the size must be 7. A last word has no partner, so a lone
    // --host leaves the loop and ends in the usage message.
    for (; i + 1 < a.size() && a[i].rfind("--", 0) == 0; i += 2) {
        uint64_t v = 0;
        // A time that is no number or exceeds 32 bits fails this condition and falls through to
        // the bad option message.
        if (a[i] == "--time" && ParseNumber(a[i + 1], v) && v <= 0xFFFFFFFFu)
            seconds = static_cast<uint32_t>(v);
        else if (a[i] == "--host" && !a[i + 1].empty() && a[i + 1].find_first_of(" \t\n") == std::string::npos)
            host = a[i + 1];
        else
            return Fail("bad option " + a[i] + " " + a[i + 1]);
    }
    // Exactly SOURCE and MESSAGE must be left. SOURCE may hold no blank or colon because the line
    // puts a colon between the two, and a line feed in MESSAGE would make two log lines of one.
    if (a.size() != i + 2 || a[i].empty() || a[i].find_first_of(" \t\n:") != std::string::npos ||
        a[i + 1].find('\n') != std::string::npos)
        return Fail(usage);
    return AppendLogLine(s, index, LogLine(index, seconds, host, a[i], a[i + 1])) ? 0 : Fail("line too long");
}

// Lists, clears or adds faults. An added fault is checked completely first, so a bad option leaves
// the stored faults as they were.
int FaultCmd(Store &s, const std::vector<std::string> &a) {
    std::string sub = a.size() > 1 ? a[1] : "list";
    if (sub == "list") {
        for (const auto &f : ListFaults(s))
            printf("%s %s count=%u value=0x%X match=%s\n", f.entry.c_str(), f.kind.c_str(), f.count, f.value,
                   f.match.empty() ? "-" : f.match.c_str());
        return 0;
    }
    if (sub == "clear") {
        ClearFaults(s);
        return 0;
    }
    if (sub != "add" || a.size() < 4)
        return Fail("usage: fault add ENTRY KIND [--count N] [--value V] [--match M]");
    Fault f;
    f.entry = a[2];
    f.kind = a[3];
    static const char *kinds[] = {"timeout", "status", "null", "notdone", "busy", "noid", "working"};
    bool known = false;
    for (const char *k : kinds)
        known = known || f.kind == k;
    if (!known)
        return Fail("unknown fault kind " + f.kind);
    // rfind with position 0 tests for a prefix. Just the prefix is checked, so a misspelt name
    // after QZHIPM is accepted.
    if (f.entry != "*" && f.entry.rfind("QZHIPM", 0) != 0)
        return Fail("ENTRY must be an entry-point name (QZHIPM...) or '*'");
    // Takes an option and its value per round; the extra ++i at the end steps over the value. An
    // option given twice keeps its last value.
    for (size_t i = 4; i < a.size(); ++i) {
        if (i + 1 >= a.size())
            return Fail("option " + a[i] + " needs a value");
        uint64_t v = 0;
        if (a[i] == "--count" || a[i] == "--value") {
            if (!ParseNumber(a[i + 1], v) || v > 0xFFFFFFFFu)
                return Fail("bad number " + a[i + 1]);
            (a[i] == "--count" ? f.count : f.value) = static_cast<uint32_t>(v);
        } else if (a[i] == "--match") {
            f.match = a[i + 1];
            if (f.match.find(' ') != std::string::npos)
                return Fail("a match has no spaces");
        } else {
            return Fail("unknown option " + a[i]);
        }
        ++i;
    }
    // Zero counts as not given, so busy with --value 0 also becomes 0xC0.
    if (f.kind == "busy" && f.value == 0)
        f.value = 0xC0;
    AddFault(s, f);
    return 0;
}

// The controller's core dump (token 21 index 2), a text like the logs.
int CoredumpCmd(Store &s, const std::vector<std::string> &a) {
    const std::string key = "blob.21.2";
    std::string sub = a.size() > 1 ? a[1] : "show";
    if (sub == "show" && a.size() <= 2) {
        std::string text = s.text(key);
        fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (sub == "clear" && a.size() == 2) {
        // Clearing stores an empty text under the key and does not remove the key.
        s.setText(key, "");
        return 0;
    }
    if (sub == "set" && a.size() == 3) {
        std::string text = Unescape(a[2]);
        // Measured after decoding, so an escape such as %41 counts as one byte. 65535 is the
        // largest length that fits in 16 bits.
        if (text.size() > 65535)
            return Fail("a core dump holds at most 65535 bytes");
        s.setText(key, text);
        return 0;
    }
    return Fail("usage: coredump [show | set TEXT | clear]");
}

int Journal(const std::vector<std::string> &a) {
    Session ses; // the lock keeps writers out while the journal is read or cleared
    if (!Open(ses))
        return 1;
    std::string path = StateDir() + "/journal";
    if (a.size() > 1 && a[1] == "--clear") {
        // Empties the journal in place. O_CREAT lets clearing succeed when there is no journal
        // yet, and a file made this way is open to its owner alone.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return Fail("cannot clear " + path);
        close(fd);
        return 0;
    }
    if (a.size() > 1)
        return Fail("usage: journal [--clear]");
    FILE *in = fopen(path.c_str(), "r");
    // A journal that cannot be opened, as before the first request, prints nothing and counts as
    // success.
    if (!in)
        return 0;
    char buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0)
        fwrite(buf, 1, n, stdout);
    fclose(in);
    return 0;
}

// Picks the handler by the first word, so the list must not be empty; main sees to that. The
// result is the exit code of the program.
int Run(const std::vector<std::string> &a) {
    const std::string &cmd = a[0];
    // This stands before the session below because Journal takes the lock itself; a second session
    // here would ask for a lock this process already holds.
    if (cmd == "journal")
        return Journal(a);
    Session ses;
    if (!Open(ses))
        return 1;
    Store &s = ses.store();
    if (cmd == "show") {
        std::string prefix = a.size() > 1 ? a[1] : "";
        for (const auto &k : s.keysWithPrefix(prefix))
            printf("%s = %s\n", k.c_str(), Shown(k, s.get(k), false).c_str());
        return 0;
    }
    if (cmd == "get") {
        // --reveal counts as the option just when a key follows it. In both forms the key is the
        // last word, which is why a.back() fits either.
        bool reveal = a.size() == 3 && a[1] == "--reveal";
        if (a.size() != 2 && !reveal)
            return Fail("usage: get [--reveal] KEY");
        const std::string &key = a.back();
        // Tells a missing key from one with an empty value, which prints an empty line.
        if (!s.has(key))
            return Fail("no such key: " + key);
        printf("%s\n", Shown(key, s.get(key), reveal).c_str());
        return 0;
    }
    if (cmd == "set") {
        if (a.size() != 3)
            return Fail("usage: set KEY VALUE");
        // These characters would blur where the key ends in a "key = value" line.
        if (a[1].empty() || a[1].find_first_of(" \n=") != std::string::npos)
            return Fail("bad key: " + a[1]);
        // Decoding and then encoding brings different spellings to one stored form: A and %41 end
        // up the same.
        s.set(a[1], Escape(Unescape(a[2])));
        return 0;
    }
    if (cmd == "unset") {
        if (a.size() != 2)
            return Fail("usage: unset KEY");
        s.erase(a[1]);
        return 0;
    }
    if (cmd == "reset") {
        s.kv = DefaultState();
        // The map is replaced as a whole and not through a setter, so the change is marked by
        // hand.
        s.dirty = true;
        return 0;
    }
    if (cmd == "type") {
        if (a.size() == 1) {
            printf("0x%02X\n", s.num("qel.type", 0x81));
            return 0;
        }
        uint64_t v = 0;
        if (a.size() != 2 || !ParseNumber(a[1], v) || v > 0xFF)
            return Fail("usage: type [BYTE]");
        char buf[8];
        snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(v));
        s.set("qel.type", buf);
        // The name follows the type byte, so the two agree after this command: 0x81 gives Pelmo,
        // any other byte QEL.
        s.setText("ext.15.0.Name", v == 0x81 ? "Pelmo" : "QEL");
        return 0;
    }
    if (cmd == "service") {
        std::string sub = a.size() > 1 ? a[1] : "status";
        if (sub == "on" || sub == "off")
            s.setNum("service.enabled", sub == "on");
        else if (sub == "status")
            printf("%s\n", s.num("service.enabled") ? "on" : "off");
        else
            return Fail("usage: service on|off|status");
        return 0;
    }
    if (cmd == "ext") {
        uint64_t t = 0, i = 0;
        if (a.size() < 2 || a.size() > 3 || !ParseNumber(a[1], t) || t > 255 ||
            (a.size() == 3 && (!ParseNumber(a[2], i) || i > 255)))
            return Fail("usage: ext TOKEN [INDEX]");
        // The index is 0 when not given. The dot at the end keeps numbers apart: without it, index
        // 1 of a group would also match index 10. For ext 15 the key ext.15.0.Name is printed as
        // Name.
        std::string prefix = "ext." + std::to_string(t) + "." + std::to_string(i) + ".";
        auto keys = s.keysWithPrefix(prefix);
        if (keys.empty())
            return Fail("no such group or index");
        for (const auto &k : keys)
            printf("%s = %s\n", k.substr(prefix.size()).c_str(), Shown(k, s.get(k), false).c_str());
        return 0;
    }
    // An SEL record is exactly 16 bytes, while an SDR record states its own length in byte 4,
    // hence the 0 below.
    if (cmd == "sel")
        return Records(s, "sel", a, 16);
    if (cmd == "sdr")
        return Records(s, "sdr", a, 0);
    if (cmd == "seed") {
        if (a.size() != 1)
            return Fail("usage: seed");
        SeedEventLog(s);
        return 0;
    }
    if (cmd == "log")
        return LogCmd(s, a);
    if (cmd == "fault")
        return FaultCmd(s, a);
    if (cmd == "coredump")
        return CoredumpCmd(s, a);
    if (cmd == "sd") {
        std::string out;
        // SdCardTool fills out in both cases, with the text to print or with the error message.
        // Whatever its nonzero code, the exit code becomes 1.
        int rc = SdCardTool(s, a, out);
        if (rc != 0)
            return Fail(out);
        fputs(out.c_str(), stdout);
        return 0;
    }
    return Fail("unknown command " + cmd + " (see --help)");
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.empty() || a[0] == "--help" || a[0] == "-h" || a[0] == "help") {
        // Asked for, the help is normal output with exit code 0. Without a command it is an error,
        // so it goes to standard error with exit code 2, apart from the 1 of a failed command.
        fputs(kUsage, a.empty() ? stderr : stdout);
        return a.empty() ? 2 : 0;
    }
    int rc = Run(a);
    // Output is buffered, so a full disk or similar write error may show up only at this flush. It
    // then gives 1 even if the command succeeded; a change to the state has been made by that
    // time.
    if (fflush(stdout) != 0)
        return 1;
    return rc;
}
