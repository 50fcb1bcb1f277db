/*
 * Both ways of sharing meet in one helper that opens a save dialog without blocking and gets a
 * function that writes to the chosen path. The helper returns its future at once; the dialog's end
 * either answers it with nothing or starts the write on a pool thread. What the write throws
 * travels through its own future into the returned one.
 */
#include "core/attachments/ui/share_service.h"

#include "core/foundation/future_steps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <stdexcept>

namespace core {

namespace {

using Write = std::function<void(const QString& target)>;

// Asks where to put `fileName`, then runs `write` beside the window's thread.
QFuture<std::optional<QString>> saveThroughDialog(const QString& fileName, QWidget* over, Write write) {
    // QPromise can only be moved, so a shared pointer lets the nested handlers keep it alive until
    // the answer is given.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> answer = promise->future();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    auto* dialog = new QFileDialog(over ? over->window() : nullptr);
    dialog->setObjectName(QStringLiteral("shareSaveDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(folder);
    dialog->selectFile(fileName);
    const QString suffix = QFileInfo(fileName).suffix();
    // Completes a name typed without an extension: with "scan.pdf" proposed, "copy" becomes
    // "copy.pdf".
    if (!suffix.isEmpty()) dialog->setDefaultSuffix(suffix);
    auto chosen = std::make_shared<QString>();
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen](const QString& path) { *chosen = path; });
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, chosen, write, dialog](int result) {
        // An accepted dialog that delivered no path counts as cancelled, so the write never gets
        // an empty target.
        if (result != QDialog::Accepted || chosen->isEmpty()) {
            promise->addResult(std::nullopt);
            promise->finish();
            return;
        }
        const QString target = *chosen;
        // The worker holds its own copies, since the dialog deletes itself on closing.
        QFuture<void> written = QtConcurrent::run([write, target] { write(target); });
        // The dialog goes once closed: the application answers the write.
        core::whenFinished(QCoreApplication::instance(), written, [promise, target](QFuture<void> done) {
            try {
                // Rethrows what the write threw, so the path is answered only after a write that
                // succeeded.
                done.waitForFinished();
                promise->addResult(std::optional<QString>(target));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
    });
    dialog->open();
    return answer;
}

}  // namespace

QFuture<std::optional<QString>> SaveDialogShare::shareBytes(const QByteArray& bytes, const QString& fileName,
                                                            QWidget* over) {
    return saveThroughDialog(fileName, over, [bytes](const QString& target) {
        // QSaveFile collects the bytes in a temporary file and puts it in place on commit. A short
        // write or a failed commit throws and leaves an earlier file at the target as it was.
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error(("Couldn't save the file: " + file.errorString()).toStdString());
    });
}

QFuture<std::optional<QString>> SaveDialogShare::shareFile(const QString& path, QWidget* over) {
    return saveThroughDialog(QFileInfo(path).fileName(), over, [path](const QString& target) {
        // Saving the file onto itself needs no copy, and the future still answers with the path.
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) return;
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error(("Couldn't save the file: " + source.errorString()).toStdString());
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(("Couldn't save the file: " + file.errorString()).toStdString());
        while (!source.atEnd()) {
            // Copies up to 1 MiB (1 << 20 bytes) at a time, so memory use does not grow with the
            // file: 2.5 MiB take three rounds.
            const QByteArray chunk = source.read(1 << 20);
            if (file.write(chunk) != chunk.size())
                throw std::runtime_error(("Couldn't save the file: " + file.errorString()).toStdString());
        }
        if (!file.commit()) throw std::runtime_error(("Couldn't save the file: " + file.errorString()).toStdString());
    });
}

ShareService& desktopShareService() {
    // Built on the first call and shared by later ones.
    static SaveDialogShare share;
    return share;
}

}  // namespace core
