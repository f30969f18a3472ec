// INI files: in-memory model, the three readers and the writer.
#include "inifile.h"
#include "osservices.h"
#include "tracelog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char *kModule = "inifile";

enum class ReaderMode { General, Config, PassThrough };

bool FileValid(const IniFile *file) {
    return file != nullptr && file->magic == INIFILE_MAGIC;
}
bool SectionValid(const IniSection *section) {
    return section != nullptr && section->magic == INISECTION_MAGIC;
}
bool KeyValid(const IniKey *key) {
    return key != nullptr && key->magic == INIKEY_MAGIC;
}

void FreeKey(IniKey *key) {
    key->magic = 0;
    free(key->name);
    free(key->value);
    free(key);
}

void FreeSection(IniSection *section) {
    IniKey *key = section->firstKey;
    while (key != nullptr) {
        IniKey *next = key->next;
        FreeKey(key);
        key = next;
    }
    section->magic = 0;
    free(section);
}

char *CopyText(const char *text) {
    size_t length = strlen(text);
    auto *copy = static_cast<char *>(malloc(length + 1));
    if (copy != nullptr) {
        memcpy(copy, text, length + 1);
    }
    return copy;
}

IniSection *AppendSection(IniFile *file, const char *name, int32_t lineNumber) {
    auto *section = static_cast<IniSection *>(calloc(1, sizeof(IniSection)));
    if (section == nullptr) {
        return nullptr;
    }
    section->magic = INISECTION_MAGIC;
    strcpy(section->name, name);
    section->lineNumber = lineNumber;
    if (file->lastSection == nullptr) {
        file->firstSection = section;
    } else {
        file->lastSection->next = section;
    }
    file->lastSection = section;
    ++file->sectionCount;
    return section;
}

IniKey *AppendKey(IniSection *section, const char *name, const char *value, int32_t lineNumber) {
    auto *key = static_cast<IniKey *>(calloc(1, sizeof(IniKey)));
    if (key == nullptr) {
        return nullptr;
    }
    key->name = CopyText(name);
    key->value = CopyText(value);
    if (key->name == nullptr || key->value == nullptr) {
        free(key->name);
        free(key->value);
        free(key);
        return nullptr;
    }
    key->magic = INIKEY_MAGIC;
    key->lineNumber = lineNumber;
    if (section->lastKey == nullptr) {
        section->firstKey = key;
    } else {
        section->lastKey->next = key;
    }
    section->lastKey = key;
    ++section->keyCount;
    return key;
}

// The left trim of each reader.
void TrimLeft(char *text, ReaderMode mode) {
    switch (mode) {
    case ReaderMode::Config:
        QelIniFileTrimLeft(text);
        break;
    case ReaderMode::PassThrough:
        KcsPtinifileTrimLeft(text);
        break;
    case ReaderMode::General:
        inifileTrimLeft(text);
        break;
    }
}

void TrimBoth(char *text, ReaderMode mode) {
    TrimLeft(text, mode);
    inifileTrimRight(text);
}

// Decides whether a line (already left-trimmed) is a comment; the
// pass-through reader turns some '#' lines back into key lines.
bool IsComment(char *line, ReaderMode mode) {
    switch (mode) {
    case ReaderMode::General:
        return line[0] == '#' || line[0] == ';';
    case ReaderMode::Config:
        return line[0] == ';';
    case ReaderMode::PassThrough:
        if (line[0] == ';') {
            return true;
        }
        if (line[0] == '#') {
            if (strstr(line, "Index") == nullptr && strstr(line, "cfgUserAdminPassword") == nullptr &&
                strstr(line, "cfgLdapBindPassword") == nullptr) {
                return true;
            }
            QelIniFileTrimLeft(line);
        }
        return false;
    }
    return false;
}

void CutLine(char *line) {
    char *cut = strstr(line, "\r\n");
    if (cut != nullptr) {
        *cut = '\0';
    }
    cut = strchr(line, '\n');
    if (cut != nullptr) {
        *cut = '\0';
    }
    cut = strchr(line, ';');
    if (cut != nullptr) {
        *cut = '\0';
    }
    inifileStripChar(line, '\t');
}

// Handles one line; false ends the reading (what was read stays).
bool ReadLine(IniFile *file, IniSection **current, char *line, int32_t lineNumber, ReaderMode mode) {
    TrimLeft(line, mode);
    if (IsComment(line, mode)) {
        return true;
    }
    CutLine(line);

    char *close = line[0] == '[' ? strchr(line, ']') : nullptr;
    if (close != nullptr) {
        *close = '\0';
        char *name = line + 1;
        TrimBoth(name, mode);
        if (strlen(name) >= INIFILE_NAME_SIZE) {
            TRACE_ASSERT(kModule);
            return false;
        }
        IniSection *section = AppendSection(file, name, lineNumber);
        if (section == nullptr) {
            return false;
        }
        *current = section;
        return true;
    }

    char *equals = strchr(line, '=');
    if (equals == nullptr) {
        return true;
    }
    *equals = '\0';
    char *name = line;
    char *value = equals + 1;
    TrimBoth(name, mode);
    TrimBoth(value, mode);
    if (*current == nullptr) {
        return true; // a key before the first section belongs nowhere
    }
    if (mode != ReaderMode::General && strcmp(value, INIFILE_WRITE_ONLY_PLACEHOLDER) == 0) {
        return true;
    }
    return AppendKey(*current, name, value, lineNumber) != nullptr;
}

// The configuration reader takes only a regular file: a directory, a device
// (/dev/zero would never end) or a FIFO is refused as a file that does not open.
FILE *OpenStream(const char *path, ReaderMode mode) {
    if (mode != ReaderMode::Config) {
        return fopen(path, "r");
    }
    return OSOpenRegularStream(path);
}

int OpenWith(const char *path, IniFile **out, ReaderMode mode) {
    if (out != nullptr) {
        *out = nullptr;
    }
    if (path == nullptr || out == nullptr || strlen(path) >= INIFILE_PATH_SIZE) {
        return INIFILE_ERR_OPEN;
    }
    FILE *stream = OpenStream(path, mode);
    if (stream == nullptr) {
        return INIFILE_ERR_OPEN;
    }
    IniFile *file = inifileCreate();
    if (file == nullptr) {
        fclose(stream);
        return INIFILE_ERR_NO_MEMORY;
    }
    strcpy(file->path, path);

    // Lines of any length are read whole.
    char *line = nullptr;
    size_t capacity = 0;
    int32_t lineNumber = 0;
    IniSection *current = nullptr;
    while (getline(&line, &capacity, stream) >= 0) {
        ++lineNumber;
        if (!ReadLine(file, &current, line, lineNumber, mode)) {
            break;
        }
    }
    free(line);
    fclose(stream);
    *out = file;
    return INIFILE_OK;
}

} // namespace

extern "C" int inifileOpen(const char *path, IniFile **out) {
    return OpenWith(path, out, ReaderMode::General);
}

extern "C" int ToskelIniFileOpen(const char *path, IniFile **out) {
    return OpenWith(path, out, ReaderMode::Config);
}

extern "C" int KcsPtIniFileOpen(const char *path, IniFile **out) {
    return OpenWith(path, out, ReaderMode::PassThrough);
}

extern "C" IniFile *inifileCreate(void) {
    auto *file = static_cast<IniFile *>(calloc(1, sizeof(IniFile)));
    if (file != nullptr) {
        file->magic = INIFILE_MAGIC;
    }
    return file;
}

extern "C" int inifileClose(IniFile *file) {
    if (file == nullptr) {
        return INIFILE_ERR_NULL;
    }
    if (file->magic != INIFILE_MAGIC) {
        return INIFILE_ERR_MAGIC;
    }
    IniSection *section = file->firstSection;
    while (section != nullptr) {
        IniSection *next = section->next;
        FreeSection(section);
        section = next;
    }
    file->magic = 0;
    free(file);
    return INIFILE_OK;
}

extern "C" int inifileWrite(IniFile *file, FILE *stream) {
    if (file == nullptr || stream == nullptr) {
        return INIFILE_ERR_NULL;
    }
    if (file->magic != INIFILE_MAGIC) {
        return INIFILE_ERR_MAGIC;
    }
    bool ok = true;
    for (IniSection *section = file->firstSection; section != nullptr; section = section->next) {
        if (section != file->firstSection) {
            ok = ok && fputc('\n', stream) != EOF;
        }
        if (section->name[0] == '\0') {
            continue;
        }
        ok = ok && fprintf(stream, "[%s]\n", section->name) >= 0;
        for (IniKey *key = section->firstKey; key != nullptr; key = key->next) {
            if (key->name[0] != '\0') {
                ok = ok && fprintf(stream, "%s=%s\n", key->name, key->value) >= 0;
            }
        }
    }
    ok = fflush(stream) == 0 && ok && ferror(stream) == 0;
    return ok ? INIFILE_OK : INIFILE_ERR_WRITE;
}

extern "C" int inifileSave(IniFile *file, const char *path) {
    if (file == nullptr) {
        return INIFILE_ERR_NULL;
    }
    if (file->magic != INIFILE_MAGIC) {
        return INIFILE_ERR_MAGIC;
    }
    if (path == nullptr) {
        return INIFILE_ERR_NULL;
    }
    FILE *stream = fopen(path, "w");
    if (stream == nullptr) {
        return INIFILE_ERR_WRITE;
    }
    bool ok = inifileWrite(file, stream) == INIFILE_OK;
    if (fclose(stream) != 0) {
        ok = false;
    }
    return ok ? INIFILE_OK : INIFILE_ERR_WRITE;
}

extern "C" IniSection *inifileGetSection(IniFile *file, int n) {
    if (!FileValid(file) || n < 0) {
        return nullptr;
    }
    IniSection *section = file->firstSection;
    for (; section != nullptr && n > 0; --n) {
        section = section->next;
    }
    return section;
}

extern "C" IniSection *inifileGetSectionByName(IniFile *file, const char *name) {
    if (!FileValid(file) || name == nullptr) {
        return nullptr;
    }
    for (IniSection *section = file->firstSection; section != nullptr; section = section->next) {
        if (strcmp(section->name, name) == 0) {
            return section;
        }
    }
    return nullptr;
}

extern "C" const char *inifileGetSectionName(IniSection *section) {
    return SectionValid(section) ? section->name : nullptr;
}

extern "C" uint32_t inifileGetNumKeys(IniSection *section) {
    return SectionValid(section) ? section->keyCount : 0;
}

extern "C" int32_t inifileGetSectionLineNumber(IniSection *section) {
    return SectionValid(section) ? section->lineNumber : -1;
}

extern "C" IniKey *inifileGetKey(IniSection *section, int n) {
    if (!SectionValid(section) || n < 0) {
        return nullptr;
    }
    IniKey *key = section->firstKey;
    for (; key != nullptr && n > 0; --n) {
        key = key->next;
    }
    return key;
}

extern "C" IniKey *inifileGetKeyByName(IniSection *section, const char *name) {
    if (!SectionValid(section) || name == nullptr) {
        return nullptr;
    }
    for (IniKey *key = section->firstKey; key != nullptr; key = key->next) {
        if (strcmp(key->name, name) == 0) {
            return key;
        }
    }
    return nullptr;
}

extern "C" const char *inifileGetKeyName(IniKey *key) {
    return KeyValid(key) ? key->name : nullptr;
}

extern "C" const char *inifileGetKeyValue(IniKey *key) {
    return KeyValid(key) ? key->value : nullptr;
}

extern "C" int32_t inifileGetKeyLineNumber(IniKey *key) {
    return KeyValid(key) ? key->lineNumber : -1;
}

extern "C" const char *inifileGetKeyValueByName(IniFile *file, const char *section, const char *key) {
    return inifileGetKeyValue(inifileGetKeyByName(inifileGetSectionByName(file, section), key));
}

extern "C" IniSection *inifileAddNewSection(IniFile *file, const char *name) {
    if (!FileValid(file) || name == nullptr || strlen(name) >= INIFILE_NAME_SIZE) {
        return nullptr;
    }
    IniSection *section = AppendSection(file, name, 0);
    return section != nullptr ? section : inifileGetSectionByName(file, name);
}

extern "C" int inifileSetKeyValueByHandle(IniSection *section, const char *key, const char *value) {
    if (!SectionValid(section)) {
        return INIFILE_ERR_MAGIC;
    }
    if (key == nullptr || value == nullptr) {
        return INIFILE_ERR_NULL;
    }
    IniKey *existing = inifileGetKeyByName(section, key);
    if (existing == nullptr) {
        return AppendKey(section, key, value, 0) != nullptr ? INIFILE_OK : INIFILE_ERR_NO_MEMORY;
    }
    char *copy = CopyText(value);
    if (copy == nullptr) {
        return INIFILE_ERR_NO_MEMORY;
    }
    free(existing->value);
    existing->value = copy;
    return INIFILE_OK;
}

extern "C" int inifileSetKeyValueByName(IniFile *file, const char *section, const char *key, const char *value) {
    if (file == nullptr || section == nullptr || key == nullptr || value == nullptr) {
        return INIFILE_ERR_NULL;
    }
    if (strlen(section) >= INIFILE_NAME_SIZE) {
        return INIFILE_ERR_SECTION_NAME;
    }
    if (file->magic != INIFILE_MAGIC) {
        return INIFILE_ERR_MAGIC;
    }
    IniSection *target = inifileGetSectionByName(file, section);
    if (target == nullptr) {
        target = AppendSection(file, section, 0);
        if (target == nullptr) {
            return INIFILE_ERR_NO_MEMORY;
        }
    }
    return inifileSetKeyValueByHandle(target, key, value);
}

extern "C" int inifileRemoveKey(IniSection *section, IniKey *key) {
    if (!SectionValid(section) || !KeyValid(key) || section->firstKey == nullptr) {
        return INIFILE_ERR_OPEN;
    }
    IniKey *previous = nullptr;
    IniKey **link = &section->firstKey;
    while (*link != nullptr && *link != key) {
        previous = *link;
        link = &(*link)->next;
    }
    if (*link == nullptr) {
        return INIFILE_ERR_OPEN; // not a key of this section
    }
    *link = key->next;
    if (section->lastKey == key) {
        section->lastKey = previous;
    }
    FreeKey(key);
    --section->keyCount;
    return INIFILE_OK;
}

extern "C" void inifileTrimLeft(char *text) {
    if (text == nullptr) {
        return;
    }
    size_t skip = strspn(text, " ");
    if (skip > 0) {
        memmove(text, text + skip, strlen(text + skip) + 1);
    }
}

extern "C" void KcsPtinifileTrimLeft(char *text) {
    inifileTrimLeft(text);
}

extern "C" void inifileTrimRight(char *text) {
    if (text == nullptr) {
        return;
    }
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ') {
        text[--length] = '\0';
    }
}

extern "C" void inifileStripChar(char *text, char character) {
    if (text == nullptr || character == '\0') {
        return;
    }
    char *write = text;
    for (const char *read = text; *read; ++read) {
        if (*read != character) {
            *write++ = *read;
        }
    }
    *write = '\0';
}

extern "C" void QelIniFileTrimLeft(char *text) {
    if (text == nullptr) {
        return;
    }
    size_t skip = strspn(text, " #");
    if (skip > 0) {
        memmove(text, text + skip, strlen(text + skip) + 1);
    }
}

extern "C" IniKey *inifileAppendKey(IniSection *section, const char *name, const char *value, int32_t lineNumber) {
    if (section == nullptr || section->magic != INISECTION_MAGIC || name == nullptr || value == nullptr) {
        return nullptr;
    }
    return AppendKey(section, name, value, lineNumber);
}
