#pragma once
// A platform store whose values live in one JSON object that the store loads and saves whole:
// every read, write and removal loads it under one lock. The stores differ in where the object
// lives and how a value is kept in it.
#include "core/storage/platform_store.h"

#include <QJsonObject>

#include <mutex>

namespace core {

class JsonObjectStore : public PlatformStore {
public:
    std::optional<QString> read(const QString& key) final {
        std::lock_guard lock(mutex_);
        const QJsonObject values = load();
        const auto it = values.constFind(key);
        if (it == values.constEnd() || !it->isString()) return std::nullopt;
        return opened(it->toString());
    }

    void write(const QString& key, const QString& value) final {
        std::lock_guard lock(mutex_);
        QJsonObject values = load();
        values.insert(key, sealed(value));
        save(values);
    }

    void remove(const QString& key) final {
        std::lock_guard lock(mutex_);
        QJsonObject values = load();
        if (!values.contains(key)) return;
        values.remove(key);
        save(values);
    }

protected:
    // The whole object (empty when there is none yet); both throw on a store failure.
    virtual QJsonObject load() = 0;
    virtual void save(const QJsonObject& values) = 0;
    // A value as the object keeps it, and back; the value itself unless a store seals each one.
    virtual QString sealed(const QString& value) { return value; }
    virtual QString opened(const QString& kept) { return kept; }

private:
    std::mutex mutex_;
};

}  // namespace core
