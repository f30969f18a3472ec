/*
 * INI files: a file of sections in square brackets, each with key=value lines.
 *
 * In memory a file is an IniFile with a list of IniSection records, each with
 * a list of IniKey records, all in file order (new ones are appended).  Every
 * record starts with a magic word that every function tests; a record with
 * another word is refused.  Lookups by name are exact (case-sensitive) and
 * return the first match; duplicates are kept.  Each list also keeps its
 * last record, so reading a file of any size takes time in proportion to it.
 *
 * Key names and values may have any length; lines of any length are read
 * whole.  Section names hold at most 255 characters.
 *
 * Three readers share the line rules:
 *   inifileOpen        '#' and ';' lines are comments.
 *   ToskelIniFileOpen  (config -f) leading blanks and '#' are trimmed, so
 *                      exported "# name=value" lines are read as keys; only ';'
 *                      lines are comments; write-only placeholders are dropped;
 *                      a path that is not a regular file does not open.
 *   KcsPtIniFileOpen   (pass-through config -f) a '#' line is kept only when it
 *                      holds "Index", "cfgUserAdminPassword" or
 *                      "cfgLdapBindPassword"; placeholders are dropped.
 */
#ifndef INIFILE_H
#define INIFILE_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define INIFILE_MAGIC 0x6378u
#define INISECTION_MAGIC 0x6532u
#define INIKEY_MAGIC 0x1235u

#define INIFILE_PATH_SIZE 256
#define INIFILE_NAME_SIZE 256
#define INIFILE_WRITE_ONLY_PLACEHOLDER "******** (Write-Only)"

/* Status codes */
enum {
    INIFILE_OK = 0,
    INIFILE_ERR_OPEN = 1, /* cannot open, or a bad argument to a reader / inifileRemoveKey */
    INIFILE_ERR_NULL = 2, /* a NULL argument */
    INIFILE_ERR_NO_MEMORY = 3,
    INIFILE_ERR_MAGIC = 4,        /* wrong magic word (or NULL record for inifileSetKeyValueByHandle) */
    INIFILE_ERR_SECTION_NAME = 8, /* section name of 256 characters or more */
    INIFILE_ERR_WRITE = 11        /* the output file cannot be created, written or closed */
};

typedef struct IniKey {
    uint32_t magic;
    char *name;         /* heap text, any length */
    char *value;        /* heap text, any length */
    int32_t lineNumber; /* line in the source file from 1; 0 when made in memory */
    struct IniKey *next;
} IniKey;

typedef struct IniSection {
    uint32_t magic;
    char name[INIFILE_NAME_SIZE];
    uint32_t keyCount;
    IniKey *firstKey;
    int32_t lineNumber; /* line of the "[" line from 1; 0 when made in memory */
    struct IniSection *next;
    IniKey *lastKey; /* the end of the key list, so that appending is one step */
} IniSection;

typedef struct IniFile {
    uint32_t magic;
    char path[INIFILE_PATH_SIZE]; /* empty for a file built in memory */
    uint32_t sectionCount;
    IniSection *firstSection;
    IniSection *lastSection; /* the end of the section list, so that appending is one step */
} IniFile;

/* Readers: 0 with *out set; 1 (NULL argument, path over 255 characters,
 * cannot open) or 3 (no memory) with *out NULL. */
int inifileOpen(const char *path, IniFile **out);
int ToskelIniFileOpen(const char *path, IniFile **out);
int KcsPtIniFileOpen(const char *path, IniFile **out);

IniFile *inifileCreate(void);
int inifileClose(IniFile *file);
int inifileSave(IniFile *file, const char *path);
/* Writes the file's text to the stream (flushed, not closed); 0, 2, 4 or 11. */
int inifileWrite(IniFile *file, FILE *stream);

IniSection *inifileGetSection(IniFile *file, int n);
IniSection *inifileGetSectionByName(IniFile *file, const char *name);
const char *inifileGetSectionName(IniSection *section);
uint32_t inifileGetNumKeys(IniSection *section);
int32_t inifileGetSectionLineNumber(IniSection *section);

IniKey *inifileGetKey(IniSection *section, int n);
IniKey *inifileGetKeyByName(IniSection *section, const char *name);
const char *inifileGetKeyName(IniKey *key);
const char *inifileGetKeyValue(IniKey *key);
int32_t inifileGetKeyLineNumber(IniKey *key);
const char *inifileGetKeyValueByName(IniFile *file, const char *section, const char *key);

IniSection *inifileAddNewSection(IniFile *file, const char *name);
int inifileSetKeyValueByHandle(IniSection *section, const char *key, const char *value);
int inifileSetKeyValueByName(IniFile *file, const char *section, const char *key, const char *value);
int inifileRemoveKey(IniSection *section, IniKey *key);
/* Appends a key at the end of the section, keeping duplicates (as a reader
 * does); NULL for a bad section or out of memory. */
IniKey *inifileAppendKey(IniSection *section, const char *name, const char *value, int32_t lineNumber);

/* In-place text helpers (blank = the space character). */
void inifileTrimLeft(char *text);
void inifileTrimRight(char *text);
void inifileStripChar(char *text, char character);
/* Removes every leading blank and '#', in any mix. */
void QelIniFileTrimLeft(char *text);
/* The left trim of KcsPtIniFileOpen: removes the leading blanks, as
 * inifileTrimLeft does. */
void KcsPtinifileTrimLeft(char *text);

#ifdef __cplusplus
}
#endif

#endif
