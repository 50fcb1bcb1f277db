#pragma once
// Puts a test program's temporary files (each test's database, profile and server data) on the
// memory file system when it has room. Durability against power loss is not under test, and on a
// disk that other builds keep busy each of the half-dozen syncs of a fresh database file can take
// hundreds of milliseconds. A TMPDIR set by whoever runs the tests is kept.
#include <cerrno>
#include <cstdlib>
#include <string>

#if defined(__linux__)
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace testing_support {

inline void keepTemporaryFilesInMemory() {
#if defined(__linux__)
    const char* chosen = std::getenv("TMPDIR");
    if (chosen && *chosen) return;
    struct statvfs memory {};
    constexpr unsigned long long kRoom = 1ULL << 30;  // a parallel run's files with room to spare
    if (statvfs("/dev/shm", &memory) != 0 ||
        static_cast<unsigned long long>(memory.f_bavail) * memory.f_frsize < kRoom)
        return;
    const std::string dir = "/dev/shm/brivano-tests-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
    // The folder is shared by every test program of this user; one made by another user is not used.
    struct stat made {};
    if (lstat(dir.c_str(), &made) != 0 || !S_ISDIR(made.st_mode) || made.st_uid != getuid()) return;
    setenv("TMPDIR", dir.c_str(), 1);
#endif
}

}  // namespace testing_support
