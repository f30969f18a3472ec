// Controller type, derived from the type byte of the last detection.
#include "qelipmi.h"
#include "qelipmi_internal.h"

int getQelType(void) {
    const int modular = (zobaPresent == 0x81) ? 1 : 0;
    QEL_DEBUG("QEL type: %s\n", modular ? "modular" : "monolithic");
    return modular;
}

int getSpecificQelType(void) {
    switch (zobaPresent) {
    case 0x81:
        return 1; // modular, current generation
    case 0x8F:
        return 2; // modular, previous generation
    case 0x07:
        return 3; // monolithic, older product line
    case 0x01:
        return 4; // monolithic, current generation
    default:
        return 0;
    }
}
