// Certificates, signing requests and SSH login keys of the emulated controller.
#include "emucerts.h"

#include <cctype>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace qelemu {

namespace {

std::string MemText(BIO *out) {
    char *data = nullptr;
    long n = BIO_get_mem_data(out, &data);
    return n > 0 && data ? std::string(data, static_cast<size_t>(n)) : std::string();
}

std::string OneLineName(const X509_NAME *name) {
    std::string text;
    for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
        const X509_NAME_ENTRY *e = X509_NAME_get_entry(name, i);
        const int nid = OBJ_obj2nid(X509_NAME_ENTRY_get_object(e));
        const ASN1_STRING *v = X509_NAME_ENTRY_get_data(e);
        unsigned char *utf8 = nullptr;
        const int n = ASN1_STRING_to_UTF8(&utf8, v);
        text += "/" + std::string(nid != NID_undef ? OBJ_nid2sn(nid) : "UNDEF") + "=" +
                (n > 0 ? std::string(reinterpret_cast<char *>(utf8), static_cast<size_t>(n)) : std::string());
        OPENSSL_free(utf8);
    }
    return text;
}

std::string TimeText(const ASN1_TIME *t) {
    BIO *out = BIO_new(BIO_s_mem());
    std::string text;
    if (out && ASN1_TIME_print(out, t) == 1)
        text = MemText(out);
    BIO_free(out);
    return text;
}

} // namespace

std::string CertViewText(const std::string &pem) {
    std::string view;
    BIO *in = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509 *cert = in ? PEM_read_bio_X509(in, nullptr, nullptr, nullptr) : nullptr;
    if (cert) {
        BIGNUM *bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr);
        char *hex = bn ? BN_bn2hex(bn) : nullptr;
        view = "serial=" + std::string(hex ? hex : "") + "\n";
        OPENSSL_free(hex);
        BN_free(bn);
        view += "subject=" + OneLineName(X509_get_subject_name(cert)) + "\n";
        view += "issuer=" + OneLineName(X509_get_issuer_name(cert)) + "\n";
        view += "notBefore=" + TimeText(X509_get0_notBefore(cert)) + "\n";
        view += "notAfter=" + TimeText(X509_get0_notAfter(cert)) + "\n";
        X509_free(cert);
    }
    BIO_free(in);
    if (view.empty())
        view = "Certificate: " + std::to_string(pem.size()) + " bytes (not a PEM certificate)\n";
    if (view.size() > 65530)
        view.resize(65530);
    return view;
}

namespace {

// A PKCS#10 request in PEM for the subject of token 9; empty when it fails.
std::string MakeRequest(const Store &s) {
    uint32_t bits = s.num("ext.9.0.KeySize", 2048);
    if (bits < 1024 || bits > 4096)
        bits = 2048;
    EVP_PKEY *key = EVP_RSA_gen(bits);
    X509_REQ *req = X509_REQ_new();
    std::string pem;
    if (key && req) {
        X509_NAME *name = X509_REQ_get_subject_name(req);
        const std::pair<const char *, const char *> fields[] = {
            {"CN", "CommonName"}, {"O", "OrgName"},     {"OU", "OrgUnit"},         {"L", "Locality"},
            {"ST", "StateName"},  {"C", "CountryCode"}, {"emailAddress", "Email"},
        };
        bool ok = true;
        for (const auto &[sn, field] : fields) {
            std::string v = s.text(std::string("ext.9.0.") + field);
            if (!v.empty())
                ok = ok && X509_NAME_add_entry_by_txt(name, sn, MBSTRING_UTF8,
                                                      reinterpret_cast<const unsigned char *>(v.data()),
                                                      static_cast<int>(v.size()), -1, 0) == 1;
        }
        BIO *out = BIO_new(BIO_s_mem());
        if (ok && out && X509_REQ_set_version(req, 0) == 1 && X509_REQ_set_pubkey(req, key) == 1 &&
            X509_REQ_sign(req, key, EVP_sha256()) > 0 && PEM_write_bio_X509_REQ(out, req) == 1)
            pem = MemText(out);
        BIO_free(out);
    }
    X509_REQ_free(req);
    EVP_PKEY_free(key); // the key never leaves the emulator
    return pem;
}

} // namespace

void CsrGenerate(Store &s) {
    const bool fail = s.num("csr.fail") != 0;
    std::string pem = fail ? std::string() : MakeRequest(s);
    if (!pem.empty())
        s.setText("blob.22.3", pem);
    s.setNum("csr.final", pem.empty() ? 13 : 0);
    s.setNum("csr.pending", s.num("csr.busyreads", 2));
    s.setNum("csr.status", 12);
}

uint8_t CsrStatusRead(Store &s, bool first) {
    if (!first && s.has("csr.shown"))
        return static_cast<uint8_t>(s.num("csr.shown"));
    uint32_t status = s.num("csr.status", 14);
    if (status == 12) {
        uint32_t pending = s.num("csr.pending");
        if (pending > 0) {
            s.setNum("csr.pending", pending - 1);
        } else {
            status = s.num("csr.final");
            s.setNum("csr.status", status);
        }
    }
    s.setNum("csr.shown", status);
    return static_cast<uint8_t>(status);
}

uint8_t SshKeyCheck(const std::string &text) {
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r'))
        --end;
    size_t pos = 0;
    size_t typeLen = 0;
    while (pos < end && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '-' || text[pos] == '@' ||
                         text[pos] == '.' || text[pos] == '_')) {
        ++pos;
        ++typeLen;
    }
    if (typeLen == 0 || pos >= end || text[pos] != ' ')
        return 0x84;
    ++pos;
    size_t blobLen = 0;
    while (pos < end && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '+' || text[pos] == '/')) {
        ++pos;
        ++blobLen;
    }
    while (pos < end && text[pos] == '=')
        ++pos;
    if (blobLen < 16 || (pos < end && text[pos] != ' '))
        return 0x84;
    return 0;
}

uint8_t SshReadLead(Store &s, uint8_t stored, bool first) {
    if (s.num("qel.type", 0x81) == 0x81)
        return stored;
    if (!first)
        return static_cast<uint8_t>(s.num("pkssh.shown", 1));
    const uint32_t zero = s.num("pkssh.zeroreads");
    if (zero > 0)
        s.setNum("pkssh.zeroreads", zero - 1);
    s.setNum("pkssh.shown", zero > 0 ? 0 : 1);
    return zero > 0 ? 0 : 1;
}

} // namespace qelemu
