// Libraries bound on behalf of named clients: one loaded handle per client and library path. A library stays
// loaded while any client holds it; what clients leave loaded is unloaded when this library unloads.
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "qzsupt.h"

namespace {

struct ClientLibrary {
    std::string client;
    std::string path;
    void *handle;
};

struct ClientTable {
    std::mutex m;
    std::vector<ClientLibrary> rows;
    ~ClientTable() {
        for (ClientLibrary &r : rows)
            SMLibUnLoad(r.handle);
    }
};

ClientTable &table() {
    static ClientTable t;
    return t;
}

} // namespace

extern "C" {

void *SMFLibLinkToExportFN(const char *client, const char *path, const char *symbol) {
    if (client == nullptr || path == nullptr || symbol == nullptr)
        return nullptr;
    ClientTable &t = table();
    std::lock_guard<std::mutex> lk(t.m);
    void *handle = nullptr;
    for (const ClientLibrary &r : t.rows)
        if (r.client == client && r.path == path)
            handle = r.handle;
    bool loadedNow = false;
    if (handle == nullptr) {
        handle = SMLibLoad(path);
        if (handle == nullptr)
            return nullptr;
        loadedNow = true;
    }
    void *fn = SMLibLinkToExportFN(handle, symbol);
    if (fn == nullptr) {
        if (loadedNow)
            SMLibUnLoad(handle);
        return nullptr;
    }
    if (loadedNow)
        t.rows.push_back({client, path, handle});
    return fn;
}

s32 SMFLibUnLoad(const char *client, const char *path) {
    if (client == nullptr || path == nullptr)
        return SM_STATUS_BAD_VALUE;
    ClientTable &t = table();
    std::lock_guard<std::mutex> lk(t.m);
    for (size_t i = 0; i < t.rows.size(); ++i) {
        if (t.rows[i].client == client && t.rows[i].path == path) {
            void *h = t.rows[i].handle;
            t.rows.erase(t.rows.begin() + static_cast<long>(i));
            return SMLibUnLoad(h);
        }
    }
    return SM_STATUS_DATA_NOT_FOUND; // this client holds no such library
}

} // extern "C"
