// The firmware's command service: the command lines it runs and the files it
// keeps.  The chunked exchanges that carry them are in raw.cpp.
//
// Files sent by the host are kept by transfer type ("ptfile.TYPE"; private
// keys and keytabs as length and digest only) until a command installs them:
// certificates of type 1 and 2 become the controller's server and CA
// certificate (the same records the extended configuration hands out), the
// private key and the keytab keep their digests there as well.
#include "qel_emulator.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace qelemu {

namespace {

const char kCrLf[] = "\r\n";

std::string Lower(const std::string &t) {
    std::string l;
    for (char c : t)
        l.push_back(static_cast<char>(tolower(static_cast<unsigned char>(c))));
    return l;
}

bool IsPasswordObject(const std::string &object) {
    std::string l = Lower(object);
    return l.find("password") != std::string::npos;
}

bool IsDecimal(const std::string &t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
}

// An option's number: a decimal of at most six digits.
bool SmallNumber(const std::string &t, long &value) {
    if (!IsDecimal(t) || t.size() > 6)
        return false;
    value = std::stol(t);
    return true;
}

// Words of one command line: blanks separate, double quotes group (and are dropped).
std::vector<std::string> SplitWords(const std::string &line) {
    std::vector<std::string> args;
    std::string cur;
    bool inQuote = false, any = false;
    for (char c : line) {
        if (c == '"') {
            inQuote = !inQuote;
            any = true;
        } else if (c == ' ' && !inQuote) {
            if (any)
                args.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur.push_back(c);
            any = true;
        }
    }
    if (any)
        args.push_back(cur);
    return args;
}

// The words after the subcommand: "-x value" options, "-x" flags, and plain words.
struct Words {
    std::vector<std::string> w;

    bool flag(const char *opt) const {
        for (const auto &x : w)
            if (x == opt)
                return true;
        return false;
    }
    bool opt(const char *opt, std::string &value) const {
        for (size_t i = 0; i + 1 < w.size(); ++i)
            if (w[i] == opt) {
                value = w[i + 1];
                return true;
            }
        return false;
    }
    bool num(const char *name, long &value) const {
        std::string t;
        return opt(name, t) && SmallNumber(t, value);
    }
};

std::string Err(const std::string &text) {
    return "ERROR: " + text + kCrLf;
}

std::string Ok(const std::string &text) {
    return text + kCrLf;
}

// Where the controller keeps a certificate of a type of the certificate commands.
std::string CertKey(long type) {
    return type == 1 || type == 2 ? "blob.22." + std::to_string(type) : "ptcert." + std::to_string(type);
}

const char kDefaultCert[] = "-----BEGIN CERTIFICATE-----\nqel-emulated default web server certificate\n"
                            "-----END CERTIFICATE-----\n";

bool HaveFile(const Store &s, uint8_t type) {
    return s.has("ptfile." + std::to_string(type)) || s.has("ptfile." + std::to_string(type) + ".length");
}

// Moves a kept file to its place; secrets move as length and digest.
void Install(Store &s, uint8_t type, const std::string &dest) {
    std::string k = "ptfile." + std::to_string(type);
    if (s.has(k + ".length")) {
        s.set(dest + ".length", s.get(k + ".length"));
        s.set(dest + ".sha256", s.get(k + ".sha256"));
        s.erase(k + ".length");
        s.erase(k + ".sha256");
        return;
    }
    s.set(dest, s.get(k));
    s.erase(k);
}

// The service's own request uses the first CSR data set.
std::string CsrFromData(const Store &s) {
    std::string t = "-----BEGIN CERTIFICATE REQUEST-----\n";
    for (const char *o : {"cfgQelSecCsrCommonName", "cfgQelSecCsrOrganizationName", "cfgQelSecCsrOrganizationUnit",
                          "cfgQelSecCsrLocalityName", "cfgQelSecCsrStateName", "cfgQelSecCsrCountryCode",
                          "cfgQelSecCsrEmailAddr", "cfgQelSecCsrKeySize"})
        t += std::string(o + 12) + "=" + s.text(std::string("pt.cfgQelSecurityData.1.") + o) + "\n";
    return t + "-----END CERTIFICATE REQUEST-----\n";
}

using Handler = std::string (*)(Store &, const Words &);

struct FwCommand {
    const char *name;
    const char *help; // description, usage lines
    Handler run;
};

// The emulation type of an SD-card partition lives on the card itself.
std::string PartitionEmulation(Store &s, const std::string &object, const std::string &index, const std::string *value,
                               bool set) {
    if (object != "cfgMirrinPartitionEmulationType")
        return Err("Invalid object name specified.");
    uint64_t n = 0;
    std::string text;
    if (index.empty() || !ParseNumber(index, n) || n < 1 || n > 16 ||
        !SdPartitionEmulation(s, static_cast<unsigned>(n), nullptr, text))
        return Err("Invalid index specified.");
    if (!set)
        return value != nullptr ? Err("Invalid syntax.") : text + kCrLf;
    if (value == nullptr)
        return Err("Invalid syntax. A value is missing.");
    if (!SdPartitionEmulation(s, static_cast<unsigned>(n), value, text))
        return Err("Invalid object value specified.");
    return Ok("Object value modified successfully");
}

std::string Configure(Store &s, const Words &a, bool set) {
    std::string group, object, index, value;
    bool haveValue = false;
    for (size_t i = 0; i < a.w.size(); ++i) {
        if ((a.w[i] == "-g" || a.w[i] == "-o" || a.w[i] == "-i") && i + 1 < a.w.size()) {
            std::string &dst = a.w[i] == "-g" ? group : a.w[i] == "-o" ? object : index;
            dst = a.w[++i];
        } else if (!haveValue) {
            value = a.w[i];
            haveValue = true;
        } else {
            return Err("Invalid syntax.");
        }
    }
    if (group.empty() || object.empty())
        return Err("Invalid syntax.");
    if (group == "cfgMirrinPartition")
        return PartitionEmulation(s, object, index, haveValue ? &value : nullptr, set);
    if (s.keysWithPrefix("pt." + group + ".").empty())
        return Err("Invalid group name specified.");
    std::string key = "pt." + group + "." + (index.empty() ? "" : index + ".") + object;
    if (!s.has(key))
        return Err(index.empty() || s.keysWithPrefix("pt." + group + "." + index + ".").size()
                       ? "Invalid object name specified."
                       : "Invalid index specified.");
    if (!set) {
        if (haveValue)
            return Err("Invalid syntax.");
        return (IsPasswordObject(object) ? "" : s.text(key)) + kCrLf;
    }
    if (!haveValue)
        return Err("Invalid syntax. A value is missing.");
    if (IsPasswordObject(object)) {
        s.set(key, HashSecret(Bytes(value.begin(), value.end())));
    } else {
        if (IsDecimal(s.text(key)) && !IsDecimal(value))
            return Err("Invalid object value specified.");
        s.setText(key, value);
    }
    return Ok("Object value modified successfully");
}

std::string GetConfig(Store &s, const Words &a) {
    return Configure(s, a, false);
}

std::string SetConfig(Store &s, const Words &a) {
    return Configure(s, a, true);
}

std::string GetVersion(Store &s, const Words &a) {
    if (!a.w.empty())
        return Err("Invalid syntax. The subcommand does not take options.");
    return "Bios Version                : " + s.text("fwcmd.version.bios", "1.0.0") + kCrLf +
           "QEL Version                 : " + s.text("fwcmd.version.qel", "1.00") + kCrLf +
           "QEL Services Version        : " + s.text("fwcmd.version.services", "1.0.0") + kCrLf;
}

std::string GetWovVersion(Store &s, const Words &a) {
    if (!a.w.empty())
        return Err("Invalid syntax. The subcommand does not take options.");
    return "WOV Version : " + s.text("fwcmd.version.wov", "1.0.0") + kCrLf;
}

std::string GetLed(Store &s, const Words &a) {
    if (!a.w.empty())
        return Err("Invalid syntax. The subcommand does not take options.");
    return Ok(std::string("LED State : ") + (s.num("fwcmd.led") ? "Blinking" : "Not-Blinking"));
}

std::string SetLed(Store &s, const Words &a) {
    long v = -1;
    if (a.w.size() != 2 || !a.num("-l", v) || v > 1)
        return Err("Invalid syntax. The LED state (-l) must be 0 or 1.");
    s.setNum("fwcmd.led", static_cast<uint32_t>(v));
    return Ok(v ? "LED is blinking." : "LED state was changed successfully.");
}

std::string SslCertView(Store &s, const Words &a) {
    long t = 0;
    if (!a.num("-t", t) || t < 1 || t > 4)
        return Err("Invalid syntax. Certificate type (-t) must be 1 to 4.");
    std::string k = CertKey(t);
    if (!s.has(k))
        return Err("No certificate of this type is present.");
    std::string cert = s.text(k);
    return "Certificate type : " + std::to_string(t) + kCrLf + "Length           : " + std::to_string(cert.size()) +
           " bytes" + kCrLf + cert;
}

std::string SslEncryptionStrength(Store &s, const Words &a) {
    if (!a.w.empty())
        return Err("Invalid syntax. The subcommand does not take options.");
    return Ok("Encryption strength : " + s.text("fwcmd.sslstrength", "128-bit or higher"));
}

std::string SslResetCfg(Store &s, const Words &a) {
    if (!a.w.empty())
        return Err("Invalid syntax. The subcommand does not take options.");
    s.setText("blob.22.1", kDefaultCert);
    return Ok("The web server certificate was reset to its default.");
}

std::string SslCertUpload(Store &s, const Words &a) {
    long t = 0, e = 1;
    std::string f, k, pin;
    if (!a.opt("-f", f) || f != "sslcertfile")
        return Err("Invalid syntax. The certificate file (-f) must be sslcertfile.");
    if (!a.num("-t", t) || t < 1 || t > 4)
        return Err("Invalid certificate type specified with -t option.");
    bool withKey = a.opt("-k", k);
    if (withKey && (k != "pvtkeyfile" || t > 2))
        return Err("Invalid syntax. A private key (-k pvtkeyfile) goes with certificate types 1 and 2 only.");
    if (a.flag("-e") && (!a.num("-e", e) || e < 1 || e > 2))
        return Err("Invalid encryption type specified with -e option.");
    if (e == 2 && (!a.opt("-p", pin) || pin.empty()))
        return Err("Pin not specified for PKCS12 certificate.");
    if (!HaveFile(s, 0))
        return Err("No certificate file has been received.");
    if (withKey && !HaveFile(s, 2))
        return Err("No private key file has been received.");
    Install(s, 0, CertKey(t));
    if (withKey)
        Install(s, 2, "blob.22.7");
    return Ok("Certificate successfully uploaded.");
}

std::string SslKeyUpload(Store &s, const Words &a) {
    long t = 0;
    std::string f;
    if (!a.opt("-f", f) || f != "sslcertfile")
        return Err("Invalid syntax. The key file (-f) must be sslcertfile.");
    if (!a.num("-t", t) || t < 1 || t > 255)
        return Err("Invalid SSL key type specified with -t option.");
    if (!HaveFile(s, 2))
        return Err("No key file has been received.");
    Install(s, 2, t == 1 ? "blob.22.7" : "ptkey." + std::to_string(t));
    return Ok("SSL key successfully uploaded.");
}

std::string SslCsrGen(Store &s, const Words &a) {
    long t = 1;
    if (a.flag("-t") && (!a.num("-t", t) || t < 1 || t > 255))
        return Err("Invalid CSR type specified with -t option.");
    bool g = a.flag("-g"), st = a.flag("-s");
    std::string f;
    bool file = a.opt("-f", f);
    if (file && f != "csrfile")
        return Err("Invalid syntax. The CSR file (-f) must be csrfile.");
    if ((st && (g || file)) || (!st && !g && !file))
        return Err("Invalid syntax.");
    if (st)
        return Ok(s.has("blob.22.3") ? "CSR generation status : CSR is available."
                                     : "CSR generation status : no CSR has been generated.");
    if (g) {
        s.setText("blob.22.3", CsrFromData(s));
        s.setNum("csr.status", 0);
        return Ok("CSR was generated successfully.");
    }
    if (!s.has("blob.22.3"))
        return Err("No CSR has been generated.");
    return Ok("CSR is ready for download.");
}

std::string SslCertDownload(Store &s, const Words &a) {
    long t = 0;
    std::string f;
    if (!a.opt("-f", f) || f != "sslcertfile" || !a.num("-t", t) || t < 1 || t > 4)
        return Err("Invalid syntax. Both -f sslcertfile and -t (1 to 4) must be specified.");
    if (!s.has(CertKey(t)))
        return Err("No certificate of this type is present.");
    s.set("ptdownload.0", CertKey(t));
    return Ok("Certificate successfully downloaded from the QEL.");
}

std::string KrbKeytabUpload(Store &s, const Words &a) {
    std::string f;
    if (!a.opt("-f", f) || f != "krbkeytabfile")
        return Err("Invalid syntax. The keytab file (-f) must be krbkeytabfile.");
    if (!HaveFile(s, 1))
        return Err("No keytab file has been received.");
    Install(s, 1, "blob.22.9");
    return Ok("Kerberos keytab successfully uploaded.");
}

std::string UserCertUpload(Store &s, const Words &a) {
    long t = 0, i = 0;
    std::string f;
    if (!a.opt("-f", f) || f != "usercertfile" || !a.num("-t", t) || t < 1 || t > 2 || !a.num("-i", i) || i < 1 ||
        i > 16)
        return Err("Invalid syntax.");
    if (!HaveFile(s, 0))
        return Err("No certificate file has been received.");
    Install(s, 0, "ptusercert." + std::to_string(i) + "." + std::to_string(t));
    return Ok("User certificate successfully uploaded.");
}

std::string TestKmsConnectivity(Store &s, const Words &a) {
    long p = 0;
    if (!a.num("-p", p))
        return Err("Invalid syntax. A profile (-p) must be specified.");
    std::string addr = "pt.cfgKMSProfile." + std::to_string(p) + ".cfgKMSProfileIPAddress";
    if (!s.has(addr))
        return Err("Invalid profile specified.");
    if (s.text(addr) == "0.0.0.0" || s.text(addr).empty())
        return Err("The key-management server of this profile is not configured.");
    return Ok("Test connectivity to the key-management server succeeded.");
}

// The records of one of the controller's logs as the service lists them: the
// SEL's records (their 16 bytes in hex) and the lines of the controller log
// and the trace log, oldest first.
std::vector<std::string> LogRecords(const Store &s, const std::string &sub) {
    std::vector<std::string> records;
    if (sub == "getsel") {
        for (const auto &k : RecordKeys(s, "sel"))
            records.push_back(Hex(s.bytes(k)));
        return records;
    }
    std::istringstream text(s.text(LogKey(sub == "getqellog" ? kControllerLog : kTraceLog)));
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            records.push_back(line);
    }
    return records;
}

// getsel, getqellog and gettracelog: "-i" answers the number of records;
// "-c K -s S" (either may be left out; with any of -A, -d D, -E, -R, -o) the
// records S to S+K-1 that there are, one line each, "Record N: " before each
// unless -A is given.
std::string ListLog(Store &s, const Words &a, const std::string &sub) {
    bool info = false, bare = false, haveCount = false, haveStart = false;
    long count = 0, start = 1, v = 0;
    for (size_t i = 0; i < a.w.size(); ++i) {
        const std::string &w = a.w[i];
        if (w == "-i") {
            info = true;
        } else if (w == "-A") {
            bare = true;
        } else if (w == "-E" || w == "-R" || w == "-o") {
            // the forms of a record; the service's lines have one form only
        } else if ((w == "-c" || w == "-s" || w == "-d") && i + 1 < a.w.size() && SmallNumber(a.w[i + 1], v)) {
            ++i;
            if (w == "-c") {
                count = v;
                haveCount = true;
            } else if (w == "-s") {
                start = v;
                haveStart = true;
            }
        } else {
            return Err("Invalid syntax.");
        }
    }
    if ((haveCount && count < 1) || (haveStart && start < 1) || (info && (haveCount || haveStart)))
        return Err("Invalid syntax.");
    std::vector<std::string> records = LogRecords(s, sub);
    if (info)
        return (bare ? "" : "Total Records: ") + std::to_string(records.size()) + kCrLf;
    if (records.empty())
        return Ok("There are no records available to display.");
    if (static_cast<size_t>(start) > records.size())
        return Err("The starting record exceeds the number of records.");
    size_t last = haveCount ? std::min(records.size(), static_cast<size_t>(start + count - 1)) : records.size();
    std::string t;
    for (size_t n = static_cast<size_t>(start); n <= last; ++n)
        t += (bare ? "" : "Record " + std::to_string(n) + ": ") + records[n - 1] + kCrLf;
    return t;
}

std::string GetSel(Store &s, const Words &a) {
    return ListLog(s, a, "getsel");
}

std::string GetQelLog(Store &s, const Words &a) {
    return ListLog(s, a, "getqellog");
}

std::string GetTraceLog(Store &s, const Words &a) {
    return ListLog(s, a, "gettracelog");
}

std::string Help(Store &s, const Words &a);

const FwCommand kCommands[] = {
    {"getconfig", "display the configuration of the QEL\ntoskel getconfig -g <group> [-i <index>] -o <object>",
     GetConfig},
    {"config", "modify the configuration of the QEL\ntoskel config -g <group> [-i <index>] -o <object> <value>",
     SetConfig},
    {"getversion", "display the current version information\ntoskel getversion", GetVersion},
    {"getwovversion", "display the WOV version\ntoskel getwovversion", GetWovVersion},
    {"getled", "display the state of the identify LED\ntoskel getled", GetLed},
    {"setled", "set the state of the identify LED\ntoskel setled -l <0|1>", SetLed},
    {"sslcertview", "display a certificate of the QEL\ntoskel sslcertview -t <type>", SslCertView},
    {"sslencryptionstrength", "display the web server's encryption strength\ntoskel sslencryptionstrength",
     SslEncryptionStrength},
    {"sslresetcfg", "restore the default web server certificate\ntoskel sslresetcfg", SslResetCfg},
    {"sslcertupload",
     "upload a certificate to the QEL\ntoskel sslcertupload -t <type> -f <filename> [-k <keyfile>] [-e <1|2>] "
     "[-p <pin>]",
     SslCertUpload},
    {"sslkeyupload", "upload an SSL key to the QEL\ntoskel sslkeyupload -t <type> -f <filename>", SslKeyUpload},
    {"sslcsrgen", "generate or download a certificate signing request\ntoskel sslcsrgen [-g] [-f <filename>] | -s",
     SslCsrGen},
    {"sslcertdownload", "download a certificate from the QEL\ntoskel sslcertdownload -t <type> -f <filename>",
     SslCertDownload},
    {"krbkeytabupload", "upload a Kerberos keytab\ntoskel krbkeytabupload -f <filename>", KrbKeytabUpload},
    {"usercertupload", "upload a user certificate\ntoskel usercertupload -t <type> -f <filename> -i <index>",
     UserCertUpload},
    {"testkmsconnectivity", "test the connection to a key-management server\ntoskel testkmsconnectivity -p <profile>",
     TestKmsConnectivity},
    {"getsel", "display records from the System Event Log\ntoskel getsel [-s <start>] [-c <count>] | -i", GetSel},
    {"getqellog", "display the QEL log\ntoskel getqellog [-s <start>] [-c <count>] | -i", GetQelLog},
    {"gettracelog", "display the QEL trace log\ntoskel gettracelog [-s <start>] [-c <count>] | -i", GetTraceLog},
    {"help", "display the help of a subcommand\ntoskel help <subcommand>", Help},
};

const FwCommand *Find(const std::string &name) {
    for (const auto &c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

std::string Help(Store &, const Words &a) {
    if (a.w.empty()) {
        std::string t = "Subcommands of the QEL's command service:" + std::string(kCrLf);
        for (const auto &c : kCommands)
            t += std::string(c.name) + kCrLf;
        return t;
    }
    const FwCommand *c = a.w.size() == 1 ? Find(a.w[0]) : nullptr;
    if (!c)
        return Err("Invalid subcommand specified.");
    std::string h = c->help;
    size_t nl = h.find('\n');
    return std::string(c->name) + " -- " + h.substr(0, nl) + kCrLf + kCrLf + "Usage:" + kCrLf + kCrLf +
           h.substr(nl + 1) + kCrLf;
}

// The journal form of a line: names of groups, objects and indexes and the
// option letters stand; every other word only by its length (values, PINs).
std::string Shown(const std::vector<std::string> &w) {
    std::string t;
    for (size_t i = 0; i < w.size(); ++i) {
        bool name = i < 2 || (w[i].size() == 2 && w[i][0] == '-') ||
                    (i > 0 && (w[i - 1] == "-g" || w[i - 1] == "-o" || w[i - 1] == "-i" || w[i - 1] == "-t"));
        t += (i ? " " : "") + (name ? w[i] : "<" + std::to_string(w[i].size()) + " bytes>");
    }
    return t;
}

} // namespace

std::string RunServiceCommand(Store &s, const std::string &line, std::string &shown, bool &lost) {
    lost = false;
    if (line.find_first_of("\r\n") != std::string::npos) {
        shown = "<" + std::to_string(line.size()) + " bytes, several lines>";
        return Err("Invalid syntax.");
    }
    auto words = SplitWords(line);
    shown = Shown(words);
    if (words.empty() || words[0] != "toskel")
        return Err("Invalid syntax.");
    std::string sub = words.size() > 1 ? words[1] : "";
    // a reply set in the state stands for the firmware's own one (old firmware, long texts)
    std::string fixed = "ptreply." + sub;
    if (!sub.empty() && s.has(fixed))
        return s.text(fixed);
    const FwCommand *c = Find(sub);
    if (!c)
        return Err("Invalid subcommand specified.");
    Words a{std::vector<std::string>(words.begin() + 2, words.end())};
    // the switch of a failed listing: the one that starts at ptlog.failstart loses its reply
    uint64_t failAt = 0, startAt = 0;
    std::string startWord;
    if ((sub == "getsel" || sub == "getqellog" || sub == "gettracelog") && s.has("ptlog.failstart") &&
        ParseNumber(s.get("ptlog.failstart"), failAt) && a.opt("-s", startWord) && ParseNumber(startWord, startAt) &&
        startAt == failAt)
        lost = true;
    return c->run(s, a);
}

Bytes ServiceFileForHost(Store &s, uint8_t type) {
    std::string t;
    if (type == 6) {
        t = s.has("blob.22.3") ? s.text("blob.22.3") : CsrFromData(s);
    } else if (type == 0) {
        // the certificate the last download command chose, else the server's
        std::string key = s.get("ptdownload.0");
        t = s.text(key.empty() ? "blob.22.1" : key);
    } else if (type == 5) {
        t = s.text("ptfile.5");
    }
    Bytes b(t.begin(), t.end());
    if (!b.empty())
        b.push_back(0); // text files travel with their terminator
    return b;
}

void ServiceFileFromHost(Store &s, uint8_t type, const Bytes &f) {
    std::string k = "ptfile." + std::to_string(type);
    s.erase(k);
    s.erase(k + ".length");
    s.erase(k + ".sha256");
    if (type == 1 || type == 2) { // keytab and private key: length and digest only
        s.setNum(k + ".length", static_cast<uint32_t>(f.size()));
        s.set(k + ".sha256", HashSecret(f));
        return;
    }
    s.setText(k, std::string(f.begin(), f.end()));
}

} // namespace qelemu
