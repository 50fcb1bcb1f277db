#pragma once
// The installments of all sales due in a period: search, status filter and total, and the two
// changes made from the list, the amount edit of an uncollected installment (carried into the
// later uncollected ones) and the undo of a collection.
#include "core/foundation/cubit.h"
#include "parties/data/installment_repository.h"
#include "parties/data/payment_repository.h"
#include "sales/data/sale_models.h"
#include "uikit/dates.h"
#include "uikit/labels.h"
#include "vouchers/state/voucher_status.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace returns {

using InstallmentListStatus = vouchers::VoucherStatus;

struct InstallmentListState {
    InstallmentListStatus status = InstallmentListStatus::loading;
    QString message{};
    bool isSearching = false;
    QString searchText{};
    uikit::OptionKey statusFilter = uikit::OptionKey::all;
    bool isFiltered = false;
    // The count of the rows shown (searched and filtered) and the period's total amount.
    parties::InstallmentListSummary summary{};
    // Grows with every answer of the list: the screen re-reads the rows it shows.
    quint64 revision = 0;
    // Grows with the first answer of another period, search or filter: the screen reads from the start.
    quint64 generation = 0;
    uikit::DateRange dateRange{};
    std::optional<qint64> editDueDate{};
    std::optional<double> editAmount{};
    friend bool operator==(const InstallmentListState&, const InstallmentListState&) = default;

    // Σ amount over the whole period, whatever the search and the filter.
    double totalAmount() const { return summary.periodTotal; }
};

// The kit's payment-state choice as the list's status filter (anything else: all).
parties::InstallmentListStatusFilter installmentStatusFilterOf(uikit::OptionKey filter);

class InstallmentListCubit : public core::Cubit<InstallmentListState> {
    Q_OBJECT
public:
    InstallmentListCubit(parties::InstallmentRepository& installments, parties::PaymentRepository& payments,
                         QString businessId, int decimals = 2, QObject* parent = nullptr);
    ~InstallmentListCubit() override;

    QString typeName() const override { return QStringLiteral("InstallmentListCubit"); }

    void loadInstallments(const uikit::DateRange& range);
    void filterInstallments(uikit::OptionKey statusFilter, const QString& searchText);
    // The amount dialog's values.
    void editAmount(double amount);
    void editDueDate(qint64 dueDateMs);
    // The list as the period, search and filter select it, read in pages.
    std::shared_ptr<const database::engine::PagedQuery> query() const { return query_; }
    // Its rows [offset, offset + limit), by due date; throws as the database does.
    std::vector<sales::SaleInstallment> readRows(int offset, int limit) const;
    // Uses the edit amount and due date.
    void editInstallmentAmount(const sales::SaleInstallment& installment);
    // For a collected installment: it becomes uncollected, its payment and money rows go.
    void undoInstallmentCollection(const sales::SaleInstallment& installment);

private:
    void watchList();
    void onSummary(const parties::InstallmentListSummary& summary);
    void finish(std::optional<QString> failure);
    InstallmentListState with(InstallmentListStatus status, const QString& message) const;

    parties::InstallmentRepository& installments_;
    parties::PaymentRepository& payments_;
    QString businessId_;
    int decimals_;
    std::shared_ptr<const database::engine::PagedQuery> query_;
    // Another period, search or filter has not answered yet.
    bool newList_ = false;
    database::engine::WatchSubscription listWatch_;
};

}  // namespace returns
