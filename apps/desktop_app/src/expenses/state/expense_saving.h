#pragma once
// What the entry screens ask of the file handling and the session, and the steps that every save
// of an expense or an income shares: the money row, and the picture stored before the write and
// removed again when the write fails.
#include "cash/data/transaction_repository.h"
#include "expenses/data/expense_repository.h"

#include "core/attachments/file_repository.h"
#include "uikit/file_picking.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace expenses {

struct EntryFiles {
    // The picked image's path; throws a uikit::PickException.
    std::function<QString(uikit::PickSource)> pickImage;
    std::function<QFuture<core::AttachmentChangeResult>(const QString& oldId, const QString& path)>
        storeAttachmentChange;
    std::function<QFuture<std::optional<QString>>(const QString& id)> deleteAttachmentFile;
    // Where a stored picture's local file lies.
    QString attachmentsDirectory;
};

// Who saves: the current business, the signed-in user and the write right of "other_expense".
struct EntrySession {
    QString businessId;
    QString userId;
    bool canWrite = false;
};

// The local file of a stored picture ("<name>.jpg"); empty for none.
QString attachmentPathOf(const EntryFiles& files, const std::optional<QString>& attachment);

// The entry's money row: its stored one changed, else a new one of the kind's type. A missing
// type row refuses, so that nothing is written without the money row.
database::RepositoryResult<cash::VoucherTransaction> entryMoneyRow(const cash::TransactionRepository& transactions,
                                                                   const ExpenseIncomeEntry& entry, EntryKind kind,
                                                                   const EntrySession& session);

// Stores the changed picture (when `imageChanged`) as the new `storedName`, then runs `write`
// (its failure text or nothing); a failed write removes the newly stored picture again and
// gives `storedName` back its old value. `done` gets the failure text or nothing.
void storeImageThenWrite(QObject* context, const EntryFiles& files, QString& storedName, bool imageChanged,
                         const QString& path, std::function<std::optional<QString>()> write,
                         std::function<void(const std::optional<QString>&)> done);

}  // namespace expenses
