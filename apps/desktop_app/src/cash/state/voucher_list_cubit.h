#pragma once
// What the cash book's voucher lists share: the money rows, the business, the delete right and the
// list's watch; a list of today at first, and the delete of one voucher together with its money
// rows.
#include "books/data/voucher_removal.h"
#include "core/foundation/cubit.h"
#include "uikit/dates.h"
#include "uikit/state_outcome.h"

#include <QString>

#include <utility>

namespace cash {

template <typename State>
class VoucherListCubit : public core::Cubit<State> {
public:
    void close() { watch_.cancel(); }

protected:
    VoucherListCubit(books::TransactionRepository& transactions, QString businessId, bool canDelete, QObject* parent)
        : core::Cubit<State>(State{.dateRange = uikit::todayDateRange()}, parent),
          transactions_(transactions),
          businessId_(std::move(businessId)),
          canDelete_(canDelete) {}

    // Without the right: failure with `refused`; else loading, then `remove(ids of the money rows)`,
    // and failure with its text or success with `done()`.
    template <typename Remove, typename Done>
    void removeVoucher(const QString& voucherId, const QString& refused, Remove remove, Done done) {
        using Status = decltype(State::status);
        auto finish = [this](Status status, const QString& message) {
            this->emitState(uikit::withStatus(this->state(), status, message));
        };
        if (!canDelete_) return finish(Status::failure, refused);
        finish(Status::loading, QString());
        const auto removed = books::removeWithTransactions(transactions_, voucherId, std::move(remove));
        if (!removed) return finish(Status::failure, removed.failureText());
        finish(Status::success, done());
    }

    books::TransactionRepository& transactions_;
    QString businessId_;
    bool canDelete_;
    database::engine::WatchSubscription watch_;
};

}  // namespace cash
