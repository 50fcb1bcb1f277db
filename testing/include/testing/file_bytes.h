#pragma once
// What a file holds, for a test that reads what was written to disk or puts a file in place.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace testing_support {

// The file's bytes; empty where it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file holding exactly `bytes` (made or replaced); whether it could be written.
inline bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace testing_support
