// Entry points of the data accessor and NDX converter library "libqzeda.so".
#ifndef QZEDA_H
#define QZEDA_H

#include "qzsupt.h"

#ifdef __cplusplus
extern "C" {
#endif

// The map record handed to the converters: a map file that must be readable when named.
typedef struct NDXMapRec {
    const char *pMapPath;
    u32 reserved;
} NDXMapRec;

// Data accessor: name=value texts in, an XML text out (freed with qzeda_freeData), or null on failure.
char *qzeda_sendCmd(s32 argc, char **argv);
void qzeda_freeData(char *xml);
void qzeda_destroy(void);

// NDX converter. A data object (header and body, its own objSize equal to `size`) to XML elements appended to
// `content`; 0 on success. The SDO forms write the body as a serial SDO into `out` (capacity *length in, the
// size used out; 16 with the size needed when it is short); SDOToXML renders a serial SDO of `size` bytes as
// "field" elements.
s32 NDXchangeCObjToSDO(const void *data, u32 size, const char *objName, const NDXMapRec *map, void *out, u32 *length);
s32 NDXchangeCObjTypedToSDO(const void *data, u32 size, u16 objType, const NDXMapRec *map, void *out, u32 *length);
s32 NDXchangeDOHToSDO(const void *object, u32 size, const NDXMapRec *map, u32 flags, void *out, u32 *length);
s32 NDXchangeCObjToXML(const void *data, u32 size, const char *objName, const NDXMapRec *map, SMXGBuf *content,
                       SMXGBuf *attributes);
s32 NDXchangeCObjTypedToXML(const void *data, u32 size, u16 objType, const NDXMapRec *map, SMXGBuf *content,
                            SMXGBuf *attributes);
s32 NDXchangeDOHToXML(const void *object, u32 size, const NDXMapRec *map, u32 flags, SMXGBuf *content,
                      SMXGBuf *attributes);
s32 NDXchangeSDOToXML(const void *sdo, u32 size, const NDXMapRec *map, u32 flags, SMXGBuf *content,
                      SMXGBuf *attributes);
void NDXNamespaceFree(char *nameSpace);
char *NDXchangeOIDToONS(u32 oid);                       // "Root/..." or null; freed with NDXNamespaceFree
s32 NDXchangeONSToOID(const char *nameSpace, u32 *oid); // 0, or 256 for an unknown name space

typedef s32 (*NDXchangeCObjToSDOFn)(const void *, u32, const char *, const NDXMapRec *, void *, u32 *);
typedef s32 (*NDXchangeCObjTypedToSDOFn)(const void *, u32, u16, const NDXMapRec *, void *, u32 *);
typedef s32 (*NDXchangeDOHToSDOFn)(const void *, u32, const NDXMapRec *, u32, void *, u32 *);
typedef s32 (*NDXchangeCObjToXMLFn)(const void *, u32, const char *, const NDXMapRec *, SMXGBuf *, SMXGBuf *);
typedef s32 (*NDXchangeCObjTypedToXMLFn)(const void *, u32, u16, const NDXMapRec *, SMXGBuf *, SMXGBuf *);
typedef s32 (*NDXchangeDOHToXMLFn)(const void *, u32, const NDXMapRec *, u32, SMXGBuf *, SMXGBuf *);
typedef s32 (*NDXchangeSDOToXMLFn)(const void *, u32, const NDXMapRec *, u32, SMXGBuf *, SMXGBuf *);
typedef void (*NDXNamespaceFreeFn)(char *);
typedef char *(*NDXchangeOIDToONSFn)(u32);
typedef s32 (*NDXchangeONSToOIDFn)(const char *, u32 *);
typedef char *(*DASendCmdFn)(s32, char **);
typedef void (*DAFreeDataFn)(char *);
typedef void (*DADestroyFn)(void);

// Stand-in switches, "key=value" lines of the file QZEDA_FIXTURE names: failsendcmd=N (the N-th sendCmd of the
// process answers null), varyxml=1 (every conversion adds its call number), failconvert=N (the N-th
// conversion fails).
#define QZEDA_FIXTURE_ENV "QZEDA_FIXTURE"

#ifdef __cplusplus
}
#endif

#endif
