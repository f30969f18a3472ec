/*
 * Runs a scripted TLS peer on background threads and makes, with the openssl command, the
 * certificates it can present. The constructor binds a loopback port and starts the accepting
 * thread, which gives each accepted socket a thread of its own; that thread does the handshake,
 * then loops over reading, recording and answering. Script, records and the lists of sockets and
 * threads are shared under one mutex, while the stop and the closing of the listener go through
 * atomic flags. Steps belong to the server, not to a connection, so a test queues them in the
 * order in which its requests will arrive.
 */
#include "tls_test_server.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The command goes through the shell, so callers quote what the shell would split, such as the CA
// subject with its blanks. Exit status 0 alone counts as success.
bool Run(const std::string &command) {
    return system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// All or nothing: the paths are filled in after all four openssl runs have succeeded, so an empty
// folder tells callers that the other fields are empty too.
TestCertificates MakeCertificates() {
    TestCertificates made;
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/transport-certs-XXXXXX";
    if (!mkdtemp(folder)) {
        return made;
    }
    const std::string dir = folder;
    const std::string config = dir + "/min.cnf";
    FILE *file = fopen(config.c_str(), "w");
    if (!file) {
        return made;
    }
    fputs("[req]\ndistinguished_name = dn\n[dn]\n", file);
    fclose(file);
    // -nodes leaves the keys unencrypted, so the server can load them without a passphrase.
    const std::string base =
        "openssl req -config " + config + " -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2";
    const std::string ca = dir + "/ca";
    const std::string leaf = " -CA " + ca + ".pem -CAkey " + ca + ".key -addext basicConstraints=CA:FALSE";
    // The CA must exist before the server and other certificates can be signed with it; && keeps
    // that order and skips the rest after a failure. The last run goes without the leaf options,
    // so its certificate is signed with its own key.
    bool ok = Run(base + " -keyout " + ca + ".key -out " + ca + ".pem -subj '/CN=Transport Test CA'" +
                  " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign") &&
              Run(base + " -keyout " + dir + "/server.key -out " + dir + "/server.pem -subj /CN=127.0.0.1" + leaf +
                  " -addext subjectAltName=IP:127.0.0.1,DNS:localhost") &&
              Run(base + " -keyout " + dir + "/other.key -out " + dir + "/other.pem -subj /CN=other.example" + leaf +
                  " -addext subjectAltName=IP:10.9.9.9,DNS:other.example") &&
              Run(base + " -keyout " + dir + "/self.key -out " + dir + "/self.pem -subj /CN=127.0.0.1" +
                  " -addext subjectAltName=IP:127.0.0.1");
    if (!ok) {
        return made;
    }
    made.folder = dir;
    made.caFile = ca + ".pem";
    made.serverCert = dir + "/server.pem";
    made.serverKey = dir + "/server.key";
    made.otherCert = dir + "/other.pem";
    made.otherKey = dir + "/other.key";
    made.selfCert = dir + "/self.pem";
    made.selfKey = dir + "/self.key";
    return made;
}

// Ties the folder to the life of one object. The check for an empty name skips the removal when
// nothing was made.
struct CertificatesHolder {
    TestCertificates certificates = MakeCertificates();
    ~CertificatesHolder() {
        if (!certificates.folder.empty()) {
            Run("rm -rf '" + certificates.folder + "'");
        }
    }
};

// Reads one request: the head up to the empty line, then Content-Length bytes.
bool ReadRequest(SSL *ssl, std::string &request) {
    request.clear();
    char byte;
    // One byte at a time, so that the loop stops right behind the blank line and the body is still
    // to be read. The size test keeps size() - 4 from wrapping round at the start.
    while (request.size() < 4 || request.compare(request.size() - 4, 4, "\r\n\r\n") != 0) {
        if (SSL_read(ssl, &byte, 1) != 1) {
            return false;
        }
        request.push_back(byte);
    }
    size_t field = request.find("Content-Length: ");
    // 16 is the length of the field name with colon and blank, and the number ends at the CR:
    // "Content-Length: 96" gives 96. Without the field, as in a GET, the length is 0 and the loop
    // below does not run.
    size_t length = field == std::string::npos ? 0 : strtoul(request.c_str() + field + 16, nullptr, 10);
    std::string body(length, '\0');
    size_t got = 0;
    while (got < length) {
        int n = SSL_read(ssl, body.data() + got, static_cast<int>(length - got));
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    request += body;
    return true;
}

} // namespace

// The first call makes the certificates, and C++ makes other threads wait for it. The reference
// stays good until the holder is destroyed at program exit.
const TestCertificates &Certificates() {
    static CertificatesHolder holder;
    return holder.certificates;
}

std::string HttpOk(const std::string &body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Each failure returns with port_ still 0, which ok() reports. The thread starts last, when
// listener, context and port are set.
TestTlsServer::TestTlsServer(const std::string &certFile, const std::string &keyFile, bool narrowWindow) {
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    if (!context || SSL_CTX_use_certificate_chain_file(context, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        SSL_CTX_free(context);
        return;
    }
    // Stored at once, so that the destructor frees it whichever later step fails.
    context_ = context;
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address {};
    // The port stays 0 from the initialiser, so the kernel picks a free one, and getsockname reads
    // it back below.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (narrowWindow && listener_ >= 0) {
        // Set before listen, so that accepted connections have them from
        // their first segment; the kernel raises the buffer to its least.
        int least = 1;
        int segment = 400;
        if (setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &least, sizeof(least)) != 0 ||
            setsockopt(listener_, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof(segment)) != 0) {
            return;
        }
    }
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

// The accepting thread is joined first; after that no new connection thread can appear.
TestTlsServer::~TestTlsServer() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int descriptor : active_) {
            shutdown(descriptor, SHUT_RDWR); // ends a read that waits for the client
        }
        // Moved out and joined without the lock: a connection thread takes mutex_ on its way out,
        // so a join under the lock could wait for ever.
        workers.swap(workers_);
    }
    for (std::thread &worker : workers) {
        worker.join();
    }
    if (listener_ >= 0) {
        close(listener_);
    }
    SSL_CTX_free(static_cast<SSL_CTX *>(context_));
}

void TestTlsServer::Add(ServerStep step) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_.push_back(std::move(step));
}

std::vector<std::string> TestTlsServer::Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<int> TestTlsServer::RequestConnections() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requestConnections_;
}

std::vector<std::string> TestTlsServer::ServerNames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return names_;
}

int TestTlsServer::Handshakes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return handshakes_;
}

void TestTlsServer::Run() {
    // A client that went away must not end the test program by SIGPIPE (the
    // connection threads inherit the mask).
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, nullptr);
    int accepted = 0;
    while (!stop_) {
        if (closeListener_ && !listenerClosed_) {
            // Closed on this thread, between polls, so that the descriptor is not in use by poll
            // or accept here when it goes.
            close(listener_);
            listener_ = -1;
            listenerClosed_ = true;
        }
        if (listenerClosed_) {
            usleep(20000);
            continue;
        }
        struct pollfd entry = {listener_, POLLIN, 0};
        // The 20 ms limit brings the loop back to its flags even when nobody connects.
        if (poll(&entry, 1, 20) <= 0) {
            continue;
        }
        int descriptor = accept(listener_, nullptr, nullptr);
        if (descriptor < 0) {
            continue;
        }
        // Bounded waits, so that the server never outlives its test.
        struct timeval limit = {10, 0};
        setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        std::lock_guard<std::mutex> lock(mutex_);
        active_.push_back(descriptor);
        const int number = ++accepted;
        workers_.emplace_back([this, descriptor, number] { Connection(descriptor, number); });
    }
}

void TestTlsServer::Connection(int descriptor, int number) {
    SSL *ssl = SSL_new(static_cast<SSL_CTX *>(context_));
    SSL_set_fd(ssl, descriptor);
    if (SSL_accept(ssl) == 1) {
        const char *name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
        {
            // The lock ends with this block, since Serve takes the same mutex.
            std::lock_guard<std::mutex> lock(mutex_);
            ++handshakes_;
            names_.push_back(name ? name : "");
        }
        Serve(ssl, number);
    }
    ERR_clear_error();
    SSL_free(ssl);
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken off the list before the close, both under the lock, so that the destructor cannot shut
    // down a number the system has already given out again.
    active_.erase(std::find(active_.begin(), active_.end(), descriptor));
    close(descriptor);
}

// Called on a connection thread: it asks, then waits in turns of 5 ms until the accepting thread
// has closed the listener.
void TestTlsServer::StopListening() {
    closeListener_ = true;
    for (int waited = 0; !listenerClosed_ && !stop_ && waited < kTestServerLimitMs; waited += 5) {
        usleep(5000);
    }
}

void TestTlsServer::Serve(void *connection, int number) {
    SSL *ssl = static_cast<SSL *>(connection);
    std::string request;
    for (;;) {
        int pauseMs = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Other kinds stay in the script for the request they answer, and the pause is then 0.
            if (!script_.empty() && script_.front().kind == ServerStep::PauseReading) {
                pauseMs = script_.front().pauseMs;
                script_.pop_front();
            }
        }
        usleep(static_cast<useconds_t>(pauseMs) * 1000u);
        if (stop_ || !ReadRequest(ssl, request)) {
            return;
        }
        ServerStep step;
        bool haveStep = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before the answer goes out, so a client that has its answer finds the
            // request in Requests().
            requests_.push_back(request);
            requestConnections_.push_back(number);
            if (!script_.empty()) {
                step = script_.front();
                script_.pop_front();
                haveStep = true;
            }
        }
        if (!haveStep) {
            return;
        }
        if (step.stopListening) {
            StopListening();
        }
        if (step.kind == ServerStep::Stall) {
            while (!stop_) {
                usleep(20000);
            }
            return;
        }
        if (!step.bytes.empty() && SSL_write(ssl, step.bytes.data(), static_cast<int>(step.bytes.size())) <= 0) {
            return;
        }
        if (step.kind == ServerStep::ReplyAndClose) {
            return;
        }
        if (step.kind == ServerStep::Trickle) {
            // Each byte in a record of its own; a client that hung up ends it.
            for (char byte : step.trickled) {
                if (stop_ || SSL_write(ssl, &byte, 1) != 1) {
                    return;
                }
                usleep(static_cast<useconds_t>(step.pauseMs) * 1000u);
            }
        }
        if (step.kind == ServerStep::ReplyAndStopReading) {
            // Keeps the connection open with nothing reading it; 500 turns of 20 ms make up the
            // 10,000 ms limit.
            for (int waited = 0; !stop_ && waited < kTestServerLimitMs; waited += 20) {
                usleep(20000);
            }
            return;
        }
    }
}
