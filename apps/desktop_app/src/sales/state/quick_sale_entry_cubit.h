#pragma once
// The quick sale: a sale recorded by its amount alone (no cart, no stock rows), with its customer,
// date, paid amount and pay mode, saved with its money row and an optional due SMS.
#include "books/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "core/network/connectivity_service.h"
#include "parties/data/party_repository.h"
#include "sales/data/sale_repository.h"
#include "messages/data/sms_switch.h"
#include "sales/state/sale_entry_hooks.h"
#include "settings/data/pay_mode_repository.h"
#include "vouchers/state/voucher_status.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace sales {

using QuickSaleEntryStatus = vouchers::VoucherStatus;
enum class QuickSaleBalanceKind { none, due, advance };

struct QuickSaleDueOrAdvance {
    double amount = 0;
    QuickSaleBalanceKind kind = QuickSaleBalanceKind::none;
};

// The form options, in the order of the "Form Setting" menu.
enum QuickSaleFormOption { quickSaleCustomerOption = 0, quickSaleCashReceivedOption = 1, quickSaleDueSmsOption = 2 };

struct QuickSaleEntryState {
    QuickSaleEntryStatus status = QuickSaleEntryStatus::initial;
    QString message{};
    bool submitted = false;
    std::optional<parties::Party> party{};
    std::optional<parties::Party> generalCustomer{};
    QString invoiceNo{};
    qint64 date = 0;  // ms
    double totalAmount = 0;
    double paidAmount = 0;
    double cashReceived = 0;
    std::optional<settings::PayMode> payMode{};
    bool sendDueSms = false;
    bool totalEvaluated = false;
    std::array<bool, 3> formFlags{true, true, true};
    bool saveAndNew = false;
    bool operator==(const QuickSaleEntryState&) const = default;
};

// The values a form change may set; one left out keeps its value.
struct QuickSaleValues {
    std::optional<parties::Party> party{};
    std::optional<qint64> date{};
    std::optional<double> totalAmount{};
    std::optional<double> paidAmount{};
    std::optional<double> cashReceived{};
};

// The walk-in customer: a party whose phone is "N/A".
bool isGeneralParty(const parties::Party& party);
// total − paid rounded to `decimals`: due above 0, advance below 0 (a NaN counts as advance).
QuickSaleDueOrAdvance quickSaleDueOrAdvance(const QuickSaleEntryState& state, int decimals);
// No customer or the walk-in one, and the sale leaves a due.
bool hasGeneralCustomerDue(const QuickSaleEntryState& state, int decimals);
// cashReceived − paid when the customer gave at least the paid amount, else 0.
double quickSaleCashReturnable(const QuickSaleEntryState& state);

struct QuickSaleServices {
    SaleRepository& sales;
    books::TransactionRepository& transactions;
    parties::PartyRepository& parties;
    settings::PayModeRepository& payModes;
    // Without them the due SMS option cannot be turned on.
    core::ConnectivityService* connectivity = nullptr;
    SaleSmsService* sms = nullptr;
};

struct QuickSaleSetup {
    QString businessId;
    QString userId;
    QString invoiceNo;  // of a new quick sale
    int decimalPoint = 2;
    std::optional<Sale> saleToEdit{};
    std::optional<parties::Party> fromParty{};
    std::function<qint64()> now;
};

class QuickSaleEntryCubit : public core::Cubit<QuickSaleEntryState> {
    Q_OBJECT
public:
    QuickSaleEntryCubit(QuickSaleServices services, QuickSaleSetup setup, QObject* parent = nullptr);
    ~QuickSaleEntryCubit() override;

    bool isEditing() const { return setup_.saleToEdit.has_value(); }
    int decimalPoint() const { return setup_.decimalPoint; }
    const std::optional<Sale>& quickSale() const { return quickSale_; }

    void setQuickSaleValues(const QuickSaleValues& values);
    // The customer picker's page for a typed text: the parties whose name or phone holds it, by
    // name, again after every change; each search replaces the one before it.
    void searchCustomers(const QString& text, std::function<void(const QList<parties::Party>&)> onData);
    void setTotalEvaluated(bool evaluated);
    void markSubmitted();
    void toggleFormSetting(int index);
    void toggleQuickSaleDueSms();

    // The sale to write: new, or the edited one with the form's values.
    Sale buildQuickSale(const std::optional<Sale>& existing) const;
    // The money row of `sale`: new under `typeId`, or `existing` rebuilt.
    books::VoucherTransaction buildQuickSaleTransaction(const Sale& sale,
                                                        const std::optional<books::VoucherTransaction>& existing,
                                                        const QString& typeId) const;

    // Writes the quick sale once (a call while one runs, or after one wrote it, does nothing); a
    // due SMS follows a successful write when ticked, then success.
    void insertQuickSale(const QString& note, bool saveAndNew = false);
    void updateQuickSale(const QString& note, bool saveAndNew = false);

protected:
    void publish(QuickSaleEntryState next) { emitState(std::move(next)); }

private:
    void onGeneralParties(const QList<parties::Party>& list);
    void save(bool update, const QString& note, bool saveAndNew);
    void finish(bool update, bool saveAndNew);
    // The due SMS of the stored quick sale to the customer; its answer becomes the message, then `then` runs.
    void sendQuickSaleDueSms(const parties::Party& customer, std::function<void()> then);
    // The stored money row rebuilt, else a new one; a refusal when the "sale" type is missing.
    database::RepositoryResult<books::VoucherTransaction> readQuickSaleTransaction(const Sale& sale) const;

    QuickSaleServices services_;
    QuickSaleSetup setup_;
    qint64 openedDate_ = 0;  // the date the form opened with
    std::optional<Sale> quickSale_;
    QString note_;
    database::engine::WatchSubscription partiesWatch_;
    database::engine::WatchSubscription customerSearch_;
    messages::SmsSwitch smsSwitch_;
    core::Subscription customerRead_;
    bool written_ = false;
    bool closed_ = false;
};

}  // namespace sales
