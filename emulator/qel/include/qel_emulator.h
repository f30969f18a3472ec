/*
 * The emulated controller behind the stand-in host library.
 *
 * Every call of an entry point opens the state directory, takes its lock,
 * loads the state (parsed once per process and again only when the file
 * changed), does its work, writes the state back when it changed
 * (atomically: temporary file, then rename) and appends one line to the
 * request journal.  The same functions serve the stand-in library and the
 * qel-emulator tool, so both always agree on the state.
 *
 * State directory: $QEL_EMULATOR_STATE, default "/var/lib/qel-emulator".
 *   state    key = value lines (the controller model, fault list)
 *   journal  one line per entry-point call
 *   lock     flock target
 */
#ifndef QEL_EMULATOR_H
#define QEL_EMULATOR_H

#include <cstdint>
#include <sys/types.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qzhipm.h"

namespace qelemu {

using Bytes = std::vector<uint8_t>;

/* ---- state directory and store ---- */
std::string StateDir();

/* The controller model as key = value pairs.  Values use the file notation:
 * numbers in decimal or 0x-hex, byte strings in hex, texts with %XX escapes
 * for '%' and for bytes outside printable ASCII. */
class Store {
public:
    std::map<std::string, std::string> kv;
    bool dirty = false;

    bool has(const std::string &key) const { return kv.count(key) != 0; }
    std::string get(const std::string &key, const std::string &def = "") const;
    void set(const std::string &key, const std::string &value);
    void erase(const std::string &key);
    void erasePrefix(const std::string &prefix);
    std::vector<std::string> keysWithPrefix(const std::string &prefix) const;

    uint32_t num(const std::string &key, uint32_t def = 0) const;
    void setNum(const std::string &key, uint32_t value);
    Bytes bytes(const std::string &key) const; /* hex value */
    void setBytes(const std::string &key, const Bytes &value);
    std::string text(const std::string &key, const std::string &def = "") const; /* escaped value */
    void setText(const std::string &key, const std::string &value);
};

/* One locked transaction on the state directory. */
class Session {
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    bool ok() const { return ok_; }
    const std::string &error() const { return error_; }
    Store &store() { return *store_; }
    void journal(const std::string &line);
    /* Write the state now (also done by the destructor when it changed). */
    bool commit();

private:
    bool ok_ = false;
    int lockFd_ = -1; /* locked by this session */
    pid_t pid_ = 0;
    uint64_t commits_ = 0; /* the lock file's commit count at the start */
    std::string dir_;
    std::string error_;
    Store *store_; /* the process's copy of the state, read again only when the file changed */
    std::vector<std::string> journal_;
};

std::map<std::string, std::string> DefaultState();
/* The power requests (raw_power.cpp): true when the request is one of them, with its completion code and data. */
bool PowerRequest(Store &s, uint8_t netFnLun, uint8_t cmd, const Bytes &d, Bytes &out, uint8_t &cc);
void PowerDefaults(std::map<std::string, std::string> &kv);
/* The keys of stored SEL or SDR records ("sel.NNNNN", "sdr.NNNNN"), in order. */
std::vector<std::string> RecordKeys(const Store &s, const std::string &kind);
bool IsSecretKey(const std::string &key);

/* ---- encoding helpers (shared inside the emulator only) ---- */
std::string Hex(const uint8_t *p, size_t n);
std::string Hex(const Bytes &b);
bool ParseHex(const std::string &text, Bytes &out); /* spaces allowed */
std::string Escape(const std::string &raw);
std::string Unescape(const std::string &esc);
bool ParseNumber(const std::string &text, uint64_t &out);
std::string HashSecret(const Bytes &secret);
bool CheckSecret(const std::string &stored, const Bytes &secret);
uint32_t NowSeconds(); /* the emulator's one clock read */

/* ---- faults ----
 * kinds: timeout (status 3 or the given value), status (a completion code or
 * a full status word), null (no answer, status 0), notdone (QZHIPMCommand
 * result 0), busy (pass-through status byte 0xC0/0xFF, or another value, at
 * the start of an exchange), noid (status 0 but no command ID at the start of
 * an exchange), working (0x7E, to a poll unless a match says otherwise). */
struct Fault {
    std::string entry;
    std::string kind;
    uint32_t count = 1; /* 0: every call until cleared */
    uint32_t value = 0;
    std::string match;
};
std::vector<Fault> ListFaults(const Store &s);
void AddFault(Store &s, const Fault &f);
void ClearFaults(Store &s);
/* Finds the first fault for entry whose kind is one of kinds and whose match
 * accepts subject; consumes one count of it. */
bool TakeFault(Store &s, const std::string &entry, const std::vector<std::string> &kinds, const std::string &subject,
               Fault &out, const std::function<bool(const Fault &)> &accept = nullptr);

/* ---- extended configuration ---- */
/* header + payload; `first` is the header request of a read (offset 0): the
 * values that change from read to read (CSR status, SSH-key lead byte) move on
 * only then, so the chunks of one read agree. */
uint32_t ExtRead(Store &s, uint8_t token, uint8_t index, Bytes &image, bool first = true);
uint32_t ExtWrite(Store &s, uint8_t token, uint8_t index, const uint8_t *image, size_t len, std::string &journalImage);
void ExtDefaults(std::map<std::string, std::string> &kv);
/* The factory event-filter table (PEF parameter 6, filters 1-39). */
void PefFactoryFilters(std::map<std::string, std::string> &kv);
void ExtResetConfig(Store &s);
bool ExtKnownToken(uint8_t token);
/* For checks of the layout table: the tokens with a field layout, and the
 * largest read payload of one next to the size of the host's record. */
std::vector<uint8_t> ExtGroupTokens();
size_t ExtMaxReadPayload(uint8_t token, size_t &recordSize);

/* ---- event log ----
 * The controller log (token 21 index 1) and the trace log (index 3) are texts
 * of lines "Mmm dd hh:mm:ss HOST SOURCE: MESSAGE"; controller-log messages
 * begin with the year and a blank (1970 until the controller's clock is set).
 * A log travels as one image with a 16-bit total length, so it holds at most
 * kLogMaxBytes; appending drops the oldest lines to stay within that. */
constexpr uint8_t kControllerLog = 1;
constexpr uint8_t kTraceLog = 3;
constexpr size_t kLogMaxBytes = 65530;
std::string LogKey(uint8_t index); /* "blob.21.INDEX", an escaped text */
std::string LogLine(uint8_t index, uint32_t seconds, const std::string &host, const std::string &source,
                    const std::string &message);
/* Adds a line (and its newline when missing); false when the line alone is too long. */
bool AppendLogLine(Store &s, uint8_t index, std::string line);
/* The controller's clock (the SEL time), seconds since 1970 UTC. */
uint32_t ControllerClock(const Store &s);
/* A sample repository (full and compact sensor records, FRU, controller and
 * entity-association records) and SEL records of events of those sensors,
 * BIOS POST codes and OEM records; SeedEventLog replaces the stored SDR and
 * SEL records with them (record IDs from 1). */
std::vector<Bytes> SampleSdrRecords();
std::vector<Bytes> SampleSelRecords();
void SeedEventLog(Store &s);

/* ---- the firmware's command service ----
 * RunServiceCommand runs one "toskel ..." line from the service's own command
 * table and returns the reply text; shown is the line as the journal may show
 * it (no values).  A "ptreply.SUBCOMMAND" text in the state answers in place of
 * the built-in reply.  ServiceFileForHost gives the file of a transfer type the
 * host asks for, with its terminating NUL (an empty file has none);
 * ServiceFileFromHost keeps a file the host sent ("ptfile.TYPE").  lost is set
 * for a line whose reply is never to be handed out (the log listing that
 * starts at the record "ptlog.failstart" names). */
std::string RunServiceCommand(Store &s, const std::string &line, std::string &shown, bool &lost);
Bytes ServiceFileForHost(Store &s, uint8_t type);
void ServiceFileFromHost(Store &s, uint8_t type, const Bytes &file);

/* ---- raw requests ---- */
uint16_t RawCommand(Session &ses, const char *entry, RawIpmiCommand *req, RawIpmiCommand *rsp);

/* ---- the SD card ----
 * The card ("sd.present", "sd.writeprotect", "sd.enabled", "sd.initialized",
 * "sd.health", "sd.size"), its partition places ("sd.part.N.label",
 * ".emulation", ".access", ".attach", ".size", ".format"), the jobs of its
 * operations ("sd.job.N" = "OP PERCENT", N 0 the card; "sd.job.step",
 * "sd.job.hold", "sd.job.result", "sd.pending") and its boot partition
 * ("sd.boot.label", "sd.boot.once"; none in the factory state), whose label
 * must be a partition's.  SdCardDefaults adds the factory card (one
 * partition, VMED01).  SdCardRequest answers the sub-commands (d[0]) it
 * models and returns false for the others; SdCardLabels lists the
 * partitions' labels in index order; SdPartitionEmulation reads (value
 * NULL, the text in text) or sets the emulation of partition index for the
 * command service (false: no such partition or value); SdCardTool runs the
 * tool's "sd" command (output or error text in out, exit code returned). */
void SdCardDefaults(std::map<std::string, std::string> &kv);
std::vector<std::string> SdCardLabels(const Store &s);
bool SdCardRequest(Store &s, const Bytes &d, uint8_t &cc, Bytes &out);
bool SdPartitionEmulation(Store &s, unsigned index, const std::string *value, std::string &text);
int SdCardTool(Store &s, const std::vector<std::string> &a, std::string &out);

/* ---- entry points (the stand-in forwards each exported name here) ---- */
void FreeGeneric(void *answer);
uint16_t CommandRetry(RawIpmiCommand *req, RawIpmiCommand *rsp, uint32_t retries, uint32_t timeout);
uint16_t Command(RawIpmiCommand *req, RawIpmiCommand *rsp);
uint8_t *GetWatchdogTimer(uint8_t rsv, uint32_t *status, uint32_t timeout);
uint8_t GetBMCSlaveAddress();
uint8_t *GetIPMIVersion(uint8_t rsv, uint32_t *status, uint32_t timeout);
uint8_t *GetDeviceID(uint8_t slave, uint8_t lun, uint32_t *status, uint32_t timeout);
uint32_t SDRCacheAttach();
void SDRCacheDetach();
uint8_t *GetSDRHandleList();
uint8_t *GetSDR(uint16_t handle);
uint16_t GetNumSDREntries();
uint8_t *GetSDRByIndex(uint16_t index);
uint32_t SELCacheAttach();
void SELCacheDetach();
uint16_t GetNumSELEntries();
uint8_t *GetSELEntryByIndex(uint16_t index);
uint32_t SetSELTime(uint8_t rsv, uint32_t seconds, uint32_t timeout);
uint8_t *GetSELTime(uint8_t rsv, uint32_t *status, uint32_t timeout);
uint32_t ClearSEL(uint8_t confirm, uint8_t *result);
uint8_t *GetSensorReading(uint8_t slave, uint8_t lun, uint8_t sensor, uint32_t *status, uint32_t timeout);
uint32_t ChassisControl(uint8_t rsv, uint8_t control, uint32_t timeout);
uint8_t *GetChassisStatus(uint8_t rsv, uint32_t *status, uint32_t timeout);
uint8_t *ReadFRUData(uint8_t slave, uint8_t channel, uint8_t fruDevice, uint8_t area, uint8_t recordId,
                     uint32_t *status, uint32_t timeout);
uint8_t *GetSerialConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, uint8_t setSel, uint8_t blockSel,
                                         uint32_t *status, uint8_t answerLen, uint32_t timeout);
uint32_t SetSerialConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, const uint8_t *data, uint8_t len,
                                         uint32_t timeout);
uint8_t *GetLANConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, uint8_t setSel, uint8_t blockSel,
                                      uint32_t *status, uint8_t answerLen, uint32_t timeout);
uint32_t SetLANConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, const uint8_t *data, uint8_t len,
                                      uint32_t timeout);
uint8_t *GetSOLConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, uint8_t setSel, uint8_t blockSel,
                                      uint32_t *status, uint8_t answerLen, uint32_t timeout);
uint32_t SetSOLConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, const uint8_t *data, uint8_t len,
                                      uint32_t timeout);
uint8_t *GetOEMSOLConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, uint8_t setSel, uint8_t blockSel,
                                         uint32_t *status, uint8_t answerLen, uint32_t timeout);
uint32_t SetOEMSOLConfigurationParameter(uint8_t rsv, uint8_t channel, uint8_t param, const uint8_t *data, uint8_t len,
                                         uint32_t timeout);
uint8_t *GetUserName(uint8_t rsv, uint8_t userId, uint32_t *status, uint32_t timeout);
uint32_t SetUserName(uint8_t rsv, uint8_t userId, const uint8_t *name16, uint32_t timeout);
uint32_t SetUserPassword(uint8_t rsv, uint8_t userId, uint8_t op, uint8_t len, const uint8_t *buf, uint32_t timeout);
uint8_t *GetUserAccessInfo(uint8_t rsv, uint8_t channel, uint8_t userId, uint32_t *status, uint32_t timeout);
uint32_t SetUserAccessInfo(uint8_t rsv, uint8_t flagsAndChannel, uint8_t userId, uint8_t limits, uint32_t timeout);
uint8_t *GetChannelAccessInfo(uint8_t rsv, uint8_t channel, uint8_t which, uint32_t *status, uint32_t timeout);
uint8_t *GetChannelInfo(uint8_t rsv, uint8_t channel, uint32_t *status, uint32_t timeout);
uint8_t *GetSystemGUID(uint8_t rsv, uint32_t *status, uint32_t timeout);
uint32_t SetChannelAccessInfo(uint8_t rsv, uint8_t channel, uint8_t channelData, uint8_t limits, uint32_t timeout);
uint8_t *GetSessionInfo(uint8_t rsv, uint8_t sessionIndex, const uint8_t *sessionKey, uint8_t keyLen, uint32_t *status,
                        uint8_t answerLen, uint32_t timeout);
uint8_t *GetPEFCapabilities(uint8_t rsv, uint32_t *status, uint32_t timeout);
uint8_t *GetPEFConfiguration(uint8_t rsv, uint8_t param, uint8_t setSel, uint8_t blockSel, uint32_t *status,
                             uint8_t answerLen, uint32_t timeout);
uint32_t SetPEFConfiguration(uint8_t rsv, uint8_t param, const uint8_t *data, uint8_t len, uint32_t timeout);
uint32_t ResetToDefaultConfig(uint8_t rsv, uint32_t timeout);
uint8_t *GetQELExtendedConfigParameter(uint8_t rsv, uint8_t rsSlaveAddr, uint8_t channel, uint8_t netFnLun,
                                       const uint8_t *iana3, uint8_t reservationId, uint8_t token, uint8_t index,
                                       uint16_t offset, uint8_t count, uint32_t *status, uint32_t timeout);
uint32_t SetQELExtendedConfigParameter(uint8_t rsv, uint8_t channel, uint8_t netFnLun, uint8_t rsSlaveAddr,
                                       const uint8_t *iana3, uint8_t reservationId, uint8_t token, uint8_t index,
                                       uint16_t offset, uint16_t totalLen, uint16_t *unused, uint8_t rsv2,
                                       const uint8_t *image, uint32_t timeout);
uint8_t *GetSystemInfoParameter(uint8_t rsv, uint8_t getRevisionOnly, uint8_t param, uint8_t setSel, uint8_t blockSel,
                                uint8_t len, uint32_t *status, uint32_t timeout);
uint32_t SetSystemInfoParameter(uint8_t rsv, uint8_t param, uint8_t len, const uint8_t *data, uint32_t timeout);
uint8_t *SetChannelSecurityKeys(uint8_t channel, uint8_t op, uint8_t keyId, const uint8_t *key, uint8_t len,
                                uint32_t *status, uint32_t timeout);
uint8_t *GetUserPayloadAccessData(uint8_t channel, uint8_t userId, uint32_t *status, uint32_t timeout);
uint32_t SetUserPayloadAccessData(uint8_t channel, uint8_t userByte, const uint8_t *payload4, uint32_t timeout);
uint32_t AlertImmediate(uint8_t channel, uint8_t destSelector, uint8_t stringSelector, uint8_t *result,
                        uint32_t timeout);

} // namespace qelemu

#endif
