#include "expenses/state/expense_saving.h"

#include "cash/data/transaction_type.h"
#include "core/foundation/errors.h"
#include "core/foundation/future_steps.h"

#include <QDir>

namespace expenses {

QString attachmentPathOf(const EntryFiles& files, const std::optional<QString>& attachment) {
    if (!attachment || attachment->isEmpty() || files.attachmentsDirectory.isEmpty()) return {};
    return QDir(files.attachmentsDirectory).filePath(*attachment + QStringLiteral(".jpg"));
}

database::RepositoryResult<cash::VoucherTransaction> entryMoneyRow(const cash::TransactionRepository& transactions,
                                                                   const ExpenseIncomeEntry& entry, EntryKind kind,
                                                                   const EntrySession& session) {
    const auto stored = transactions.readTransactionsByReference(entry.id);
    if (!stored) return stored.failure();
    if (!stored.value().empty())
        return expenseIncomeMoneyRow(stored.value().front(), {}, entry, kind, session.businessId, session.userId);
    const auto type = transactions.requireTransactionType(kind == EntryKind::expense ? cash::TransactionType::expense
                                                                                     : cash::TransactionType::otherIncome);
    if (!type) return type.failure();
    return expenseIncomeMoneyRow(std::nullopt, type.value().id, entry, kind, session.businessId, session.userId);
}

void storeImageThenWrite(QObject* context, const EntryFiles& files, QString& storedName, bool imageChanged,
                         const QString& path, std::function<std::optional<QString>()> write,
                         std::function<void(const std::optional<QString>&)> done) {
    if (!imageChanged) return done(write());
    if (!files.storeAttachmentChange) return done(uikit::tr2(core::FileRepository::kSaveFailure));
    QString* name = &storedName;
    const QString before = storedName;
    const EntryFiles copy = files;
    core::whenFinished(context, core::callSafely<core::AttachmentChangeResult>([&] {
                           return files.storeAttachmentChange(before, path);
                       }),
                       [name, before, copy, write, done](QFuture<core::AttachmentChangeResult> finished) {
                           core::AttachmentChangeResult stored;
                           try {
                               stored = finished.result();
                           } catch (...) {
                               stored.failure = core::describeException(std::current_exception()).text;
                           }
                           if (stored.failure) return done(stored.failure);
                           *name = stored.id;
                           const std::optional<QString> failure = write();
                           if (failure) {
                               // The picture of a failed write names nothing.
                               if (!stored.id.isEmpty() && copy.deleteAttachmentFile) copy.deleteAttachmentFile(stored.id);
                               *name = before;
                           }
                           done(failure);
                       });
}

}  // namespace expenses
