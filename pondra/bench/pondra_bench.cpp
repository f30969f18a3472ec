// On-demand throughput measurement: the emulated controller reads a whole image through
// pondra with ReadRequests of 255 blocks (M = 255), over TLS and over plain TCP, beside a
// baseline that moves the same bytes over a loopback TLS/TCP connection in the same
// request/answer pattern and sizes. Not a test: it prints figures.
//
//   pondra_bench [--size-mib N] [--bin-dir DIR]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBlock = 2048;
// A full request carries 255 * 2048 = 522240 bytes of image data.
constexpr int kBlocks = 255;

// Set once by main before any helper runs; certificates, image, logs and the port file all live
// below it.
std::string tmpDir;

int sh(const std::string &cmd) {
    return system((cmd + " >/dev/null 2>&1").c_str());
}

std::string slurp(const std::string &p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Builds a throwaway CA and a server certificate signed by it. The order matters: the signing step
// needs the CA files, the request and ext.cnf. The emulator and the baseline server present
// srv.pem, while pondra and the baseline client are pointed at ca.pem.
void makeCerts() {
    const std::string d = tmpDir;
    std::ofstream(d + "/ext.cnf") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
    sh("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=bench CA' -keyout " + d + "/ca.key -out " + d +
       "/ca.pem");
    sh("openssl req -newkey rsa:2048 -nodes -subj '/CN=localhost' -keyout " + d + "/srv.key -out " + d + "/srv.csr");
    sh("openssl x509 -req -days 2 -in " + d + "/srv.csr -CA " + d + "/ca.pem -CAkey " + d +
       "/ca.key -CAcreateserial -extfile " + d + "/ext.cnf -out " + d + "/srv.pem");
}

void makeImage(const std::string &path, long mib) {
    // One pseudo-random MiB is generated and written repeatedly, so memory use stays the same for
    // any image size.
    std::vector<unsigned char> chunk(1 << 20);
    unsigned x = 7;
    for (auto &c : chunk) {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short period, so bits 16 to 23 are
        // taken. The fixed seed gives the same image on each run.
        c = static_cast<unsigned char>(x >> 16);
    }
    FILE *f = fopen(path.c_str(), "wb");
    for (long i = 0; i < mib; ++i) {
        // Stamps the MiB with its index modulo 256, so neighbouring MiBs differ and data from a
        // wrong offset can show up in a comparison.
        chunk[0] = static_cast<unsigned char>(i);
        fwrite(chunk.data(), 1, chunk.size(), f);
    }
    fclose(f);
}

// Starts args[0] with stdout and stderr sent to the file out, and returns the child's pid for the
// caller to reap. args[0] must be a path, because execv does not search PATH.
pid_t spawn(const std::vector<std::string> &args, const std::string &out, const std::vector<std::string> &env) {
    pid_t pid = fork();
    if (pid == 0) {
        FILE *f = fopen(out.c_str(), "w");
        dup2(fileno(f), 1);
        dup2(fileno(f), 2);
        // putenv keeps the pointer it is given, so each entry gets its own copy.
        for (auto &e : env)
            putenv(strdup(e.c_str()));
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit leaves the stdio buffers inherited from the parent
        // unflushed, which would otherwise print their content twice.
        _exit(127);
    }
    return pid;
}

// Runs the emulator and pondra; returns the emulator's MB/s, or -1.
double throughViaPondra(const std::string &binDir, const std::string &image, bool tls) {
    std::string ports = tmpDir + "/ports";
    // A port file left by the previous run would end the wait below at once with an old port.
    unlink(ports.c_str());
    std::vector<std::string> emu{
        binDir + "/vmedia_emu", "--cert", tmpDir + "/srv.pem", "--key", tmpDir + "/srv.key", "--port-file", ports,
        "--cd-image",           image,    "--read-n",          "255",   "--read-m",          "255",         "--bench",
        "--timeout-ms",         "120000"};
    if (!tls) {
        // These arguments are the only difference between the TLS and the plain run.
        emu.insert(emu.end(), {"--grant", "0", "--grant2", "1"});
    }
    pid_t e = spawn(emu, tmpDir + "/emu.log", {});
    std::string line;
    // Polls every 10 ms for at most 500 turns, about 5 seconds, until the emulator has written its
    // port file.
    for (int i = 0; i < 500 && line.empty(); ++i) {
        usleep(10000);
        line = slurp(ports);
    }
    int web = 0;
    std::istringstream(line) >> web;
    pid_t p =
        spawn({binDir + "/pondra", "-r", "127.0.0.1:" + std::to_string(web), "-u", "root", "-p", "secret", "-c", image},
              tmpDir + "/pondra.out", {"SSL_CERT_FILE=" + tmpDir + "/ca.pem"});
    int st;
    // The emulator ends the run: its exit means the figures are in the log. Only then is pondra
    // interrupted, and it is reaped too, so the next run starts without leftovers.
    waitpid(e, &st, 0);
    kill(p, SIGINT);
    waitpid(p, &st, 0);
    std::string log = slurp(tmpDir + "/emu.log");
    size_t at = log.find("MB/s ");
    if (at == std::string::npos || log.find("RESULT OK") == std::string::npos) {
        fprintf(stderr, "emulator run failed:\n%s\n", log.c_str());
        return -1;
    }
    // The marker is five characters long, so the number starts at at + 5: "MB/s 812.4" yields
    // 812.4.
    return atof(log.c_str() + at + 5);
}

// ---------------------------------------------------------------- baseline

struct Link {
    int fd = -1;
    SSL *ssl = nullptr;
    // One receive may deliver less than asked, so this loops until n bytes are there. False means
    // the stream ended or failed, possibly with the buffer partly filled.
    bool readAll(void *b, size_t n) {
        auto *p = static_cast<unsigned char *>(b);
        while (n) {
            int r = ssl ? SSL_read(ssl, p, static_cast<int>(n)) : static_cast<int>(recv(fd, p, n, 0));
            if (r <= 0)
                return false;
            p += r;
            n -= static_cast<size_t>(r);
        }
        return true;
    }
    bool writeAll(const void *b, size_t n) {
        auto *p = static_cast<const unsigned char *>(b);
        while (n) {
            // MSG_NOSIGNAL covers the plain path only; SSL_write goes through OpenSSL's own socket
            // write, which is why main ignores SIGPIPE.
            int r = ssl ? SSL_write(ssl, p, static_cast<int>(n)) : static_cast<int>(send(fd, p, n, MSG_NOSIGNAL));
            if (r <= 0)
                return false;
            p += r;
            n -= static_cast<size_t>(r);
        }
        return true;
    }
};

// Stores v big-endian, as the packet fields need it: 255 becomes 00 00 00 FF.
void put32(unsigned char *b, uint32_t v) {
    b[0] = static_cast<unsigned char>(v >> 24);
    b[1] = static_cast<unsigned char>(v >> 16);
    b[2] = static_cast<unsigned char>(v >> 8);
    b[3] = static_cast<unsigned char>(v);
}

// The calling thread plays the controller and sends the requests; a second thread plays the client
// and answers them from the file. The result is in decimal megabytes per second, counting image
// data without headers.
double baseline(const std::string &image, bool tls) {
    std::ifstream in(image, std::ios::binary);
    // The whole image is held in memory as the reference for checking the received data.
    std::vector<unsigned char> img((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Counts whole blocks only: 1 MiB gives 512.
    uint32_t capacity = static_cast<uint32_t>(img.size() / kBlock);
    int lfd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the kernel picks a free one; getsockname then stores it in a
    // for the client thread.
    bind(lfd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    listen(lfd, 1);
    socklen_t len = sizeof a;
    getsockname(lfd, reinterpret_cast<sockaddr *>(&a), &len);

    // Client side: answers each request from the image file, like the product does.
    std::thread client([&, port = a.sin_port] {
        // port was captured by value and is already in network byte order, so it goes into the
        // address unconverted.
        Link c;
        c.fd = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        // Without this the small status packet after each data packet could be held back until
        // earlier data is acknowledged, and the measurement would show that delay.
        setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in s{};
        s.sin_family = AF_INET;
        s.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        s.sin_port = port;
        connect(c.fd, reinterpret_cast<sockaddr *>(&s), sizeof s);
        SSL_CTX *ctx = nullptr;
        if (tls) {
            ctx = SSL_CTX_new(TLS_client_method());
            SSL_CTX_load_verify_locations(ctx, (tmpDir + "/ca.pem").c_str(), nullptr);
            SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
            c.ssl = SSL_new(ctx);
            SSL_set_fd(c.ssl, c.fd);
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(c.ssl), "127.0.0.1");
            if (SSL_connect(c.ssl) != 1)
                return;
        }
        int file = open(image.c_str(), O_RDONLY);
        // Room for the 20-byte header and the largest request, 522260 bytes in all.
        std::vector<unsigned char> buf(20 + kBlocks * kBlock);
        unsigned char rq[24];
        // Ends when the other side shuts the connection down after its last request.
        while (c.readAll(rq, 24)) {
            // Bytes 12 to 15 hold the first block and 16 to 19 the count. First block 255 means
            // file offset 255 * 2048 = 522240.
            uint32_t f = (uint32_t(rq[12]) << 24) | (rq[13] << 16) | (rq[14] << 8) | rq[15];
            uint32_t n = (uint32_t(rq[16]) << 24) | (rq[17] << 16) | (rq[18] << 8) | rq[19];
            ssize_t got = pread(file, buf.data() + 20, size_t(n) * kBlock, off_t(f) * kBlock);
            memcpy(buf.data(), "KLEP", 4);
            // The length field counts the header as well: a full answer says 522260, or 00 07 F8
            // 14.
            put32(buf.data() + 4, uint32_t(20 + got));
            put32(buf.data() + 12, f);
            put32(buf.data() + 16, n);
            c.writeAll(buf.data(), size_t(20 + got));
            // A separate 16-byte packet follows the data, and the requesting side must read it
            // before its next request; the unlisted bytes are zero.
            unsigned char status[16] = {'K', 'L', 'E', 'P', 0, 0, 0, 16, 4, 0x10};
            c.writeAll(status, 16);
        }
        close(file);
        if (c.ssl)
            SSL_free(c.ssl);
        if (ctx)
            SSL_CTX_free(ctx);
        close(c.fd);
    });

    Link s;
    s.fd = accept(lfd, nullptr, nullptr);
    int one = 1;
    setsockopt(s.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    SSL_CTX *sctx = nullptr;
    if (tls) {
        sctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(sctx, (tmpDir + "/srv.pem").c_str());
        SSL_CTX_use_PrivateKey_file(sctx, (tmpDir + "/srv.key").c_str(), SSL_FILETYPE_PEM);
        s.ssl = SSL_new(sctx);
        SSL_set_fd(s.ssl, s.fd);
        if (SSL_accept(s.ssl) != 1) {
            fprintf(stderr, "baseline handshake failed\n");
            exit(1);
        }
    }
    // The clock starts after the handshake, so only the transfer is timed.
    auto t0 = std::chrono::steady_clock::now();
    std::vector<unsigned char> data(20 + kBlocks * kBlock);
    uint64_t bytes = 0;
    bool same = true;
    // The last request is shortened to what remains: 512 blocks are read as 255, 255 and 2.
    for (uint32_t f = 0; f < capacity; f += kBlocks) {
        uint32_t n = std::min<uint32_t>(kBlocks, capacity - f);
        unsigned char rq[24] = {'K', 'L', 'E', 'P', 0, 0, 0, 24, 0x83, 0};
        put32(rq + 12, f);
        put32(rq + 16, n);
        put32(rq + 20, kBlocks);
        s.writeAll(rq, 24);
        s.readAll(data.data(), 20 + size_t(n) * kBlock);
        // Once a difference is found, the short circuit skips further comparisons; until then
        // their cost is part of the measured time.
        same = same && memcmp(data.data() + 20, img.data() + size_t(f) * kBlock, size_t(n) * kBlock) == 0;
        unsigned char status[16];
        s.readAll(status, 16);
        bytes += size_t(n) * kBlock;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s.ssl)
        SSL_shutdown(s.ssl);
    // This ends the client's read loop; without it the join below would wait forever.
    shutdown(s.fd, SHUT_RDWR);
    client.join();
    if (s.ssl)
        SSL_free(s.ssl);
    if (sctx)
        SSL_CTX_free(sctx);
    close(s.fd);
    close(lfd);
    if (!same)
        fprintf(stderr, "baseline data differs\n");
    return bytes / secs / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    long mib = 1024;
    std::string binDir;
    // Options are taken in pairs, so a last option without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--size-mib"))
            mib = atol(argv[i + 1]);
        else if (!strcmp(argv[i], "--bin-dir"))
            binDir = argv[i + 1];
    }
    if (binDir.empty()) {
        std::string self = argv[0];
        // The default is the directory this program was started from: "out/bin/pondra_bench" gives
        // "out/bin", and a bare name falls through to ".".
        binDir = self.substr(0, self.rfind('/') == std::string::npos ? 0 : self.rfind('/'));
        if (binDir.empty())
            binDir = ".";
    }
    signal(SIGPIPE, SIG_IGN);
    // mkdtemp overwrites the X characters in place, so this must be a writable array, not a
    // literal.
    char tmpl[] = "/tmp/pondra-bench-XXXXXX";
    tmpDir = mkdtemp(tmpl);
    makeCerts();
    std::string image = tmpDir + "/bench.iso";
    makeImage(image, mib);
    printf("image %ld MiB, ReadRequests of %d blocks of %d bytes, M = %d\n", mib, kBlocks, kBlock, kBlocks);
    for (bool tls : {true, false}) {
        // The baseline runs first and alone, so the two measurements do not compete for the
        // machine.
        double base = baseline(image, tls);
        double got = throughViaPondra(binDir, image, tls);
        printf("%-5s pondra %8.1f MB/s   baseline %8.1f MB/s   ratio %5.1f%%\n", tls ? "TLS" : "TCP", got, base,
               base > 0 ? 100.0 * got / base : 0.0);
    }
    sh("rm -rf " + tmpDir);
    return 0;
}
