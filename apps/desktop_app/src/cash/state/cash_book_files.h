#pragma once
// What the cash book's entry screens ask of the file handling and of the session.
#include "core/attachments/file_repository.h"
#include "uikit/file_picking.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace cash {

struct CashBookFiles {
    // The picked image's path; throws a uikit::PickException.
    std::function<QString(uikit::PickSource)> pickImage;
    std::function<QFuture<core::AttachmentChangeResult>(const QString& oldId, const QString& path)>
        storeAttachmentChange;
    std::function<QFuture<std::optional<QString>>(const QString& id)> deleteAttachmentFile;
    // Where a stored picture's local file lies.
    QString attachmentsDirectory;
};

// Who saves: the current business, the signed-in user and the write right of the screen's menu.
struct CashBookSession {
    QString businessId;
    QString userId;
    bool canWrite = false;
};

// The local file of a stored picture (".jpg"); empty for none.
QString attachmentPathOf(const CashBookFiles& files, const std::optional<QString>& attachment);

// The picture of an entry form: which member of the form's state holds its path, and how the
// state object reads and emits its state.
template <typename State>
struct EntryImage {
    QString State::*path;
    std::function<State()> current;
    std::function<void(State)> publish;

    // Clears the message first; a picked file's path is kept, a refused pick's message shown, and
    // an empty pick changes nothing else.
    void pick(const CashBookFiles& files, uikit::PickSource source) const {
        State s = current();
        s.message.clear();
        publish(s);
        if (!files.pickImage) return;
        try {
            const QString picked = files.pickImage(source);
            if (picked.isEmpty()) return;
            s = current();
            s.*path = picked;
            publish(s);
        } catch (const uikit::PickException& e) {
            s = current();
            s.message = e.message();
            publish(s);
        }
    }
    void remove() const {
        State s = current();
        (s.*path).clear();
        publish(s);
    }
};

}  // namespace cash
