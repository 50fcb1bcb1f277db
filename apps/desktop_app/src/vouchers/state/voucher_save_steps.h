#pragma once
// The steps of a voucher's save that every entry takes the same way: a refused press, whether the
// image must be stored, the image store before the write, and the SMS server's answer after it.
#include <QFuture>
#include <QString>

#include <exception>
#include <functional>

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

// Whether the SMS server accepted a voucher's SMS; a send that fails reads as not accepted.
bool smsAccepted(const QFuture<bool>& sent);

}  // namespace vouchers
