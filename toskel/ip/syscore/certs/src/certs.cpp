// Certificates, keys and the keytab: uploads read a local file whole and send
// it as one blob; downloads write the controller's blob through the safe-write
// routine; views return the controller's text.  Contents are never traced.
#include <cstdio>
#include <cstring>
#include <string.h>
#include <sys/stat.h>

#include "qelext_records.h"
#include "qelipmi.h"
#include "safewrite.h"
#include "syscore_accessor.h"
#include "syscore_certs.h"

namespace {

constexpr uint8_t kServerCert = 1;
constexpr uint8_t kCaCert = 2;
constexpr uint8_t kUserMax = 16;

using BlobSlot = QelIpmiStatus (*QelIpmiInterface::*)(QelIpmiInterface *, const QelBlobBuffer *);
using BlobReadSlot = QelIpmiStatus (*QelIpmiInterface::*)(QelIpmiInterface *, QelBlobBuffer *);

// A zeroed blob record that is wiped when it goes (it may hold a key).
struct WipedBlob {
    std::unique_ptr<QelBlobBuffer> rec = SyscoreNewRecord<QelBlobBuffer>();
    ~WipedBlob() {
        if (rec) {
            explicit_bzero(rec.get(), sizeof(QelBlobBuffer));
        }
    }
};

// Reads the file at `path` whole into the blob: 0, 16, 17 or 18.
SyscoreStatus ReadFileInto(const char *path, QelBlobBuffer *blob) {
    size_t n = 0;
    const SyscoreStatus status = CertReadFile(path, blob->data, CERT_UPLOAD_MAX, SYSCORE_FILE_UNUSABLE, &n);
    if (status == SYSCORE_SUCCESS) {
        blob->length = static_cast<uint16_t>(n);
    }
    return status;
}

SyscoreStatus UploadFile(const char *path, BlobSlot slot, uint8_t userIndex) {
    if (path == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    WipedBlob blob;
    if (!blob.rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    const SyscoreStatus status = ReadFileInto(path, blob.rec.get());
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    blob.rec->userIndex = userIndex;
    if (QelIpmiCall(g_pQelIpmi, slot, static_cast<const QelBlobBuffer *>(blob.rec.get())) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// Reads a view into the caller's buffer, the text and its terminator.
SyscoreStatus ViewInto(char *buffer, uint32_t length, BlobReadSlot slot, uint8_t userIndex, bool absentIs27) {
    auto blob = SyscoreNewRecord<QelBlobBuffer>();
    if (!blob) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    blob->userIndex = userIndex;
    const QelIpmiStatus status = QelIpmiCall(g_pQelIpmi, slot, blob.get());
    if (status != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(absentIs27 && status == QELIPMI_OBJECT_ABSENT ? SYSCORE_OBJECT_ABSENT
                                                                          : SYSCORE_CONTROLLER_FAILED);
    }
    const size_t n = strnlen(reinterpret_cast<const char *>(blob->data), blob->length);
    const SyscoreStatus copied = SyscoreCopyText(buffer, length, reinterpret_cast<const char *>(blob->data), n);
    return copied == SYSCORE_SUCCESS ? copied : SYSCORE_FAIL(copied);
}

// A subject getter: the buffer checked against the sample cell, then the
// cell's text copied (or nothing written).
SyscoreStatus SubjectSample(uint8_t type, char *buffer, uint16_t length, const char *sample, bool copy) {
    const uint16_t need = SyscoreSampleMin(sample);
    if (buffer == nullptr || (type != kServerCert && type != kCaCert) || length < need) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (copy) {
        std::memcpy(buffer, sample, need);
    }
    return SYSCORE_SUCCESS;
}

const SyscoreSampleValues &S = syscoreSampleValues;

} // namespace

SyscoreStatus CertReadFile(const char *path, void *dest, size_t limit, SyscoreStatus tooBig, size_t *read) {
    struct stat st {};
    if (stat(path, &st) != 0) {
        TRACE_ASSERT(__FILE_NAME__);
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Error while attempting to stat %s\n", __FILE_NAME__, __LINE__,
                        path);
        return SYSCORE_FILE_UNUSABLE;
    }
    if (!S_ISREG(st.st_mode)) {
        return SYSCORE_FAIL(SYSCORE_FILE_UNUSABLE);
    }
    if (st.st_size > static_cast<off_t>(limit)) {
        return SYSCORE_FAIL(tooBig);
    }
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to open file for reading: %s\n", __FILE_NAME__, __LINE__,
                        path);
        return SYSCORE_FAIL(SYSCORE_FILE_OPEN);
    }
    // One byte more than the limit is asked for: a file that grew since the
    // stat is refused rather than cut (the destination has that byte).
    const size_t n = std::fread(dest, 1, limit + 1, file);
    std::fclose(file);
    if (n == 0) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to open file for reading: %s\n", __FILE_NAME__, __LINE__,
                        path);
        return SYSCORE_FAIL(SYSCORE_FILE_READ);
    }
    if (n > limit) {
        return SYSCORE_FAIL(tooBig);
    }
    *read = n;
    return SYSCORE_SUCCESS;
}

SyscoreStatus CertUpload(uint8_t type, const char *path) {
    if (type != kServerCert && type != kCaCert) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return UploadFile(path, type == kServerCert ? &QelIpmiInterface::setQelServerCert : &QelIpmiInterface::setQelCaCert,
                      0);
}

SyscoreStatus UserCertUpload(uint8_t type, const char *path, uint8_t index) {
    if (path == nullptr || (type != kServerCert && type != kCaCert)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (index < 1 || index > kUserMax) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid index specified, expected 1 -16\n", __FILE_NAME__,
                        __LINE__);
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return UploadFile(
        path, type == kServerCert ? &QelIpmiInterface::setQelUserCert : &QelIpmiInterface::setQelUserCaCert, index);
}

SyscoreStatus KeyUpload(uint8_t, const char *path) {
    return UploadFile(path, &QelIpmiInterface::setQelServerKey, 0);
}

SyscoreStatus KrbKeytabUpload(const char *path) {
    return UploadFile(path, &QelIpmiInterface::setKrbKeytab, 0);
}

SyscoreStatus CertDownload(uint8_t type, const char *path) {
    if (path == nullptr || (type != kServerCert && type != kCaCert)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto blob = SyscoreNewRecord<QelBlobBuffer>();
    if (!blob) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    const QelIpmiStatus status = QelIpmiCall(
        g_pQelIpmi, type == kServerCert ? &QelIpmiInterface::getQelServerCert : &QelIpmiInterface::getQelCaCert,
        blob.get());
    if (status != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    switch (SafeWriteWhole(path, blob->data, blob->length, 0)) {
    case SAFEWRITE_OK:
        return SYSCORE_SUCCESS;
    case SAFEWRITE_ERR_OPEN:
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to open file for writing: %s\n", __FILE_NAME__, __LINE__,
                        path);
        return SYSCORE_FAIL(SYSCORE_FILE_OPEN);
    default:
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to write to file\n", __FILE_NAME__, __LINE__);
        return SYSCORE_FAIL(SYSCORE_FILE_WRITE);
    }
}

SyscoreStatus CertView(char *buffer, uint32_t length, uint8_t type) {
    if (buffer == nullptr || length < CERT_VIEW_BUFFER_MIN || (type != kServerCert && type != kCaCert)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return ViewInto(buffer, length,
                    type == kServerCert ? &QelIpmiInterface::getQelServerCertView : &QelIpmiInterface::getQelCaCertView,
                    0, true);
}

SyscoreStatus UserCertView(char *buffer, uint32_t length, uint8_t type, uint8_t index) {
    if (buffer == nullptr || length < CERT_VIEW_BUFFER_MIN || (type != kServerCert && type != kCaCert) || index < 1 ||
        index > kUserMax) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return ViewInto(buffer, length,
                    type == kServerCert ? &QelIpmiInterface::getQelUserCertView
                                        : &QelIpmiInterface::getQelUserCaCertView,
                    index, false);
}

#define CERT_SUBJECT_GETTER(Name, cell, copies)                                                                        \
    SyscoreStatus CertGet##Name(uint8_t type, char *buffer, uint16_t length) {                                         \
        return SubjectSample(type, buffer, length, S.cell, copies);                                                    \
    }

CERT_SUBJECT_GETTER(KeySize, szCertKeySize, false)
CERT_SUBJECT_GETTER(CommonName, szCertCommonName, true)
CERT_SUBJECT_GETTER(OrgName, szCertOrgName, true)
CERT_SUBJECT_GETTER(OrgUnit, szCertOrgUnit, true)
CERT_SUBJECT_GETTER(Locality, szCertLocality, true)
CERT_SUBJECT_GETTER(StateName, szCertState, true)
CERT_SUBJECT_GETTER(CountryCode, szCertCountryCode, true)
CERT_SUBJECT_GETTER(EmailAddress, szCertEmailAddress, true)
