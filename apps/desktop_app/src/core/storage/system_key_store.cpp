// QtKeychain's jobs need an event loop and queue up in one executor that lives in the thread of
// the first job. So every job runs on one thread of its own, kept for the whole process, and the
// caller waits for the answer with a time limit.
#include "core/storage/system_key_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <future>
#include <memory>
#include <mutex>

namespace core {

namespace {

const QString kService = QStringLiteral("Brivano");

struct Answer {
    bool answered = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

class KeyStoreThread {
public:
    // Never destroyed: the executor of the jobs lives in this thread.
    static KeyStoreThread& instance() {
        static KeyStoreThread* thread = new KeyStoreThread;
        return *thread;
    }

    Answer run(std::function<QKeychain::Job*()> make) {
        auto promise = std::make_shared<std::promise<Answer>>();
        std::future<Answer> future = promise->get_future();
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return {};
            QMetaObject::invokeMethod(
                context_,
                [promise, make = std::move(make)] {
                    QKeychain::Job* job = make();
                    job->setAutoDelete(true);
                    QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* done) {
                        Answer answer;
                        answer.answered = true;
                        answer.error = done->error();
                        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) answer.text = read->textData();
                        promise->set_value(std::move(answer));
                    });
                    job->start();
                },
                Qt::QueuedConnection);
        }
        if (future.wait_for(kKeyStoreAnswerTime) != std::future_status::ready) return {};
        return future.get();
    }

private:
    KeyStoreThread() : thread_(new QThread), context_(new QObject) {
        thread_->setObjectName(QStringLiteral("key store"));
        context_->moveToThread(thread_);
        thread_->start();
        // The thread ends with the application object, before the libraries' own statics go.
        qAddPostRoutine([] { instance().stop(); });
    }

    void stop() {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        stopped_ = true;
        thread_->quit();
        thread_->wait();
    }

    std::mutex mutex_;
    bool stopped_ = false;
    QThread* thread_;
    QObject* context_;
};

}  // namespace

KeyStoreRead keyStoreRead(const QString& account) {
    const Answer answer = KeyStoreThread::instance().run([account]() -> QKeychain::Job* {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(account);
        return job;
    });
    if (!answer.answered) return {};
    if (answer.error == QKeychain::EntryNotFound) return {KeyStoreAnswer::Absent, {}};
    if (answer.error != QKeychain::NoError) return {};
    return {KeyStoreAnswer::Found, QByteArray::fromBase64(answer.text.toLatin1())};
}

bool keyStoreWrite(const QString& account, const QByteArray& secret) {
    // Stored as text: some stores keep texts only.
    const QString text = QString::fromLatin1(secret.toBase64());
    const Answer answer = KeyStoreThread::instance().run([account, text]() -> QKeychain::Job* {
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setKey(account);
        job->setTextData(text);
        return job;
    });
    return answer.answered && answer.error == QKeychain::NoError;
}

bool keyStoreRemove(const QString& account) {
    const Answer answer = KeyStoreThread::instance().run([account]() -> QKeychain::Job* {
        auto* job = new QKeychain::DeletePasswordJob(kService);
        job->setKey(account);
        return job;
    });
    return answer.answered && (answer.error == QKeychain::NoError || answer.error == QKeychain::EntryNotFound);
}

QString keyStoreAccountOf(const QString& directory) {
    return QStringLiteral("protected-storage:") + QDir::cleanPath(QDir(directory).absolutePath());
}

}  // namespace core
