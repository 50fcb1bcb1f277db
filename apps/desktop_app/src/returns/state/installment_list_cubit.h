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

#include <QString>

#include <optional>
#include <vector>

namespace returns {

enum class InstallmentListStatus { initial, loading, success, failure };

struct InstallmentListState {
    InstallmentListStatus status = InstallmentListStatus::loading;
    QString message{};
    bool isSearching = false;
    QString searchText{};
    uikit::OptionKey statusFilter = uikit::OptionKey::all;
    bool isFiltered = false;
    std::vector<sales::SaleInstallment> installments{};
    std::vector<sales::SaleInstallment> filteredInstallments{};
    uikit::DateRange dateRange{};
    std::optional<qint64> editDueDate{};
    std::optional<double> editAmount{};
    friend bool operator==(const InstallmentListState&, const InstallmentListState&) = default;

    // The searched or filtered rows (else all) by due date.
    std::vector<sales::SaleInstallment> shownInstallments() const;
    // Σ amount over the whole period, whatever the search and the filter.
    double totalAmount() const;
};

// The customer's name (any case), the installment's own phone or the label (as typed); and the
// status: due keeps uncollected rows, paid collected ones.
bool matchesInstallmentSearch(const sales::SaleInstallment& installment, const QString& text);
bool matchesInstallmentStatus(const sales::SaleInstallment& installment, uikit::OptionKey filter);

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
    // Uses the edit amount and due date.
    void editInstallmentAmount(const sales::SaleInstallment& installment);
    // For a collected installment: it becomes uncollected, its payment and money rows go.
    void undoInstallmentCollection(const sales::SaleInstallment& installment);

private:
    void onList(const std::vector<sales::SaleInstallment>& list);
    void finish(std::optional<QString> failure);
    InstallmentListState with(InstallmentListStatus status, const QString& message) const;

    parties::InstallmentRepository& installments_;
    parties::PaymentRepository& payments_;
    QString businessId_;
    int decimals_;
    database::engine::WatchSubscription listWatch_;
};

}  // namespace returns
