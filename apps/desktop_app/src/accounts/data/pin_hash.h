#pragma once
// PIN hashing with bcrypt ("$2b$", cost 12). A hash takes a few hundred milliseconds, so callers
// on the UI thread use the asynchronous forms, which run on the thread pool.
#include "core/foundation/errors.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace accounts {

// "Provided Salt cannot be empty!"
class EmptySaltException : public core::AppException {
public:
    EmptySaltException();
    QString typeName() const override { return QStringLiteral("EmptySaltException"); }
};

inline constexpr int kPinHashCost = 12;

// A fresh "$2b$12$" salt from the system's random source.
QString generatePinSalt();
// With a salt: hashed with it (an empty one throws EmptySaltException); without: a fresh salt.
// Throws AppException when the salt is not a usable bcrypt setting.
QString hashPin(const QString& pin, const std::optional<QString>& salt = std::nullopt);
// Whether the PIN hashes to the stored hash (which carries its own salt and cost); an empty or
// unreadable hash never matches. Compared in constant time.
bool checkPin(const QString& pin, const QString& storedHash);

QFuture<QString> hashPinAsync(const QString& pin, const std::optional<QString>& salt = std::nullopt);
QFuture<bool> checkPinAsync(const QString& pin, const QString& storedHash);

}  // namespace accounts
