/*
 * Makes and checks PIN hashes through the system's crypt functions. Hashing and checking share one
 * helper, because a stored bcrypt hash can itself serve as the setting that reproduces it. The
 * asynchronous forms copy their arguments and run the same functions on the thread pool, so an
 * exception from hashing reaches the caller through the future.
 */
#include "accounts/data/pin_hash.h"

#include <QtConcurrent/QtConcurrentRun>

#include <crypt.h>

#include <cstring>
#include <memory>

namespace accounts {

EmptySaltException::EmptySaltException() : core::AppException(QStringLiteral("Provided Salt cannot be empty!")) {}

QString generatePinSalt() {
    char out[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$2b$", kPinHashCost, nullptr, 0, out, sizeof out))
        throw core::AppException(QStringLiteral("Couldn't make a PIN salt."));
    return QString::fromLatin1(out);
}

namespace {
// crypt_rn answers null or a "*"-prefixed failure token for a setting it cannot use.
std::optional<QByteArray> cryptText(const QByteArray& phrase, const QByteArray& setting) {
    // crypt_data takes tens of kilobytes, so it lives on the heap, not on a pool thread's stack.
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* out = crypt_rn(phrase.constData(), setting.constData(), data.get(), sizeof(crypt_data));
    if (!out || out[0] == '*') return std::nullopt;
    // The result points into the crypt_data block, so it is copied before that block is freed.
    return QByteArray(out);
}
}  // namespace

QString hashPin(const QString& pin, const std::optional<QString>& salt) {
    // No salt and an empty salt differ: the first asks for a fresh one, the second is an error.
    if (salt && salt->isEmpty()) throw EmptySaltException();
    const QString setting = salt ? *salt : generatePinSalt();
    const auto hash = cryptText(pin.toUtf8(), setting.toLatin1());
    if (!hash) throw core::AppException(QStringLiteral("Invalid PIN salt."));
    return QString::fromLatin1(*hash);
}

bool checkPin(const QString& pin, const QString& storedHash) {
    if (storedHash.isEmpty()) return false;
    const QByteArray stored = storedHash.toLatin1();
    const auto hash = cryptText(pin.toUtf8(), stored);
    // Equal sizes keep the loop below within both arrays; a stored bare salt fails here, as the
    // full hash is longer.
    if (!hash || hash->size() != stored.size()) return false;
    unsigned char diff = 0;
    // Differences accumulate without an early exit: 'a' against 'c' gives 0x61 ^ 0x63 = 2, and no
    // later byte can clear that bit.
    for (qsizetype i = 0; i < stored.size(); ++i) diff |= static_cast<unsigned char>(hash->at(i) ^ stored.at(i));
    return diff == 0;
}

QFuture<QString> hashPinAsync(const QString& pin, const std::optional<QString>& salt) {
    return QtConcurrent::run([pin, salt] { return hashPin(pin, salt); });
}

QFuture<bool> checkPinAsync(const QString& pin, const QString& storedHash) {
    return QtConcurrent::run([pin, storedHash] { return checkPin(pin, storedHash); });
}

}  // namespace accounts
