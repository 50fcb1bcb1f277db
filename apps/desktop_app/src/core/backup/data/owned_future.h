#pragma once
// Runs a continuation of a future on its owner's thread, and never once the owner is gone.
// (QFuture::then with a context object asserts in Qt 6.4 when the context dies first.)
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

namespace core {

// `onDone` receives the finished future (its result() rethrows a failure).
template <typename T, typename Fn>
void whenFinished(QObject* owner, QFuture<T> future, Fn onDone) {
    auto* watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, onDone = std::move(onDone)]() mutable {
        watcher->deleteLater();
        onDone(watcher->future());
    });
    watcher->setFuture(std::move(future));
}

}  // namespace core
