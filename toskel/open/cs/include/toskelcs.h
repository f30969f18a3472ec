/* All of toskel's common services. */
#ifndef TOSKELCS_H
#define TOSKELCS_H

#include "cimstatus.h"
#include "tracelog.h"
#include "toskelout.h"
#include "osservices.h"
#include "strlib.h"
#include "memmgr.h"
#include "objpath.h"
#include "httpxml.h"
#include "inifile.h"

#endif
