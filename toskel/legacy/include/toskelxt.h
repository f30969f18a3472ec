/*
 * Hand-off interface of the legacy controller engine.
 *
 * The remote client asks it first: GetTransportType probes the -r address
 * and tells whether a controller of the two oldest generations answers;
 * when it does, Execute runs the whole command line.
 */
#ifndef TOSKELXT_H
#define TOSKELXT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Caller signature shared by the engine and its callers. */
#define TOSKELXT_INTERFACE_SIGNATURE 0x544B5854u

#define TOSKELXT_INTERFACE_VERSION 4u

/* Answers of GetTransportType */
#define TOSKELXT_TRANSPORT_FRAMED 0u /* framed requests over TCP */
#define TOSKELXT_TRANSPORT_XML 1u    /* the older generation's XML transport */
#define TOSKELXT_TRANSPORT_NONE 2u   /* no usable -r, or nothing answered */

typedef int (*toskelxtGetTransportTypeFn)(int argc, char **argv, uint32_t *answer);
typedef int (*toskelxtExecuteFn)(int argc, char **argv);

typedef struct toskelxtInterface {
    uint32_t version;  /* 4 */
    uint32_t reserved; /* 0 */
    uint32_t size;     /* sizeof(toskelxtInterface) */
    toskelxtGetTransportTypeFn GetTransportType;
    toskelxtExecuteFn Execute;
} toskelxtInterface;

/* The interface when signature matches the engine's, else NULL. */
const toskelxtInterface *toskelxtGetInterface(uint32_t signature);

int toskelxtGetTransportType(int argc, char **argv, uint32_t *answer);
int toskelxtExecute(int argc, char **argv);

#ifdef __cplusplus
}
#endif

#endif /* TOSKELXT_H */
