// The VFS stack of the local database: the page cipher of SQLite3 Multiple Ciphers over a thin
// layer on the platform's file VFS. The thin layer answers "PRAGMA cipher_version" (the cipher
// library hands pragmas it does not know to the file below it), so that the open can check that
// the cipher is present, as with SQLCipher builds; everything else passes straight through.
#include "database/engine/sqlite_connection.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace database::engine {

namespace {

constexpr const char* kBaseVfsName = "brivano-files";

sqlite3_vfs* g_realVfs = nullptr;
sqlite3_vfs g_baseVfs;
char* g_cipherVersion = nullptr;
QByteArray g_stackName;

struct LayerFile {
    sqlite3_file base;
    sqlite3_file* real;  // the platform file, stored right behind this struct
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<LayerFile*>(f)->real; }

int layerClose(sqlite3_file* f) {
    sqlite3_file* r = real(f);
    int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int layerRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int layerWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int layerTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int layerSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int layerFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int layerLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int layerUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int layerCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int layerFileControl(sqlite3_file* f, int op, void* arg) {
    if (op == SQLITE_FCNTL_PRAGMA) {
        char** args = static_cast<char**>(arg);
        if (args[1] && sqlite3_stricmp(args[1], "cipher_version") == 0 && !args[2]) {
            args[0] = sqlite3_mprintf("%s", g_cipherVersion);
            return SQLITE_OK;
        }
    }
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int layerSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int layerDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int layerShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    if (real(f)->pMethods->iVersion < 2) return SQLITE_IOERR;
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int layerShmLock(sqlite3_file* f, int offset, int n, int flags) {
    if (real(f)->pMethods->iVersion < 2) return SQLITE_IOERR;
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void layerShmBarrier(sqlite3_file* f) {
    if (real(f)->pMethods->iVersion >= 2) real(f)->pMethods->xShmBarrier(real(f));
}
int layerShmUnmap(sqlite3_file* f, int deleteFlag) {
    if (real(f)->pMethods->iVersion < 2) return SQLITE_OK;
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int layerFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    if (real(f)->pMethods->iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return real(f)->pMethods->xFetch(real(f), off, n, out);
}
int layerUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    if (real(f)->pMethods->iVersion < 3) return SQLITE_OK;
    return real(f)->pMethods->xUnfetch(real(f), off, p);
}

const sqlite3_io_methods kLayerMethods = {
    3,
    layerClose,
    layerRead,
    layerWrite,
    layerTruncate,
    layerSync,
    layerFileSize,
    layerLock,
    layerUnlock,
    layerCheckReservedLock,
    layerFileControl,
    layerSectorSize,
    layerDeviceCharacteristics,
    layerShmMap,
    layerShmLock,
    layerShmBarrier,
    layerShmUnmap,
    layerFetch,
    layerUnfetch,
};

int layerOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* layer = reinterpret_cast<LayerFile*>(file);
    layer->real = reinterpret_cast<sqlite3_file*>(layer + 1);
    layer->real->pMethods = nullptr;
    const int rc = g_realVfs->xOpen(g_realVfs, name, layer->real, flags, outFlags);
    layer->base.pMethods = layer->real->pMethods ? &kLayerMethods : nullptr;
    return rc;
}

}  // namespace

const char* cipherVfsName() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        g_realVfs = sqlite3_vfs_find(nullptr);
        // The default VFS may already be the cipher VFS; its pAppData is then the platform VFS.
        if (g_realVfs && std::strncmp(g_realVfs->zName, "multipleciphers", 15) == 0) {
            g_realVfs = static_cast<sqlite3_vfs*>(g_realVfs->pAppData);
        }
        g_baseVfs = *g_realVfs;  // the platform's own functions and data for everything but xOpen
        g_baseVfs.pNext = nullptr;
        g_baseVfs.zName = kBaseVfsName;
        g_baseVfs.szOsFile = int(sizeof(LayerFile)) + g_realVfs->szOsFile;
        g_baseVfs.xOpen = layerOpen;
        sqlite3_vfs_register(&g_baseVfs, 0);
        g_cipherVersion = sqlite3_mprintf("%s (sqlcipher 4, legacy)", sqlite3mc_version());
        sqlite3mc_vfs_create(kBaseVfsName, 0);
        g_stackName = QByteArray("multipleciphers-") + kBaseVfsName;
    });
    return g_stackName.constData();
}

}  // namespace database::engine
