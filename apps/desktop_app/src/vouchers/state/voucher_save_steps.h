#pragma once
// The steps of a voucher's save that every entry takes the same way: a refused press, whether the
// image must be stored, the image store before the write, and the SMS server's answer after it.
#include "uikit/l10n.h"

#include <QFuture>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace vouchers {

// A future already finished: what a refused or repeated Save press answers.
QFuture<void> finishedSave();

// The local path of the voucher's stored image (a ".jpg" attachment); empty without a name or
// without a file store. Files: the attachments' store (`attachmentLocalPath(name, extension)`).
template <class Files>
QString storedImagePath(const Files* files, const QString& attachmentName) {
    if (!files || attachmentName.isEmpty()) return QString();
    return files->attachmentLocalPath(attachmentName, QStringLiteral(".jpg"));
}

// An edit stores the image when the picked path is not the stored image's local path (empty when
// it has none); a new voucher when any image is picked.
bool imageChangedOnSave(bool editing, const QString& pickedPath, const QString& storedPath);

// The answer of the image store; an error it ends with becomes the result's failure, in the text
// `failureOf` gives for it. Result: a type with `failure` (optional text) and `id`.
template <class Result, class FailureText>
Result imageStoreResult(const QFuture<Result>& stored, FailureText failureOf) {
    Result result;
    try {
        result = stored.result();
    } catch (const std::exception& e) {
        result.failure = failureOf(e);
    }
    return result;
}

// The image store, then the write. `store` starts the store; `after` runs a step on the state
// object's thread once the store ends (the area's continuation); a refused store ends in
// `refuse(text)`, else `write(id)` follows with the stored image's name.
template <class Result>
struct ImageStoreStep {
    std::function<QFuture<Result>()> store;
    std::function<void(QFuture<Result>, std::function<void(QFuture<Result>)>)> after;
    std::function<QString(const std::exception&)> failureOf;
    std::function<void(const QString&)> refuse;
    std::function<void(const QString&)> write;
};

template <class Result>
void storeImageThenWrite(const ImageStoreStep<Result>& step) {
    step.after(step.store(), [step](QFuture<Result> done) {
        const Result result = imageStoreResult(done, step.failureOf);
        if (result.failure) return step.refuse(*result.failure);
        step.write(result.id);
    });
}

// A Save press of a voucher with an image. A press while a save runs (`saving`) or after one
// wrote does nothing; without the write right it fails with `noWriteRight`. Otherwise the save
// runs: `loading` shows it, a changed image (`imageChanged`, false also without a file store) is
// stored first (`store`, `after`, `failureOf` as in ImageStoreStep; a refused store ends the run
// with `fail`), then `write(done, imageStored, storedId)` writes the voucher and finishes `done`.
template <class Result>
struct ImageSavePress {
    bool& saving;
    bool written = false;
    bool canWrite = false;
    uikit::Tx noWriteRight;
    std::function<void(const QString&)> fail;
    std::function<void()> loading;
    std::function<bool()> imageChanged;
    std::function<QFuture<Result>()> store;
    std::function<void(QFuture<Result>, std::function<void(QFuture<Result>)>)> after;
    std::function<QString(const std::exception&)> failureOf;
    std::function<void(const std::shared_ptr<QPromise<void>>&, bool, const QString&)> write;
};

// Runs the press; the future ends with the save.
template <class Result>
QFuture<void> pressImageSave(const ImageSavePress<Result>& press) {
    if (press.saving || press.written) return finishedSave();
    if (!press.canWrite) {
        press.fail(uikit::tr2(press.noWriteRight));
        return finishedSave();
    }
    press.saving = true;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> result = done->future();
    press.loading();
    if (!press.imageChanged()) {
        press.write(done, false, QString());
        return result;
    }
    bool* saving = &press.saving;
    storeImageThenWrite<Result>({
        .store = press.store,
        .after = press.after,
        .failureOf = press.failureOf,
        .refuse =
            [saving, fail = press.fail, done](const QString& text) {
                *saving = false;
                fail(text);
                done->finish();
            },
        .write = [write = press.write, done](const QString& id) { write(done, true, id); },
    });
    return result;
}

// Whether the SMS server accepted a voucher's SMS; a send that fails reads as not accepted.
bool smsAccepted(const QFuture<bool>& sent);

}  // namespace vouchers
