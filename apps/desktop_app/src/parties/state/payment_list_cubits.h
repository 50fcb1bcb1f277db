#pragma once
// The lists of payments: the payment list of one type and period with its search and delete, the
// total payment list behind a figure, the parties with a receivable or payable balance, and the
// details of one payment followed live.
#include "books/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "database/engine/paged_query.h"
#include "parties/data/party_repository.h"
#include "parties/data/payment_repository.h"
#include "core/navigation/menu_repository.h"
#include "uikit/dates.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include <optional>
#include <vector>

namespace parties {

// Milliseconds of a date-time, floored (also before the epoch).
qint64 floorMillis(const QDateTime& at);

enum class PaymentListStatus { initial, loading, success };
QString paymentListStatusText(PaymentListStatus status);

struct PaymentListState {
    PaymentListStatus status = PaymentListStatus::loading;
    QString message{};
    bool isSearching = false;
    QString searchText{};
    std::vector<PartyPayment> payments{};
    std::vector<PartyPayment> filteredPayments{};
    uikit::DateRange dateRange{};
    // A failed delete's text, shown red by the screen.
    bool failed = false;
    bool operator==(const PaymentListState&) const = default;

    const std::vector<PartyPayment>& shown() const { return isSearching ? filteredPayments : payments; }
    // The whole period's total, whatever the search shows.
    double total() const;
};

class PaymentListCubit : public core::Cubit<PaymentListState> {
    Q_OBJECT
public:
    PaymentListCubit(PaymentRepository& payments, books::TransactionRepository& transactions, QString businessId,
                     PaymentType type, QObject* parent = nullptr);
    PaymentType paymentType() const { return type_; }
    void loadPaymentList(const uikit::DateRange& range);
    void searchPaymentList(const QString& text);
    void deletePaymentFromList(PartyPayment payment);

private:
    PaymentRepository& payments_;
    books::TransactionRepository& transactions_;
    QString businessId_;
    PaymentType type_;
    database::engine::WatchSubscription watch_;
};

enum class TotalBalanceListStatus { loading, initial };

struct TotalBalanceListState {
    TotalBalanceListStatus status = TotalBalanceListStatus::loading;
    QString message{};
    // The count of the listed parties and the sums of their receivables and payables.
    PartyListSummary summary{};
    core::MenuPermission permission{};
    // Grows with every answer of the list: the screen re-reads the rows it shows.
    quint64 revision = 0;
    bool operator==(const TotalBalanceListState&) const = default;
    // The absolute sum of the row amounts.
    double total(bool receivable) const;
};

// The parties that owe the business (receivable) or that it owes (payable), by name, read in pages.
class TotalBalanceListCubit : public core::Cubit<TotalBalanceListState> {
    Q_OBJECT
public:
    TotalBalanceListCubit(PartyRepository& parties, core::MenuRepository& menus, core::MenuViewer viewer,
                          bool receivable, QObject* parent = nullptr);
    bool receivable() const { return receivable_; }
    std::shared_ptr<const database::engine::PagedQuery> query() const { return query_; }
    // Its rows [offset, offset + limit) in the split balance form; throws as the database does.
    std::vector<Party> readRows(int offset, int limit) const;

private:
    bool receivable_;
    std::shared_ptr<const database::engine::PagedQuery> query_;
    database::engine::WatchSubscription watch_;
};
// The twin names of the two lists.
class TotalReceivableListCubit : public TotalBalanceListCubit {
    Q_OBJECT
public:
    TotalReceivableListCubit(PartyRepository& parties, core::MenuRepository& menus, core::MenuViewer viewer,
                             QObject* parent = nullptr)
        : TotalBalanceListCubit(parties, menus, std::move(viewer), true, parent) {}
};
class TotalPayableListCubit : public TotalBalanceListCubit {
    Q_OBJECT
public:
    TotalPayableListCubit(PartyRepository& parties, core::MenuRepository& menus, core::MenuViewer viewer,
                          QObject* parent = nullptr)
        : TotalBalanceListCubit(parties, menus, std::move(viewer), false, parent) {}
};

struct TotalPaymentState {
    std::vector<PartyPayment> payments{};
    uikit::DateRange dateRange{};
    core::MenuPermission permission{};
    bool dateWiseFilter = false;
    bool operator==(const TotalPaymentState&) const = default;
    // The signed sum of the amounts.
    double total() const;
};

class TotalPaymentCubit : public core::Cubit<TotalPaymentState> {
    Q_OBJECT
public:
    // With a range the date-wise filter starts on over it; without, all dates are listed.
    TotalPaymentCubit(PaymentRepository& payments, core::MenuRepository& menus, core::MenuViewer viewer,
                      PaymentType type, std::optional<uikit::DateRange> range, std::optional<QString> partyId,
                      std::optional<QString> mode, QObject* parent = nullptr);
    PaymentType paymentType() const { return type_; }
    void loadTotalPayments(const uikit::DateRange& range);
    void setDateWiseFilter(bool on);

private:
    PaymentRepository& payments_;
    QString businessId_;
    PaymentType type_;
    std::optional<QString> partyId_;
    std::optional<QString> mode_;
    database::engine::WatchSubscription watch_;
};

enum class PaymentDetailsStatus { loading, success, failure };
QString paymentDetailsStatusText(PaymentDetailsStatus status);

struct PaymentDetailsState {
    PaymentDetailsStatus status = PaymentDetailsStatus::loading;
    QString message{};
    std::optional<PartyPayment> payment{};
    bool operator==(const PaymentDetailsState&) const = default;
};

// The creator's user name of a payment: the first user-business row of that user, in any business.
using CreatorNameLookup = std::function<std::optional<QString>(const QString& userId)>;

class PaymentDetailsCubit : public core::Cubit<PaymentDetailsState> {
    Q_OBJECT
public:
    PaymentDetailsCubit(PaymentRepository& payments, QString businessId, QString paymentId, CreatorNameLookup creator,
                        QObject* parent = nullptr);

private:
    // Follows the payment: each value, with its creator's name, replaces the shown one.
    void watchPaymentDetails(PaymentRepository& payments, const QString& businessId, const QString& paymentId);
    CreatorNameLookup creator_;
    database::engine::WatchSubscription watch_;
};

// Reads "user_name" of the first "user_business" row of the user.
CreatorNameLookup userBusinessNameLookup(database::engine::DatabaseClient& client);

}  // namespace parties
