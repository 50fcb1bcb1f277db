#pragma once
// State objects: a QObject holding one immutable state, published only when it changes.
// Screens' state objects ("…Cubit") derive from Cubit<State>.
#include "core/foundation/subscription.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <deque>
#include <map>
#include <memory>

namespace core {

class CubitBase : public QObject {
    Q_OBJECT
public:
    explicit CubitBase(QObject* parent = nullptr) : QObject(parent) {}
    // Name used by the observer's log lines.
    virtual QString typeName() const { return QString::fromUtf8(metaObject()->className()); }

    // Reports an error to the observer of every state object ("onError(...)").
    void addError(std::exception_ptr error);

signals:
    void stateChanged();
};

// Sees the errors of every state object.
class CubitObserver {
public:
    virtual ~CubitObserver() = default;
    virtual void onError(const CubitBase& cubit, const QString& error, const QString& stackTrace) = 0;
};

void setCubitObserver(CubitObserver* observer);
CubitObserver* cubitObserver();

// Writes "onError(<type>, <error>, <stack>)" to the debug output and nothing else.
class AppBlocObserver : public CubitObserver {
public:
    void onError(const CubitBase& cubit, const QString& error, const QString& stackTrace) override;
    static QString errorLine(const QString& type, const QString& error, const QString& stackTrace);
};

template <typename State>
class Cubit : public CubitBase {
public:
    explicit Cubit(State initial, QObject* parent = nullptr) : CubitBase(parent), state_(std::move(initial)) {}

    const State& state() const { return state_; }

    // Listeners see states in publication order until the answered subscription ends; ending it
    // after the state object is gone does nothing.
    [[nodiscard]] Subscription subscribe(std::function<void(const State&)> listener) {
        const int id = nextId_++;
        listeners_->emplace(id, std::move(listener));
        std::weak_ptr<Listeners> listeners = listeners_;
        return Subscription([listeners, id] {
            if (auto alive = listeners.lock()) alive->erase(id);
        });
    }

protected:
    // Publishes the state when it differs from the current one. A state published by a listener
    // waits until every listener has seen the one before, so all of them see the same order; a
    // listener unsubscribed meanwhile is not called again.
    void emitState(State next) {
        if (next == state_) return;
        state_ = std::move(next);
        pending_.push_back(state_);
        if (delivering_) return;
        delivering_ = true;
        struct Reset {
            Cubit* self;
            ~Reset() {
                self->delivering_ = false;
                self->pending_.clear();
            }
        } reset{this};
        while (!pending_.empty()) {
            const State published = std::move(pending_.front());
            pending_.pop_front();
            const Listeners listeners = *listeners_;
            for (const auto& [id, listener] : listeners)
                if (listeners_->count(id)) listener(published);
            emit stateChanged();
        }
    }

private:
    State state_;
    std::deque<State> pending_;
    bool delivering_ = false;
    using Listeners = std::map<int, std::function<void(const State&)>>;
    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
    int nextId_ = 1;
};

}  // namespace core
