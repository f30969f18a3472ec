// Debug output of the readers: standard error and the system log (facility local0).
#pragma once

#define IDBG_CRITICAL 130 // local0 | critical
#define IDBG_WARNING 132  // local0 | warning

void IDBG_LINUXAPP_DbgInit();
void IDBG_LINUXAPP_DbgOut(int priority, const char *format, ...) __attribute__((format(printf, 2, 3)));
void IDBG_LINUXAPP_DbgEnd();
