/*
 * Declares the list's state and the cubit that fills it. A watch feeds the items, a search text
 * derives the results from them, and shown() picks which of the two a view displays.
 */
#pragma once
// The damaged products list: every damage of the business, newest first, searched by product
// name; a delete takes the damage's vouchers with it.
#include "books/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "stock/data/damaged_product.h"

#include <QList>
#include <QString>

namespace stock {

enum class DamagedProductListStatus { initial, loading, success, failure };

struct DamagedProductListState {
    DamagedProductListStatus status = DamagedProductListStatus::initial;
    QString message{};
    QList<DamagedProduct> items{};
    QList<DamagedProduct> searchResults{};
    bool isSearching = false;
    QString searchText{};
    // Returns a reference into this state, so it must not be kept longer than the state object it
    // was called on.
    const QList<DamagedProduct>& shown() const { return isSearching ? searchResults : items; }
    bool operator==(const DamagedProductListState&) const = default;
};

class DamagedProductListCubit : public core::Cubit<DamagedProductListState> {
    Q_OBJECT
public:
    DamagedProductListCubit(DamagedProductRepository& damages, books::TransactionRepository& transactions,
                            QString businessId, bool canDelete, QObject* parent = nullptr);
    ~DamagedProductListCubit() override;

    void searchDamagedProducts(const QString& text);
    void deleteDamageEntry(const DamagedProduct& damage);

private:
    // Held by reference, so both repositories must outlive the cubit.
    DamagedProductRepository& damages_;
    books::TransactionRepository& transactions_;
    // Fixed at construction; without it a delete ends in failure before any voucher is read.
    bool canDelete_;
    database::engine::WatchSubscription watch_;
};

}  // namespace stock
