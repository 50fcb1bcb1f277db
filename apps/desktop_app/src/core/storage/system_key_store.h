#pragma once
// The operating system's key store (the Secret Service on Linux) through QtKeychain: one small
// secret per account of the application's service. Any thread may call; each call waits for the
// store's answer, at most kKeyStoreAnswerTime.
#include <QByteArray>
#include <QString>

#include <chrono>

namespace core {

inline constexpr std::chrono::seconds kKeyStoreAnswerTime{10};

enum class KeyStoreAnswer {
    Found,     // the secret is there
    Absent,    // the store answered: no such secret
    NoAnswer,  // no key store, a locked or refused one, or no answer in time
};

struct KeyStoreRead {
    KeyStoreAnswer answer = KeyStoreAnswer::NoAnswer;
    QByteArray secret;
};

KeyStoreRead keyStoreRead(const QString& account);
// True when the store kept the secret.
bool keyStoreWrite(const QString& account, const QByteArray& secret);
// True when the secret is gone (or was never there).
bool keyStoreRemove(const QString& account);

// The account that holds the key of the protected store in this folder.
QString keyStoreAccountOf(const QString& directory);

}  // namespace core
