#pragma once
// The values the application view hands to every screen (the repositories the areas provide and a
// few shared objects of the application root), found by their type. Each is created the first time
// a screen asks for it, kept for as long as the providers exist, and disposed with them (in reverse
// order of creation).
#include "core/foundation/errors.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace core {

class Providers {
public:
    Providers() = default;
    Providers(const Providers&) = delete;
    Providers& operator=(const Providers&) = delete;
    ~Providers() {
        for (auto it = created_.rbegin(); it != created_.rend(); ++it) it->second();
    }

    // Registers how to make a T; `dispose` runs before the value is destroyed.
    template <typename T>
    void provide(std::function<std::unique_ptr<T>(Providers&)> factory, std::function<void(T&)> dispose = {}) {
        slots_[std::type_index(typeid(T))] =
            Slot{[this, factory = std::move(factory), dispose = std::move(dispose)] {
                     std::shared_ptr<T> value(factory(*this).release());
                     created_.emplace_back(std::type_index(typeid(T)), [value, dispose]() mutable {
                         if (dispose) dispose(*value);
                         value.reset();
                     });
                     return std::shared_ptr<void>(value);
                 },
                 nullptr};
    }

    // Hands out `value`, which the caller keeps alive for as long as the providers exist.
    template <typename T>
    void provideInstance(T& value) {
        T* held = &value;
        slots_[std::type_index(typeid(T))] = Slot{{}, std::shared_ptr<void>(std::shared_ptr<void>(), held)};
    }

    // The one T, created on first use; fails when no provider of T is registered.
    template <typename T>
    T& get() {
        auto it = slots_.find(std::type_index(typeid(T)));
        if (it == slots_.end())
            throw StateError(QStringLiteral("No provider of %1.").arg(QString::fromLatin1(typeid(T).name())));
        Slot& slot = it->second;
        if (!slot.value) slot.value = slot.make();
        return *static_cast<T*>(slot.value.get());
    }

    template <typename T>
    bool has() const {
        return slots_.count(std::type_index(typeid(T))) != 0;
    }

    template <typename T>
    bool isCreated() const {
        auto it = slots_.find(std::type_index(typeid(T)));
        return it != slots_.end() && it->second.value != nullptr;
    }

private:
    struct Slot {
        std::function<std::shared_ptr<void>()> make;
        std::shared_ptr<void> value;
    };
    std::map<std::type_index, Slot> slots_;
    std::vector<std::pair<std::type_index, std::function<void()>>> created_;
};

// Provides a T made on first use over `source` (a repository over the database client), unless
// another area has provided T already.
template <typename T, typename Source>
void provideIfMissing(Providers& providers, Source* source) {
    if (!providers.has<T>()) providers.provide<T>([source](Providers&) { return std::make_unique<T>(*source); });
}

}  // namespace core
