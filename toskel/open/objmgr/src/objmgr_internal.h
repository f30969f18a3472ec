/* Object manager internals shared by its source files. */
#ifndef OBJMGR_INTERNAL_H
#define OBJMGR_INTERNAL_H

#include "objmgr_provider.h"

/* The property of exactly that name of a class record; NULL when none. */
PropertyRecord *ObjMgrFindPropertyOfClass(const ClassRecord *cls, const char *propertyName);

#endif
