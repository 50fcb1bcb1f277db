#pragma once
// The receipt of one installment: its date, amount and pay mode, the optional payment SMS, and
// the save, which carries a changed amount into the later uncollected installments and writes
// the installments, the payment and its money row in one batch.
#include "books/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "core/foundation/subscription.h"
#include "parties/data/installment_repository.h"
#include "parties/data/party_repository.h"
#include "returns/state/installment_sms.h"
#include "sales/data/sale_models.h"
#include "settings/data/pay_mode_repository.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace returns {

enum class ClaimInstallmentStatus { loading, success, failure };

struct InstallmentPaymentState {
    ClaimInstallmentStatus status = ClaimInstallmentStatus::loading;
    QString message{};
    std::optional<settings::PayMode> payMode{};
    sales::SaleInstallment installment{};
    std::vector<settings::PayMode> payModes{};
    std::vector<sales::SaleInstallment> saleInstallments{};
    qint64 date = 0;
    double amount = 0;
    QString voucherNo{};
    qint64 openedAt = 0;
    bool sendSms = false;
    friend bool operator==(const InstallmentPaymentState&, const InstallmentPaymentState&) = default;
};

struct InstallmentPaymentServices {
    parties::InstallmentRepository& installments;
    books::TransactionRepository& transactions;
    parties::PartyRepository& parties;
    settings::PayModeRepository& payModes;
    InstallmentSmsSender* sms = nullptr;
};

struct InstallmentPaymentSetup {
    sales::SaleInstallment installment{};
    QString businessId{};
    QString userId{};
    // The installment list's write right: a receipt needs it.
    bool canWrite = false;
    int decimals = 2;
    std::function<qint64()> now{};  // milliseconds since the epoch
};

class InstallmentPaymentCubit : public core::Cubit<InstallmentPaymentState> {
    Q_OBJECT
public:
    InstallmentPaymentCubit(InstallmentPaymentServices services, InstallmentPaymentSetup setup,
                            QObject* parent = nullptr);
    ~InstallmentPaymentCubit() override;

    QString typeName() const override { return QStringLiteral("InstallmentPaymentCubit"); }

    void setDate(qint64 dateMs);
    void setAmount(double amount);
    void setPayMode(std::optional<settings::PayMode> payMode);
    void toggleInstallmentSms();

    // This installment and the later uncollected ones of its sale; 0 until they are read.
    double amountLimit() const;
    // The form's refusals in the current language: the amount text, then the pay mode.
    std::optional<QString> amountProblem(const QString& amountText) const;
    std::optional<QString> payModeProblem() const;
    bool isSaving() const { return saving_; }
    bool canWrite() const { return setup_.canWrite; }

    // Ignored while one runs. Ends in one success or failure.
    void receiveInstallmentPayment();

private:
    void onPayModes(const std::vector<settings::PayMode>& list);
    void finish(ClaimInstallmentStatus status, const QString& message);
    InstallmentPaymentState with(ClaimInstallmentStatus status, const QString& message) const;

    InstallmentPaymentServices services_;
    InstallmentPaymentSetup setup_;
    bool payModesSeen_ = false;
    bool saving_ = false;
    database::engine::WatchSubscription payModesWatch_;
    core::Subscription smsWatch_;
};

}  // namespace returns
