// One virtual-media session: connection, device manager, request processor and three threads.
#pragma once
#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "ASocket.h"
#include "ASupport.h"
#include "Devices.h"
#include "KlepPacket.h"
#include "RequestProcessor.h"

namespace pondra {

class KlepSession;

class VMSessionListener {
public:
    virtual void loginResponse(int status) = 0;
    virtual void vdiskListUpdate() = 0;

protected:
    ~VMSessionListener() = default;
};

class SendThread : public AThread {
public:
    explicit SendThread(KlepSession &s) : session_(s) {}
    ~SendThread() override;
    void run() override;
    void stopThread() override;
    void send(KlepPacket *packet);
    // Packets waiting to be written (taken out, oldest first); for inspection by tests.
    std::vector<std::unique_ptr<KlepPacket>> takeQueued();

private:
    KlepSession &session_;
    std::deque<KlepPacket *> queue_;
    Monitor monitor_;
};

class ReceiveThread : public AThread {
public:
    explicit ReceiveThread(KlepSession &s) : session_(s) {}
    ~ReceiveThread() override = default;
    void run() override;
    void stopThread() override { stop_ = true; }

private:
    KlepSession &session_;
};

class HeartBeatThread : public AThread {
public:
    explicit HeartBeatThread(KlepSession &s) : session_(s) {}
    ~HeartBeatThread() override = default;
    void run() override;
    void stopThread() override;

private:
    bool sleepSecond();
    KlepSession &session_;
    Monitor monitor_;
};

class KlepSession {
public:
    KlepSession();
    virtual ~KlepSession();
    KlepSession(const KlepSession &) = delete;
    KlepSession &operator=(const KlepSession &) = delete;

    void addListener(VMSessionListener *l) { listeners_.push_back(l); }
    void removeListener(VMSessionListener *l);
    void connect(const std::string &host, int port);
    void sendLogin(const std::string &user);
    void sendLoginUser(const std::string &user, const std::string &password);
    void sendVDiskInfoRequest();
    void sendMapRequest(LocalDevice &local, RemoteDevice &remote, bool flag);
    void sendMapRequest2(LocalDevice &local, RemoteDevice &remote, bool flag);
    DeviceManager &getDeviceManager() { return deviceManager_; }
    bool isSessionStopped() const { return stopped_; }
    void stopSession();
    void fireLoginResponse(int status);
    void setSilent(bool s);
    bool isSilent() const { return silent_; }

    void sendRequest(KlepPacket *packet);
    void sendHeartbeatMsg();
    void sendResponseData(RemoteDevice &remote, LocalDevice &local, long first, int maxBlocks,
                          const unsigned char *data, long bytes);
    AInputStream &getInputStream();
    AOutputStream &getOutputStream();
    ASocket *getConnection() { return connection_.get(); }
    RequestProcessor &getRequestProcessor() { return processor_; }
    SendThread &getSendThread() { return sendThread_; }
    std::atomic<int> &mappedCount() { return mapped_; }
    const std::vector<unsigned char> &getRandomData() const { return random_; }
    // Longest the Wesp set-up and the login may take together, up to the login answer.
    static constexpr int CONNECT_TIMEOUT_MS = 30000;
    void setConnectTimeout(int ms) { connectTimeoutMs_ = ms; }
    // The login was answered: from now on a silent controller is normal.
    void loginAnswered();

private:
    void stopThreads();
    void checkLoginName(const std::string &user) const;
    // Announces the mapping, records it and queues its built request.
    void completeMapRequest(LocalDevice &local, RemoteDevice &remote, std::unique_ptr<KlepPacket> request);

    std::atomic<bool> silent_{false};
    std::atomic<bool> stopped_{false};
    std::atomic<bool> shuttingDown_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<int> mapped_{0};
    int connectTimeoutMs_ = CONNECT_TIMEOUT_MS;
    std::unique_ptr<ASocket> connection_;
    std::vector<unsigned char> random_;
    DeviceManager deviceManager_;
    SendThread sendThread_;
    ReceiveThread receiveThread_;
    RequestProcessor processor_;
    std::list<VMSessionListener *> listeners_;
    HeartBeatThread heartbeatThread_;
};

} // namespace pondra
