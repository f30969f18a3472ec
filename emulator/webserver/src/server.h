// The emulated controller web server's listener and connections.
#ifndef QEL_WEBSERVER_SERVER_H
#define QEL_WEBSERVER_SERVER_H

#include "webserver.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <openssl/ssl.h>
#include <thread>

namespace websrv {

struct Request {
    std::string method;
    std::string path;
    std::string version;
    std::string head;
    std::string body;
    std::string sid;
    bool hasCookie = false;
    bool close = false;
};

struct Response {
    int status = 200;
    std::string contentType = "text/xml";
    std::vector<std::string> headers;
    std::string body;
    std::string fault; // nolength, oversize, close, stall, hold, twice, closelater: spoils the delivery
    bool close = false;
    bool drop = false; // close without an answer
};

// One journal line: TAB-separated name=value fields.
struct Journal {
    std::string line;
    void Add(const std::string &name, const std::string &value);
    void Raw(const std::string &fields);
};

class Server {
public:
    explicit Server(const Options &options);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    bool Start(); // listens, writes the port file and prints the port
    void Run();   // until g_stopping

private:
    struct Connection {
        int fd = -1;
        unsigned number = 0;
        SSL *ssl = nullptr;
        std::string local; // the address the connection came in on
        std::string in;    // bytes read and not yet used
        bool dropped = false;
        std::atomic<bool> done{false};
        std::thread thread;
    };
    struct SessionRecord {
        std::string user;
        bool pending = false;
        long pendingLeft = 0;
        bool valid = false;
        std::string finalState;
    };

    void ReapConnections(bool all);
    void Serve(Connection &c);
    bool WaitReadable(Connection &c, unsigned seconds);
    bool HoldBack(Connection &c, std::chrono::milliseconds span);
    bool ReadMore(Connection &c);
    bool Send(Connection &c, const std::string &bytes);
    int ReadRequest(Connection &c, Request &r);
    bool Deliver(Connection &c, const Response &r);
    void DeliverAndClose(Connection &c, const Response &r);
    Response Handle(Connection &c, const Request &req);
    static bool MethodIs(const Request &req, const char *method, Response &resp);
    SessionRecord *FindSession(const Request &req);
    Response Discover(const Request &req, Journal &j);
    Response Login(const Request &req, Journal &j);
    Response SessionState(const Request &req, Journal &j);
    Response Exec(const Request &req, Journal &j);
    Response PutFile(const Request &req, Journal &j);
    Response Logout(const Request &req, Journal &j);
    void WriteJournal(const Journal &j);

    const Options &options_;
    SSL_CTX *ctx_ = nullptr;
    SSL_CTX *altCtx_ = nullptr; // --alt-cert, from connection --alt-cert-from on
    std::vector<int> listenFds_;
    unsigned port_ = 0;
    std::string serverCert_;

    std::mutex connMutex_;
    std::list<std::unique_ptr<Connection>> connections_;
    unsigned connCount_ = 0;

    std::mutex stateMutex_; // everything below
    unsigned long seq_ = 0;
    std::map<std::string, unsigned> pathCount_;
    std::map<std::string, SessionRecord> sessions_;
    std::map<std::string, Upload> uploads_;
    RunnerState runnerState_;
    unsigned loginCount_ = 0;
    unsigned chunkCount_ = 0;
};

} // namespace websrv

#endif
