#include "KlepSession.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ProtocolWesp.h"

namespace pondra {

// ---------------------------------------------------------------- SendThread

SendThread::~SendThread() {
    for (auto *p : queue_)
        delete p;
}

void SendThread::send(KlepPacket *packet) {
    if (!packet)
        return;
    MonitorLock lock = monitor_.acquireLock();
    queue_.push_back(packet);
    // Woken after the lock is released, the send thread does not wait for it again.
    lock.releaseLock();
    monitor_.notify();
}

void SendThread::stopThread() {
    MonitorLock lock = monitor_.acquireLock();
    stop_ = true;
    monitor_.notifyAll();
}

std::vector<std::unique_ptr<KlepPacket>> SendThread::takeQueued() {
    MonitorLock lock = monitor_.acquireLock();
    std::vector<std::unique_ptr<KlepPacket>> out;
    for (auto *p : queue_)
        out.emplace_back(p);
    queue_.clear();
    return out;
}

void SendThread::run() {
    for (;;) {
        std::unique_ptr<KlepPacket> packet;
        {
            MonitorLock lock = monitor_.acquireLock();
            while (queue_.empty() && !stop_)
                monitor_.wait();
            // On a stop, packets already queued (such as the answer to a release) still go out.
            if (queue_.empty())
                return;
            packet.reset(queue_.front());
            queue_.pop_front();
        }
        ASocket *conn = session_.getConnection();
        if (!conn)
            continue;
        try {
            // Header and payload leave in one write.
            Bytes scratch;
            const Bytes &wire = packet->encodePacket(scratch);
            conn->write(wire.data(), static_cast<int>(wire.size()));
            PTRACE(7, "%s sent %s\n", "SendThread::run", packet->getDisplayMessage());
        } catch (const char *e) {
            if (!session_.isSilent())
                printf("Error: %s\n", e);
            fflush(stdout);
            stop_ = true;
            // The receive thread sees the closed connection and stops the session.
            conn->shutdownIO();
            return;
        }
    }
}

// ---------------------------------------------------------------- ReceiveThread

void ReceiveThread::run() {
    PacketReceiver receiver;
    try {
        while (!stop_) {
            std::unique_ptr<KlepPacket> packet(receiver.receive(session_.getInputStream()));
            if (!packet) {
                // A packet type this client does not know: its payload is consumed, go on.
                PTRACE(1, "%s skipped a packet of unknown type\n", "ReceiveThread::run");
                continue;
            }
            session_.getRequestProcessor().process(*packet);
        }
    } catch (const char *e) {
        if (stop_)
            return;
        if (!session_.isSilent())
            printf("Error: %s\n", e);
        fflush(stdout);
        stop_ = true;
        session_.stopSession();
    } catch (const std::string &e) {
        if (stop_)
            return;
        if (!session_.isSilent())
            printf("Error: %s\n", e.c_str());
        fflush(stdout);
        stop_ = true;
        session_.stopSession();
    } catch (...) {
        if (stop_)
            return;
        int e = errno;
        if (!session_.isSilent()) {
            printf("Receive Thread Error");
            if (e != 0)
                printf(" %i\n", e);
            fflush(stdout);
        }
        stop_ = true;
        session_.stopSession();
    }
}

// ---------------------------------------------------------------- HeartBeatThread

void HeartBeatThread::stopThread() {
    MonitorLock lock = monitor_.acquireLock();
    stop_ = true;
    monitor_.notifyAll();
}

bool HeartBeatThread::sleepSecond() {
    sleepMillis(1000);
    return stop_;
}

void HeartBeatThread::run() {
    for (int i = 0; i < 3; ++i)
        if (sleepSecond())
            return;
    for (;;) {
        for (int i = 0; i < 10; ++i)
            if (sleepSecond())
                break;
        session_.sendHeartbeatMsg();
        if (stop_)
            return;
    }
}

// ---------------------------------------------------------------- KlepSession

KlepSession::KlepSession()
    : deviceManager_(*this), sendThread_(*this), receiveThread_(*this), processor_(*this), heartbeatThread_(*this) {
    deviceManager_.updateLocalDeviceList();
}

KlepSession::~KlepSession() {
    shuttingDown_ = true;
    stopThreads();
    if (connection_)
        connection_->shutdownIO();
    sendThread_.join();
    heartbeatThread_.join();
    receiveThread_.join();
}

void KlepSession::stopThreads() {
    heartbeatThread_.stopThread();
    receiveThread_.stopThread();
    sendThread_.stopThread();
}

void KlepSession::removeListener(VMSessionListener *l) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (*it == l) {
            listeners_.erase(it);
            return;
        }
}

void KlepSession::connect(const std::string &host, int port) {
    stopThreads();
    if (connection_)
        connection_->shutdownIO();
    receiveThread_.join();
    sendThread_.join();
    heartbeatThread_.join();
    if (!silent_)
        printf("  Connecting to %s\n", host.c_str());
    fflush(stdout);
    // One deadline for the set-up and the login, until the login is answered: a controller that
    // stays silent, or trickles its replies, fails the step it is in when it passes.
    const long long deadline = nowMillis() + connectTimeoutMs_;
    // Only TLS is offered; plain TCP is asked for only when the controller grants nothing else.
    std::unique_ptr<ProtocolWesp> wesp(new ProtocolWesp(host, port));
    wesp->setSilent(true);
    wesp->setDeadline(deadline);
    wesp->setConnectionCapabilities(ProtocolWesp::CAP_TLS);
    ASocket *sock = wesp->getSocket(2);
    if (!sock && wesp->getGrantedCapabilities() == 0) {
        wesp.reset(new ProtocolWesp(host, port));
        wesp->setSilent(true);
        wesp->setDeadline(deadline);
        wesp->setConnectionCapabilities(ProtocolWesp::CAP_PLAIN);
        sock = wesp->getSocket(2);
    }
    if (!sock)
        throw "Connection failed.";
    if (connection_)
        connection_->close();
    connection_.reset(sock);
    random_.assign(wesp->getRandomData(), wesp->getRandomData() + wesp->getRandomDataLength());
    stopped_ = false;
    stopping_ = false;
    try {
        receiveThread_.start();
        sendThread_.start();
        heartbeatThread_.start();
    } catch (const char *e) {
        printf("Error: %s\n", e);
    } catch (...) {
        printf("??? Error");
    }
}

void KlepSession::loginAnswered() {
    if (connection_)
        connection_->setDeadline(0);
}

void KlepSession::checkLoginName(const std::string &user) const {
    if (user.size() > 95)
        throw "Invalid username specified for login request.";
}

void KlepSession::sendLogin(const std::string &user) {
    checkLoginName(user);
    auto *m = new LoginMessage();
    m->setCredentials(user, random_.data(), static_cast<int>(random_.size()));
    sendRequest(m);
}

void KlepSession::sendLoginUser(const std::string &user, const std::string &password) {
    checkLoginName(user);
    auto *m = new LoginMessage();
    m->setCredentials(user, reinterpret_cast<const unsigned char *>(password.data()),
                      static_cast<int>(password.size()));
    sendRequest(m);
}

void KlepSession::sendVDiskInfoRequest() {
    sendRequest(new GetVDiskInfo());
}

void KlepSession::sendRequest(KlepPacket *packet) {
    if (shuttingDown_) {
        delete packet;
        return;
    }
    sendThread_.send(packet);
}

void KlepSession::sendHeartbeatMsg() {
    if (shuttingDown_)
        return;
    sendRequest(new Heartbeat());
}

void KlepSession::completeMapRequest(LocalDevice &local, RemoteDevice &remote, std::unique_ptr<KlepPacket> request) {
    if (!silent_)
        printf("\nMapping %s to Remote Device[%i] as %s.", local.getPath().c_str(), remote.getId(),
               local.isWritable() ? "Read/Write" : "Read Only");
    deviceManager_.map(local, remote);
    sendRequest(request.release());
    ++mapped_;
    printf(" Success.\n");
    fflush(stdout);
}

void KlepSession::sendMapRequest(LocalDevice &local, RemoteDevice &remote, bool) {
    if (shuttingDown_)
        return;
    std::unique_ptr<VDiskRequest> req(new VDiskRequest());
    req->setRemoteDiskId(remote.getId());
    req->setBlockSize(local.getBlockSize());
    req->setCapacity(local.getCapacity());
    req->setDriveFlags(local.isWritable() ? 0 : 1);
    req->setRequestBlockLimit(255);
    if (local.getType() != TYPE_CD_DVD && local.getType() != TYPE_ISO_IMAGE)
        throw "Programmer error: Incorrect local device for call";
    int tocLength = 0;
    const unsigned char *toc = local.getTOC(tocLength);
    if (toc && tocLength > 0)
        req->setTOC(toc, 0, tocLength);
    local.openDevice();
    completeMapRequest(local, remote, std::move(req));
}

void KlepSession::sendMapRequest2(LocalDevice &local, RemoteDevice &remote, bool) {
    if (shuttingDown_)
        return;
    local.openDevice();
    local.setFloppyMode(remote.getType() == REMOTE_FLOPPY);
    std::unique_ptr<VDiskRequest2> req(new VDiskRequest2());
    req->setRemoteDiskId(remote.getId());
    req->setBlockSize(local.getBlockSize());
    req->setCapacity(local.getCapacity());
    req->setCylinders(local.getCylinders());
    req->setHeads(local.getHeads());
    req->setSectors(local.getSectors());
    req->setDriveFlags(local.isWritable() ? 0 : 1);
    req->setRequestBlockLimit(255);
    completeMapRequest(local, remote, std::move(req));
}

void KlepSession::sendResponseData(RemoteDevice &remote, LocalDevice &local, long first, int maxBlocks,
                                   const unsigned char *data, long bytes) {
    if (shuttingDown_)
        return;
    int bs = local.getBlockSize();
    if (bs <= 0)
        return;
    if (maxBlocks < 1)
        maxBlocks = 1;
    long remaining = bytes / bs;
    long sent = 0;
    while (remaining > 0) {
        int count = static_cast<int>(std::min<long>(remaining, maxBlocks));
        auto *resp = new ReadResponse();
        resp->setRemoteDiskId(remote.getId());
        resp->setFirstBlock(static_cast<int>(first));
        resp->setBlockCount(count);
        resp->setData(data, sent, count * bs);
        sendRequest(resp);
        sent += static_cast<long>(count) * bs;
        remaining -= count;
        first += count;
    }
}

AInputStream &KlepSession::getInputStream() {
    if (!connection_)
        throw "KlepSession input stream not set.";
    return *connection_;
}

AOutputStream &KlepSession::getOutputStream() {
    if (!connection_)
        throw "KlepSession output stream not set.";
    return *connection_;
}

void KlepSession::fireLoginResponse(int status) {
    for (auto *l : listeners_)
        l->loginResponse(status);
}

void KlepSession::setSilent(bool s) {
    silent_ = s;
    processor_.setSilent(s);
}

void KlepSession::stopSession() {
    if (shuttingDown_)
        return;
    bool expected = false;
    // One stop at a time; a second caller (the receive thread noticing the closed connection
    // while the application stops the session) leaves it to the first.
    if (!stopping_.compare_exchange_strong(expected, true))
        return;
    try {
        heartbeatThread_.stopThread();
        receiveThread_.stopThread();
        sendThread_.stopThread();
        if (connection_) {
            connection_->setClosing();
            connection_->shutdownRead();
        }
        if (!receiveThread_.isCurrentThread())
            receiveThread_.join();
        heartbeatThread_.join();
        sendThread_.join();
        if (connection_) {
            // The close notification goes out while the connection can still send it.
            connection_->sendCloseNotify();
            connection_->shutdownIO();
            connection_->close();
        }
        for (auto &entry : deviceManager_.getLocalDeviceMap())
            if (entry.second && entry.second->getFileHandle() != 0)
                entry.second->closeDevice();
        processor_.freeBuffer();
        stopped_ = true;
    } catch (const char *e) {
        PTRACE(0, "%s exception caught: %s\n", "KlepSession::stopSession", e);
    }
}

} // namespace pondra
