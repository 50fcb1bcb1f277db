#pragma once
// The state objects of the cash counters screen, the counter entry, the start register dialog and
// the current register dialog, and the figures of the register details.
#include "cash/data/cash_register.h"
#include "cash/data/cash_register_repository.h"
#include "core/foundation/cubit.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace cash {

using RegisterClock = std::function<qint64()>;  // milliseconds since the epoch

// ---- counter list ----

enum class CashCounterListStatus { initial, loading, success, failure };

struct CashCounterListState {
    CashCounterListStatus status = CashCounterListStatus::initial;
    QString message{};
    std::vector<CashCounterStatus> counters{};
    friend bool operator==(const CashCounterListState&, const CashCounterListState&) = default;
};

class CashCounterListCubit : public core::Cubit<CashCounterListState> {
    Q_OBJECT
public:
    CashCounterListCubit(CashCounterRepository& counters, QString businessId, RegisterClock now = {},
                         QObject* parent = nullptr);
    void deleteCounter(CashCounterStatus counter);
    void close();

private:
    void initCashCounterListCubit();
    CashCounterRepository& counters_;
    QString businessId_;
    RegisterClock now_;
    database::engine::WatchSubscription watch_;
};

// ---- counter entry ----

// "Counter number is required." for an empty text, "Enter a valid whole number." for one that is
// not a whole number of 64 bits; nothing for a valid number.
std::optional<QString> counterNumberProblem(const QString& text);
std::optional<qint64> parseCounterNumber(const QString& text);

enum class CashCounterEntryStatus { initial, loading, success, failure };

struct CashCounterEntryState {
    CashCounterEntryStatus status = CashCounterEntryStatus::initial;
    QString message{};
    friend bool operator==(const CashCounterEntryState&, const CashCounterEntryState&) = default;
};

class CashCounterEntryCubit : public core::Cubit<CashCounterEntryState> {
    Q_OBJECT
public:
    CashCounterEntryCubit(CashCounterRepository& counters, QString userId, QString businessId, RegisterClock now = {},
                          QObject* parent = nullptr);
    void addCounter(qint64 number);
    void updateCounter(CashCounterStatus counter, qint64 number);
    CashCounterStatus counterFromForm(qint64 number) const;

private:
    CashCounterRepository& counters_;
    QString userId_;
    QString businessId_;
    RegisterClock now_;
};

// ---- start register ----

enum class StartRegisterStatus { initial, loading, success, failure };

struct StartRegisterState {
    StartRegisterStatus status = StartRegisterStatus::initial;
    QString message{};
    std::vector<CashCounterStatus> availableCounters{};
    std::optional<CashCounterStatus> selectedCounter{};
    double suggestedOpeningBalance = 0.0;
    bool userHasOpenRegister = false;
    friend bool operator==(const StartRegisterState&, const StartRegisterState&) = default;
};

class StartRegisterCubit : public core::Cubit<StartRegisterState> {
    Q_OBJECT
public:
    StartRegisterCubit(CashCounterRepository& counters, CashRegisterRepository& registers, QString userId,
                       QString businessId, bool canWrite, std::optional<CashCounterStatus> counter = std::nullopt,
                       RegisterClock now = {}, QObject* parent = nullptr);
    void selectCounter(CashCounterStatus counter);
    // Ignored without a chosen counter and while a start runs.
    void startRegisterPressed(const QString& openingNote, double openingBalance);
    void close();

private:
    void combine();
    CashCounterRepository& counters_;
    CashRegisterRepository& registers_;
    QString userId_;
    QString businessId_;
    bool canWrite_;
    RegisterClock now_;
    std::optional<std::optional<CashRegister>> userOpen_;
    std::optional<std::vector<CashCounterStatus>> listed_;
    database::engine::WatchSubscription userWatch_;
    database::engine::WatchSubscription countersWatch_;
};

// ---- current register ----

enum class CurrentRegisterStatus { initial, loading, closed, failure };

struct CurrentRegisterState {
    CurrentRegisterStatus status = CurrentRegisterStatus::initial;
    QString message{};
    std::optional<CashRegister> cashRegister{};
    RegisterTotals totals{};
    friend bool operator==(const CurrentRegisterState&, const CurrentRegisterState&) = default;
};

// The open register with the closing values: counted amount, closing instant, note and closer.
CashRegister closedRegisterCopy(const CashRegister& open, double physicalClosingBalance, const QString& closingNote,
                                const QString& userId, qint64 now);

class CurrentRegisterCubit : public core::Cubit<CurrentRegisterState> {
    Q_OBJECT
public:
    CurrentRegisterCubit(CashRegisterRepository& registers, QString businessId, QString counterId, QString userId,
                         RegisterClock now = {}, QObject* parent = nullptr);
    // Ignored without a register and while a closing runs.
    void closeRegisterPressed(const QString& closingNote, double physicalClosingBalance);
    void close();

private:
    void follow(const std::optional<CashRegister>& open);
    CashRegisterRepository& registers_;
    QString businessId_;
    QString counterId_;
    QString userId_;
    RegisterClock now_;
    database::engine::WatchSubscription registerWatch_;
    database::engine::WatchSubscription totalsWatch_;
};

// ---- register details ----

struct RegisterDetailsFigures {
    bool isOpen = false;
    double calculatedClosingAmount = 0.0;
    // Closed registers only: the counted amount, and it minus the row's calculated amount.
    std::optional<double> physicalClosingBalance{};
    std::optional<double> difference{};
    // Total sales over the number of orders; 0 without orders.
    double averageBillValue = 0.0;
    std::optional<QString> openingNote{};  // only when not empty
    std::optional<QString> closingNote{};
    friend bool operator==(const RegisterDetailsFigures&, const RegisterDetailsFigures&) = default;
};
RegisterDetailsFigures registerDetailsFigures(const CashRegisterReportRow& row, const RegisterTotals& totals);

}  // namespace cash
