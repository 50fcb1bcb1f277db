#pragma once
// The expense entry and the other income entry.
#include "books/data/transaction_repository.h"
#include "cash/data/cash_figure_repository.h"
#include "expenses/data/expense_repository.h"
#include "expenses/data/expense_type_repository.h"
#include "expenses/state/expense_saving.h"
#include "settings/data/pay_mode_repository.h"

#include "core/foundation/cubit.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace expenses {

enum class FormValidationMode { disabled, always };

// "Amount is Required!", "Invalid amount!" or "Amount should be greater than 0!".
std::optional<QString> amountRequiredPositiveProblem(const QString& text);

enum class ExpenseEntryStatus { initial, loading, success, failure };

struct ExpenseEntryState {
    ExpenseEntryStatus status = ExpenseEntryStatus::loading;
    QString message{};
    FormValidationMode validationMode = FormValidationMode::disabled;
    double amount = 0.0;
    QDateTime date{};
    std::vector<ExpenseTypeOption> expenseTypes{};
    std::optional<std::vector<SaleChargeBalance>> saleCharges{};
    std::optional<ExpenseTypeOption> selectedType{};
    std::optional<SaleChargeBalance> selectedSaleCharge{};
    std::vector<settings::PayMode> payModes{};
    std::optional<settings::PayMode> selectedPayMode{};
    QString note{};
    // The chosen pay mode's balance, with the edited expense's own amount added back when it
    // was paid from that pay mode.
    double availableBalance = 0.0;
    QString attachmentPath{};
    friend bool operator==(const ExpenseEntryState&, const ExpenseEntryState&) = default;
};

struct ExpenseEntryChanges {
    std::optional<double> amount{};
    std::optional<QString> note{};
    std::optional<QDateTime> date{};
    std::optional<ExpenseTypeOption> type{};
    std::optional<SaleChargeBalance> saleCharge{};
    std::optional<settings::PayMode> payMode{};
};

// What the expense and the income entry share: their repositories, files, session, the edited
// record and the clock, and the steps on the picture, the validation and a failure.
template <typename State>
class ExpenseIncomeEntryCubit : public core::Cubit<State> {
public:
    using Clock = std::function<qint64()>;  // milliseconds since the epoch

    bool isEdit() const { return edited_.has_value(); }
    const std::optional<ExpenseIncomeEntry>& entry() const { return entry_; }

protected:
    ExpenseIncomeEntryCubit(State initial, ExpenseRepository& expenses, ExpenseTypeRepository& types,
                            settings::PayModeRepository& payModes, books::TransactionRepository& transactions,
                            EntryFiles files, EntrySession session, std::optional<ExpenseIncomeEntry> edited, Clock now,
                            QObject* parent);

    void pickImage(uikit::PickSource source);
    void clearImage();
    void enableValidation();
    void fail(const QString& text);

    ExpenseRepository& expenses_;
    ExpenseTypeRepository& types_;
    settings::PayModeRepository& payModes_;
    books::TransactionRepository& transactions_;
    EntryFiles files_;
    EntrySession session_;
    std::optional<ExpenseIncomeEntry> edited_;
    std::optional<ExpenseIncomeEntry> entry_;
    QString storedAttachment_;
    Clock now_;
    QDateTime openedDate_;  // the date the form opened with
};

class ExpenseEntryCubit : public ExpenseIncomeEntryCubit<ExpenseEntryState> {
    Q_OBJECT
public:
    ExpenseEntryCubit(ExpenseRepository& expenses, ExpenseTypeRepository& types, settings::PayModeRepository& payModes,
                      books::TransactionRepository& transactions, EntryFiles files, EntrySession session,
                      std::optional<ExpenseIncomeEntry> edited, Clock now = {}, QObject* parent = nullptr);

    const QString& storedAttachment() const { return storedAttachment_; }

    void changeExpenseEntry(const ExpenseEntryChanges& changes);
    void pickExpenseImage(uikit::PickSource source);
    void clearExpenseImage();
    void enableExpenseAutovalidate();
    // False when the amount exceeds the balance and the pay mode has no account number.
    bool hasSufficientFunds() const;
    // Checks the right, the fields and the funds; a press while a save runs is ignored.
    void saveExpense(bool isEdit);
    ExpenseIncomeEntry buildExpenseEntry(const std::optional<ExpenseIncomeEntry>& base) const;
    void close();

private:
    void applyPayModes(const std::vector<settings::PayMode>& list);
    double balanceOf(const settings::PayMode& payMode) const;

    database::engine::WatchSubscription typesWatch_, chargesWatch_, payModesWatch_;
};

enum class OtherIncomeEntryStatus { initial, loading, success, failure };

struct OtherIncomeEntryState {
    OtherIncomeEntryStatus status = OtherIncomeEntryStatus::loading;
    QString message{};
    FormValidationMode validationMode = FormValidationMode::disabled;
    double amount = 0.0;
    QDateTime date{};
    std::vector<ExpenseTypeOption> incomeTypes{};
    std::optional<ExpenseTypeOption> selectedType{};
    std::vector<settings::PayMode> payModes{};
    std::optional<settings::PayMode> selectedPayMode{};
    QString note{};
    double cashInHand = 0.0;
    QString attachmentPath{};
    friend bool operator==(const OtherIncomeEntryState&, const OtherIncomeEntryState&) = default;
};

struct OtherIncomeChanges {
    std::optional<double> amount{};
    std::optional<ExpenseTypeOption> selectedType{};
    std::optional<QString> note{};
    std::optional<QDateTime> date{};
    std::optional<settings::PayMode> selectedPayMode{};
};

class OtherIncomeEntryCubit : public ExpenseIncomeEntryCubit<OtherIncomeEntryState> {
    Q_OBJECT
public:
    OtherIncomeEntryCubit(ExpenseRepository& expenses, ExpenseTypeRepository& types,
                          settings::PayModeRepository& payModes, books::TransactionRepository& transactions,
                          cash::CashFigureRepository& figures, EntryFiles files, EntrySession session,
                          std::optional<ExpenseIncomeEntry> edited, Clock now = {}, QObject* parent = nullptr);

    void updateIncomeFields(const OtherIncomeChanges& changes);
    // A date picked in the chip counts from its midnight.
    void pickIncomeDate(const QDate& day);
    void pickIncomeAttachment(uikit::PickSource source);
    void clearIncomeAttachment();
    void enableAutovalidate();
    void saveIncome(bool isEdit);
    ExpenseIncomeEntry buildIncomeEntry() const;
    void close();

private:
    // An edited income's amount, note, type and picture, once the cash in hand is read.
    void preloadIncomeEntry(OtherIncomeEntryState& s);
    // The checked form written as a new income, or over the edited one.
    void insertIncomeFromForm();
    void updateIncomeFromForm();
    void writeIncomeFromForm(bool editing);
    cash::CashFigureRepository& figures_;
    bool cashInHandRead_ = false;
    database::engine::WatchSubscription typesWatch_, payModesWatch_, cashInHandWatch_;
};

}  // namespace expenses
