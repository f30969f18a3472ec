// The pondra application: command line, pre-login (PondraPreLogin.cpp), session start, mapping and the wait loop.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "BrnkCommandLine.h"
#include "Devices.h"
#include "KlepSession.h"

namespace pondra {

class PondraAPP;

class PondraAPPVMListener : public VMSessionListener {
public:
    explicit PondraAPPVMListener(PondraAPP &app) : app_(app) {}
    virtual ~PondraAPPVMListener() = default;
    void loginResponse(int status) override;
    void vdiskListUpdate() override;

private:
    PondraAPP &app_;
};

class VMAPPDeviceManagerListener : public DeviceManagerListener {
public:
    explicit VMAPPDeviceManagerListener(PondraAPP &app) : app_(app) {}
    virtual ~VMAPPDeviceManagerListener() = default;
    void localDeviceListChanged(DeviceManager &) override {}
    void localDeviceAdded(DeviceManager &, std::list<LocalDevice> &) override {}
    void remoteDeviceListChanged(DeviceManager &manager, std::vector<RemoteDevice> &added,
                                 std::vector<RemoteDevice> &removed) override;
    void deviceMapped(DeviceManager &, RemoteDevice &) override {}
    void deviceUnmapped(DeviceManager &, LocalDevice &, RemoteDevice &) override {}

private:
    PondraAPP &app_;
};

// Result of scanning the pre-login reply body.
struct PreLoginResult {
    int outcome = 1;
    int vport = -1;
    std::string userName;
    std::string password;
};

class PondraAPP : public AThread {
public:
    static constexpr const char *VERSION = "2.00.00.22110";

    PondraAPP(int argc, const char *const *argv);
    ~PondraAPP() override;
    void run() override;
    int Connect();
    int getCredentials();
    void MapDrive();
    void CreateLocalDevices();
    void ValidateOptions(int argc, const char *const *argv);
    void ValidateCommandLine();
    void GetUsrParams();
    static void PrintHelp(int synopsisOnly);
    static void PrintVersion();
    static int checkForFile(const std::string &path);
    static void isDeviceMounted(bool cd, const std::string &path);
    void requestVDiskInfo() { session_.sendVDiskInfoRequest(); }
    void fireRemoteDeviceListChanged() { vmListener_.vdiskListUpdate(); }
    void endThreads();
    void terminate();
    [[noreturn]] void ExitClean(int status);
    void handleLoginResponse(int status);
    bool isWaiting() const { return waiting_; }

    // Pre-login helpers.
    static int httpGetNext(const char *source, int sourceLength, char *line, int lineLength);
    // The body length a pre-login reply's header block announces: -1 for a status other than
    // 200, 0 when no length comes before the header block ends.
    static long replyBodyLength(const std::string &header);
    void NextNode(const char *body);
    void CleanNode();
    // Scans a pre-login body into its outcome (0, -1, -2 or the controller's status).
    PreLoginResult scanCredentials(const char *body, int length);
    static std::string percentEncode(const std::string &text);
    // Longest the whole pre-login may take: connect, TLS handshake, request and reply.
    static constexpr int PRELOGIN_TIMEOUT_MS = 30000;
    void setPreLoginTimeout(int ms) { preLoginTimeoutMs_ = ms; }

private:
    // A requested medium whose map request was never sent.
    bool mediumMissing() const;

    BrnkCommandLine commandLine_;
    KlepSession session_;
    std::string address_, user_, password_, tempUser_, tempPassword_;
    struct {
        int pos;
        char name[20];
        char attrName[20];
        char attrValue[20];
        char text[128];
    } node_{};
    std::string serverName_;
    int vport_ = 443;
    int webPort_ = 443;
    std::string floppyPath_, cdPath_;
    int floppyType_ = 0, cdType_ = 0;
    std::atomic<bool> floppyRequested_{false}, cdRequested_{false}, floppyMapped_{false}, cdMapped_{false},
        stopOnCertErrors_{false}, terminating_{false};
    PondraAPPVMListener vmListener_;
    VMAPPDeviceManagerListener dmListener_;
    LocalDevice *floppy_ = nullptr;
    LocalDevice *cd_ = nullptr;
    LinuxVMProvider *provider_ = nullptr;
    std::atomic<bool> waiting_{false};
    // A refused login ends the run on the receive thread with the controller's status; the wait
    // loop, which sees the session stop meanwhile, ends it with the same status.
    std::atomic<bool> loginRefused_{false};
    std::atomic<int> loginStatus_{0};
    int preLoginTimeoutMs_ = PRELOGIN_TIMEOUT_MS;
};

extern std::atomic<PondraAPP *> gApp;
extern std::atomic<int> signalOnce;
int secureGets(char *buffer, int size);

} // namespace pondra
