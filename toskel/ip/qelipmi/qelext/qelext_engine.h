// Field-descriptor engine of the extended-configuration group images, and
// the layout table of every group.  A group's wire image (the payload after
// the 5-byte header) is described per direction as a list of fields; the
// engine walks the list to unpack an image into a record or to pack a record
// into an image.  Integers travel little-endian, byte by byte.
#ifndef QELEXT_ENGINE_H
#define QELEXT_ENGINE_H

#include <cstddef>
#include <cstdint>

#include "qelext.h"

enum QelFieldKind : uint8_t {
    QEL_F_U8,        // one byte
    QEL_F_U16,       // u16 LE
    QEL_F_U32,       // u32 LE (also signed 32-bit fields, carried as two's complement)
    QEL_F_U8_AS_U32, // one byte on the wire, a u32 field in the record
    QEL_F_BYTES,     // width bytes carried unchanged (IPv4 addresses, opaque blocks)
    QEL_F_TEXT8,     // u8 length, then exactly that many characters
    QEL_F_TEXT16,    // u16 LE length, then exactly that many characters
    QEL_F_PAD,       // width bytes: skipped on a read (record stays 0), zero in a write
    QEL_F_SKIP8,     // u8 length n kept in the record; the n characters that follow are skipped
                     // on a read and sent as zeros in a write
};

// Text flag: a received length above the capacity is cut to the capacity
// (the image still moves past the whole text) instead of refusing the image.
constexpr uint8_t QEL_FF_CLIP = 0x01;

struct QelFieldDesc {
    QelFieldKind kind;
    uint16_t recOffset; // offset in the record struct (of the length, for texts)
    uint16_t width;     // bytes of a fixed field or pad; character capacity of a text
    uint16_t mask;      // field-mask bit that selects it in a write (0: never written)
    uint16_t limit;     // texts: most characters a write accepts (0: the capacity)
    uint8_t flags;
};

enum QelLayoutKind : uint8_t {
    QEL_LAYOUT_COMPACT, // a write carries only the fields its mask selects
    QEL_LAYOUT_WHOLE,   // a write carries every field whatever the mask
};

struct QelGroupLayout {
    QelExtCfgToken token;
    QelLayoutKind kind;
    uint16_t imageSize; // the group's record size on the controller: read capacity, write buffer
    uint16_t sentMask;  // bits of the caller's mask that reach the write header
    const QelFieldDesc *readFields;
    uint8_t readCount;
    const QelFieldDesc *writeFields;
    uint8_t writeCount;
    uint16_t recordBytes; // sizeof the record struct the fields address
};

// Unpacks an image into a zeroed record.  A field wholly beyond the end of
// the image stays zero; a field cut by the end, or a text longer than its
// capacity (unless it is clipped), refuses the image with 13.  *consumed (if
// given) receives the image bytes walked, *fieldsRead the fields taken.
QelIpmiStatus QelExtUnpack(const QelGroupLayout &layout, const uint8_t *image, uint16_t length, void *record,
                           uint16_t *consumed = nullptr, uint8_t *fieldsRead = nullptr);

// Packs the fields of a record that the mask selects (all of them for a whole
// layout) into image[0 .. capacity).  10 for a selected text above its limit,
// 5 when the image would not fit; *length receives the image length.
QelIpmiStatus QelExtPack(const QelGroupLayout &layout, const void *record, uint16_t mask, uint8_t *image,
                         uint16_t capacity, uint16_t *length);

// The layouts.
extern const QelGroupLayout kQelIpv6Layout;           // token 1
extern const QelGroupLayout kQelNicLinkSetLayout;     // token 2
extern const QelGroupLayout kQelLanTuneLayout;        // token 3
extern const QelGroupLayout kQelSnmpLayout;           // token 5
extern const QelGroupLayout kQelDnsDdnsLayout;        // token 6
extern const QelGroupLayout kQelEmailAlertLayout;     // token 8
extern const QelGroupLayout kQelSslCfgLayout;         // token 9
extern const QelGroupLayout kQelSshCfgLayout;         // token 10
extern const QelGroupLayout kQelTelnetCfgLayout;      // token 11
extern const QelGroupLayout kQelWebServerCfgLayout;   // token 12
extern const QelGroupLayout kQelCrCfgLayout;          // token 13
extern const QelGroupLayout kQelVmCfgLayout;          // token 14
extern const QelGroupLayout kQelInfoLayout;           // token 15
extern const QelGroupLayout kQelFwUpdateLayout;       // token 16
extern const QelGroupLayout kQelSerialShellLayout;    // token 17
extern const QelGroupLayout kQelMiscLayout;           // token 18
extern const QelGroupLayout kQelOobSecurityLayout;    // token 19
extern const QelGroupLayout kQelActionLayout;         // token 20
extern const QelGroupLayout kQelSessionEntryLayout;   // token 23, one row
extern const QelGroupLayout kQelNicTeamingLayout;     // token 24
extern const QelGroupLayout kQelTimeZoneLayout;       // token 25
extern const QelGroupLayout kQelInitStatusLayout;     // token 26
extern const QelGroupLayout kQelCfgDisableLayout;     // token 29
extern const QelGroupLayout kQelConsredDisableLayout; // token 30
extern const QelGroupLayout kQelIPv6ExtLayout;        // token 32
extern const QelGroupLayout kQelIPSecLayout;          // token 33
extern const QelGroupLayout kQelIkeLayout;            // token 34
extern const QelGroupLayout kQelIPv6URLLayout;        // token 35
extern const QelGroupLayout kQelVMediaSharingLayout;  // token 39
extern const QelGroupLayout kQelRemoteSysLogLayout;   // token 40
extern const QelGroupLayout kQelSessionCloseLayout;   // token 46
extern const QelGroupLayout kQelPostResultLayout;     // token 240
extern const QelGroupLayout kQelFwUpdateStatusLayout; // token 241, read
extern const QelGroupLayout kQelRollbackLayout;       // token 241, write
extern const QelGroupLayout kQelUserPrivLayout;       // token 4
extern const QelGroupLayout kQelAdCfgLayout;          // token 7
extern const QelGroupLayout kQelSsadCfgLayout;        // token 27
extern const QelGroupLayout kQelUdCfgLayout;          // token 36
extern const QelGroupLayout kQelSmartCardCfgLayout;   // token 37
extern const QelGroupLayout kQelLDAPCfgLayout;        // token 41
extern const QelGroupLayout kQelLDAPRoleGroupLayout;  // token 42
extern const QelGroupLayout kQelAdSrvLookUpLayout;    // token 45

// Records of the one-value groups (action code, init status, rollback byte,
// POST result) that the layouts above describe.
struct QelActionRecord {
    uint8_t code;
};
struct QelInitStatus {
    uint32_t status;
};
struct QelPostResult {
    uint8_t data[QEL_POSTRESULT_SIZE];
};

#endif
