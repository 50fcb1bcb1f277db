#pragma once
// What a file holds, for a test that reads what was written to disk.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace testing_support {

// The file's bytes; empty where it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace testing_support
