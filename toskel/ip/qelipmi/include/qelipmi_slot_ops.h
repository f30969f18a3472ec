/*
 * Declarations of every built operation of the controller-access table, one
 * per slot line of qelipmi_slots.def whose unit is not none.
 */
#ifndef QELIPMI_SLOT_OPS_H
#define QELIPMI_SLOT_OPS_H

#include "qelipmi_table.h"

#define QEL_DECLARE_ops(name, params) QelIpmiStatus name params;
#define QEL_DECLARE_ext(name, params) QelIpmiStatus name params;
#define QEL_DECLARE_dir(name, params) QelIpmiStatus name params;
#define QEL_DECLARE_log(name, params) QelIpmiStatus name params;
#define QEL_DECLARE_sd(name, params) QelIpmiStatus name params;
#define QEL_DECLARE_none(name, params)
#define QEL_SLOT(number, name, unit, params) QEL_DECLARE_##unit(name, params)
#define QEL_SLOT_EMPTY(number)
#define QEL_SLOT_DATA(number)
#include "qelipmi_slots.def"
#undef QEL_SLOT
#undef QEL_SLOT_EMPTY
#undef QEL_SLOT_DATA
#undef QEL_DECLARE_ops
#undef QEL_DECLARE_ext
#undef QEL_DECLARE_dir
#undef QEL_DECLARE_log
#undef QEL_DECLARE_sd
#undef QEL_DECLARE_none

#endif /* QELIPMI_SLOT_OPS_H */
