// Emulated controller web server: declarations shared by its source files.
#ifndef QEL_WEBSERVER_H
#define QEL_WEBSERVER_H

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace websrv {

// Set by SIGTERM/SIGINT: every wait of the server ends early.
extern std::atomic<bool> g_stopping;

// One armed fault: KIND on PATH, for the Nth request to that path (0: every one).
struct Fault {
    std::string kind;
    std::string path;
    unsigned nth = 0;
};

struct CommandAnswer {
    std::string pattern;
    unsigned cmdrc = 0;
    std::string output;
};

struct Options {
    std::string cert;
    std::string key;
    std::vector<std::string> listen;
    unsigned port = 0;
    std::string portFile;
    std::string journal;
    std::string uploadDir;
    std::string toskel;
    std::string workDir;
    unsigned execTimeout = 30;
    unsigned idleTimeout = 30;
    // From connection altCertFrom on (0: never) the handshake presents altCert/altKey.
    std::string altCert;
    std::string altKey;
    unsigned altCertFrom = 0;
    bool closeAfterAnswer = false; // every connection ends after its first answer

    std::map<std::string, std::string> accounts; // user -> password
    std::string badLoginRc = "0x140004";
    std::string loginRc;     // empty: decided by the credentials
    std::string loginState;  // empty: no STATE element
    long pendingRounds = -1; // < 0: no pending poll
    std::string pendingFinal = "0x1";
    std::string refreshHost;
    unsigned refreshCount = 1;

    std::string discoverRc = "0x0";
    std::string endpointType = "QEL8";
    std::string endpointVersion = "1.00";
    std::string protocolType = "QELXML";
    std::string protocolVersion = "1.0";
    std::string qelType;    // empty: as local toskel prints
    std::string qelVersion; // empty: as local toskel prints

    uint32_t putfileCode = 0;
    unsigned putfileCodeNth = 0;
    std::vector<std::string> rejectSections;
    bool rejectVerifyOnly = false;
    bool dropSslresetcfg = false;
    std::map<std::string, unsigned> logRecords{{"getsel", 25}, {"getqellog", 25}, {"gettracelog", 25}};
    std::vector<CommandAnswer> cmdAnswers;

    std::vector<Fault> faults;
    std::string redirectHost;
    unsigned stallSeconds = 60;
    unsigned holdSeconds = 7;
    unsigned closeLaterMs = 3000; // how long a "closelater" connection stays open after its answer
};

// Parses the command line; on a bad switch prints a message and returns false.
bool ParseOptions(int argc, char **argv, Options &options);

// ---- text helpers (text.cpp) ----
std::string XmlEscape(const std::string &text);
std::string XmlUnescape(const std::string &text);
// Content between the first start tag and the first end tag after it.
bool XmlElement(const std::string &text, const std::string &name, std::string &out);
std::string ToCrLf(const std::string &text);
// Splits on blanks; double quotes group (a "" pair is an empty word).
std::vector<std::string> SplitCommandLine(const std::string &text);
std::string JournalEscape(const std::string &text);
std::string Hex(uint32_t value);
// Parses a number written in hexadecimal (with or without 0x).
bool ParseHex(const std::string &text, uint32_t &value);
bool ParseUnsigned(const std::string &text, unsigned long max, unsigned long &value);

// ---- exec (commands.cpp) ----
struct Upload {
    std::string data;
    bool complete = false;
    bool inProgress = false;
};

struct ExecResult {
    uint32_t cmdrc = 0;
    std::string output; // with LF line ends; turned into CR LF when sent
    std::string source; // "table" or "toskel"
    std::string note;   // extra journal fields ("applied=...")
    bool drop = false;  // close the connection without an answer
};

// What commands remember between runs.
struct RunnerState {
    bool csrGenerated = false;
    std::string csr;
};

class CommandRunner {
public:
    CommandRunner(const Options &options, const std::map<std::string, Upload> &uploads, const std::string &serverCert,
                  RunnerState &state);
    ExecResult Run(const std::string &command);

private:
    // Runs the local toskel in a private folder that holds the uploads and `files` (name -> contents); with
    // `readBack` the answer is that file of the folder after the run.
    ExecResult RunLocal(const std::vector<std::string> &args, const std::string &readBack = {},
                        const std::map<std::string, std::string> &files = {});
    ExecResult Table(const std::string &command, const std::vector<std::string> &words, bool &handled);
    ExecResult Logs(const std::vector<std::string> &words);
    ExecResult GetConfig(const std::vector<std::string> &words);
    ExecResult Config(const std::string &command);
    ExecResult Uploaded(const std::vector<std::string> &words);
    bool FileWordPresent(const std::string &word) const;

    const Options &options_;
    const std::map<std::string, Upload> &uploads_;
    const std::string &serverCert_;
    RunnerState &state_;
};

// A PEM certificate signing request made with the server's key (commands.cpp).
std::string MakeCsr(const std::string &keyFile);

// The file words under which an upload of the tag is seen by the commands.
std::vector<std::string> FileWordsOfTag(const std::string &tag);

} // namespace websrv

#endif
