#pragma once
// The state object of the payment entry: one payment to a party or due collection from one, new
// or edited, checked against the pay mode's money and saved with its money row (and, for an
// installment's collection, the re-spread installment amounts).
#include "uikit/texts/kit_texts.h"
#include "books/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "core/foundation/subscription.h"
#include "parties/data/installment_repository.h"
#include "parties/data/party_repository.h"
#include "parties/data/payment_repository.h"
#include "parties/state/party_entry_cubit.h"
#include "parties/state/payment_hooks.h"
#include "core/navigation/menu_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "uikit/l10n.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>
#include "parties/state/payment_entry_cubit_texts.h"

namespace parties {

enum class PaymentEntryStatus { initial, loading, success, failure };
QString paymentEntryStatusText(PaymentEntryStatus status);

struct PaymentEntryState {
    bool autovalidate = false;
    PaymentEntryStatus status = PaymentEntryStatus::initial;
    QString message{};
    std::optional<PartyPayment> entry{};
    std::optional<Party> party{};
    std::optional<settings::PayMode> payMode{};
    bool sendSms = false;
    double amount = 0;
    double discount = 0;
    QString invoiceNo{};
    QDateTime date{};
    std::vector<settings::PayMode> payModes{};
    // After this payment: a receipt's due is what the party still owes and its advance what the
    // business owes back; a payment's due is what the business still owes and its advance what it
    // paid beyond that.
    double currentDue = 0;
    double advanceAmount = 0;
    // The party's balance without this payment (positive: receivable).
    double previousBalance = 0;
    double entryAmount = 0;
    std::optional<QString> entryPayModeId{};
    QString attachmentPath{};
    QString note{};
    bool operator==(const PaymentEntryState&) const = default;
};

// The repositories the entry reads and writes.
struct PaymentEntrySources {
    PaymentRepository& payments;
    PartyRepository& parties;
    settings::PayModeRepository& payModes;
    InstallmentRepository& installments;
    books::TransactionRepository& transactions;
    core::MenuRepository& menus;
};

struct PaymentEntrySession {
    QString businessId;
    QString userId;
    // "N/A" when the user has no name.
    QString userName;
};

struct PaymentEntryHooks {
    PaymentSmsService* sms = nullptr;
    PaymentPrintHook* print = nullptr;
};

// What a press of Save or Save & Print came to.
enum class PaymentSubmit { ignored, insufficientFunds, invalid, saving };

// The menu whose write right a save of the type needs.
QString paymentMenuKey(PaymentType type);

class PaymentEntryCubit : public core::Cubit<PaymentEntryState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // milliseconds since the epoch

    PaymentEntryCubit(PaymentEntrySources sources, PartyEntryFiles files, PaymentEntrySession session,
                      PaymentType type, std::optional<PartyPayment> entry, std::optional<Party> fromParty,
                      PaymentEntryHooks hooks = {}, Clock now = {}, QObject* parent = nullptr);
    ~PaymentEntryCubit() override;

    QString typeName() const override { return QStringLiteral("PaymentEntryCubit"); }
    PaymentType paymentType() const { return type_; }
    bool isUpdate() const { return state().entry.has_value(); }
    bool smsAvailable() const { return hooks_.sms != nullptr; }
    // The payment the last write stored (the edited one before any write).
    const std::optional<PartyPayment>& payment() const { return payment_; }

    double partyBalanceBeforeEntry(const Party& party) const;
    void setPaymentAmount(double amount, std::optional<double> discount = std::nullopt);
    void selectPaymentParty(Party party, double amount, double discount);
    // The party picker's page for a typed text: the parties whose name or phone holds it, by name,
    // without the general parties (phone "N/A"), again after every change; each search replaces
    // the one before it.
    void searchPaymentParties(const QString& text, std::function<void(const QList<Party>&)> onData);
    void selectPayMode(std::optional<settings::PayMode> payMode);
    void setNote(const QString& text);
    void paymentEntrySetField(const QDateTime& date);
    void pickPaymentAttachment(uikit::PickSource source);
    void removePaymentAttachment();
    void toggleSendSms();
    void enableFormAutovalidate();

    // The pay mode check of a payment to a party: the chosen pay mode without an account number
    // must hold the amount (its balance now, plus the edited payment's amount on its own pay mode).
    bool payModeCheckFails() const;
    // The form's refusals in the current language: the amount text, then the pay mode.
    std::optional<QString> amountProblem(const QString& amountText) const;
    std::optional<QString> payModeProblem() const;
    // The steps of a press of Save (print: Save & Print): ignored while a save runs, then the
    // pay mode check (type party only), then the form, then the save.
    PaymentSubmit submitPaymentEntry(const QString& amountText, bool print);
    void savePaymentEntry(bool isUpdate, bool print);

private:
    // Reads the party (its balance) now and again after every change: the first answer chooses it
    // for an entry or a given party, later ones refresh the chosen party's balance.
    void followParty(const QString& partyId, bool first);
    void onPayModes(const std::vector<settings::PayMode>& payModes);
    void writePayment(bool isUpdate, bool print, bool pictureChanged);
    void afterWrite(bool isUpdate, bool print);
    // Sends the stored payment's SMS to the party and tells its answer, then runs `then`.
    void sendPaymentEntrySms(const Party& party, const PartyPayment& payment, std::function<void()> then);
    void finish(bool isUpdate, bool print);
    std::optional<QString> insertPaymentFromEntry();
    // A new payment of the form's fields, with a new id.
    PartyPayment buildPaymentFromEntry() const;
    std::optional<QString> updatePaymentFromEntry();
    PaymentEntryState next() const;
    QString attachmentLocalPath(const QString& name) const;

    PaymentEntrySources sources_;
    PartyEntryFiles files_;
    PaymentEntrySession session_;
    PaymentType type_;
    std::optional<Party> fromParty_;
    PaymentEntryHooks hooks_;
    Clock now_;
    QDateTime openedDate_;  // the date a new payment opened with
    std::optional<PartyPayment> payment_;
    QString attachmentName_;
    bool payModesSeen_ = false;
    database::engine::WatchSubscription partiesWatch_;
    database::engine::WatchSubscription partySearch_;
    QString followedPartyId_;
    database::engine::WatchSubscription payModesWatch_;
    core::Subscription smsWatch_;
};

}  // namespace parties
