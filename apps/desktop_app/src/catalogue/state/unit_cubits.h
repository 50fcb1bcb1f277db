#pragma once
// The state objects of the unit list, the unit entry dialog, the unit details page (the
// conversions of one unit) and the unit conversion entry dialog, with the dialogs' field rules.
#include "catalogue/data/unit_repository.h"
// The catalogue's clock and the missing-right texts.
#include "catalogue/state/catalogue_list_state.h"
#include "catalogue/state/named_catalogue_cubits.h"
#include "core/foundation/cubit.h"
#include "uikit/l10n.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace catalogue {

inline constexpr uikit::Tx kUnitDeletedSuffix{" Delete Successfully", " সফলভাবে মুছে ফেলা হয়েছে"};
inline constexpr uikit::Tx kUnitAdded{"Unit add successfully", "ইউনিট সফলভাবে যোগ হয়েছে"};
inline constexpr uikit::Tx kUnitUpdated{"Update successfully", "সফলভাবে আপডেট হয়েছে"};
inline constexpr uikit::Tx kConversionDeleted{"Delete Successfully", "সফলভাবে মুছে ফেলা হয়েছে"};
inline const QString kConversionExists = QStringLiteral("This conversion already exist");
inline constexpr uikit::Tx kConversionAdded{"Unit Conversion add successfully", "ইউনিট রূপান্তর সফলভাবে যোগ হয়েছে"};
inline constexpr uikit::Tx kConversionUpdated{"Update successfully", "সফলভাবে আপডেট হয়েছে"};

// The steps the unit, conversion and service state objects share around a save or a delete, over a
// state with a `status` (initial, loading, success, failure) and a `message`, and the watch they close.
template <typename State>
class UnitWriteCubit : public core::Cubit<State> {
public:
    void close() {
        closed_ = true;
        watch_.cancel();
    }

protected:
    using Status = decltype(State{}.status);
    explicit UnitWriteCubit(State initial, QObject* parent) : core::Cubit<State>(std::move(initial), parent) {}
    // The message is cleared first, so the refusal is a new message however often it repeats.
    void refuse(const QString& refusal) {
        State s = this->state();
        s.message.clear();
        this->emitState(s);
        finish(refusal, {});
    }
    // False when closed or a save runs already, or when not `allowed` (then the refusal is the message).
    bool beginWrite(bool allowed) {
        if (closed_ || this->state().status == Status::loading) return false;
        if (!allowed) {
            refuse(uikit::tr2(kNoEditAccess));
            return false;
        }
        startWrite();
        return true;
    }
    void startWrite() {
        State s = this->state();
        s.status = Status::loading;
        s.message.clear();
        this->emitState(s);
    }
    void finish(const std::optional<QString>& failure, const QString& success) {
        State s = this->state();
        s.status = failure ? Status::failure : Status::success;
        s.message = failure ? *failure : success;
        this->emitState(s);
    }
    // A failed read of the watch, unless closed: its error is the message.
    void failWatch(const QString& error) {
        if (!closed_) finish(error, {});
    }
    // A watch's answer that replaces the state's `rows` (nothing once closed).
    template <typename Rows>
    auto replacing(Rows State::*rows) {
        return [this, rows](const Rows& answer) {
            if (closed_) return;
            State s = this->state();
            s.*rows = answer;
            this->emitState(s);
        };
    }
    // A row's delete: nothing once closed, refused when not `allowed`; `done` is the success message.
    template <typename Delete>
    void deleteIfAllowed(bool allowed, Delete remove, const QString& done) {
        if (closed_) return;
        if (!allowed) return refuse(uikit::tr2(kNoDeleteAccess));
        startWrite();
        finish(remove().failureOrNone(), done);
    }
    database::engine::WatchSubscription watch_;
    bool closed_ = false;
};

// ---------------------------------------------------------------- unit list

enum class UnitListStatus { initial, loading, success, failure };

using UnitListState = RecordListState<Unit, UnitListStatus, UnitListStatus::loading>;

// The units whose name or short name contains the text, ignoring letter case, in order.
QList<Unit> searchUnits(const QList<Unit>& units, const QString& text);

class UnitListCubit : public UnitWriteCubit<UnitListState> {
    Q_OBJECT
public:
    // `canDelete`: the route's delete right; without it a delete changes nothing.
    UnitListCubit(UnitRepository& repository, QString businessId, bool canDelete, QObject* parent = nullptr);
    ~UnitListCubit() override;
    void search(const QString& text);
    void deleteItem(const Unit& unit);

private:
    UnitRepository& repository_;
    bool canDelete_;
};

// ---------------------------------------------------------------- unit entry

enum class UnitEntryStatus { initial, loading, success, failure };

struct UnitEntryState {
    UnitEntryStatus status = UnitEntryStatus::initial;
    QString message{};
    // The units the dialog's checks compare with (read once when the dialog opens).
    QList<Unit> units{};
    bool operator==(const UnitEntryState&) const = default;
};

// The fields' messages: none when valid. The units compared with leave out the edited unit.
std::optional<QString> unitNameProblem(const QString& value, const QList<Unit>& units,
                                       const std::optional<Unit>& edited);
std::optional<QString> unitShortNameProblem(const QString& value, const QList<Unit>& units,
                                            const std::optional<Unit>& edited);
inline constexpr int kUnitShortNameMaxLength = 6;

class UnitEntryCubit : public UnitWriteCubit<UnitEntryState> {
    Q_OBJECT
public:
    // `canWrite`: the right of whoever opened the dialog; without it a save changes nothing.
    UnitEntryCubit(UnitRepository& repository, QString businessId, QString userId, bool canWrite, Clock now = {},
                   QObject* parent = nullptr);
    ~UnitEntryCubit() override;
    // Both texts already trimmed. A second call while one runs does nothing.
    void addUnit(const QString& name, const QString& shortName);
    void editUnit(const Unit& unit, const QString& name, const QString& shortName);

private:
    UnitRepository& repository_;
    QString businessId_;
    QString userId_;
    bool canWrite_;
    Clock now_;
};

// ---------------------------------------------------------------- unit details

enum class UnitDetailsStatus { initial, loading, success, failure };

struct UnitDetailsState {
    UnitDetailsStatus status = UnitDetailsStatus::initial;
    QString message{};
    QList<UnitConversion> conversions{};
    bool operator==(const UnitDetailsState&) const = default;
};

class UnitDetailsCubit : public UnitWriteCubit<UnitDetailsState> {
    Q_OBJECT
public:
    UnitDetailsCubit(UnitConversionRepository& repository, Unit unit, bool canDelete, QObject* parent = nullptr);
    ~UnitDetailsCubit() override;
    const Unit& unit() const { return unit_; }
    void deleteItem(const UnitConversion& conversion);

private:
    UnitConversionRepository& repository_;
    Unit unit_;
    bool canDelete_;
};

// ---------------------------------------------------------------- conversion entry

enum class UnitConversionEntryStatus { initial, loading, success, failure };

struct UnitConversionEntryState {
    UnitConversionEntryStatus status = UnitConversionEntryStatus::initial;
    QString message{};
    Unit primaryUnit{};
    std::optional<Unit> secondaryUnit{};
    // The units the secondary unit can be chosen from: every unit but the primary one.
    QList<Unit> units{};
    std::optional<UnitConversion> conversion{};
    double conversionRate = 0;
    bool isSubmitted = false;
    bool operator==(const UnitConversionEntryState&) const = default;
};

// The rate field's message for its text; none when valid.
std::optional<QString> conversionRateProblem(const QString& text);
// The typed rate as the state takes it: a decimal number (blanks around ignored), else 0.
double conversionRateOfText(const QString& text);
// The rate as the field starts with it: the shortest form without a trailing ".0".
QString conversionRateFieldText(double rate);

class UnitConversionEntryCubit : public UnitWriteCubit<UnitConversionEntryState> {
    Q_OBJECT
public:
    UnitConversionEntryCubit(UnitConversionRepository& conversions, UnitRepository& units, QString businessId,
                             QString userId, bool canWrite, Unit primaryUnit,
                             std::optional<UnitConversion> conversion = std::nullopt, Clock now = {},
                             QObject* parent = nullptr);
    ~UnitConversionEntryCubit() override;
    bool isEditMode() const { return state().conversion.has_value(); }
    void chooseSecondaryUnit(const Unit& unit);
    void setConversionRate(double rate);
    void markSubmitted();
    // A second call while one runs does nothing.
    void addUnitConversion();
    void editUnitConversion();

private:
    // A refusal text when the same conversion exists (or the check fails).
    std::optional<QString> duplicateRefusal(const std::optional<QString>& excludedId, const QString& readFailure);
    UnitConversionRepository& conversions_;
    QString businessId_;
    QString userId_;
    bool canWrite_;
    Clock now_;
};

// ---------------------------------------------------------------- picker

// The picker's rows for the typed text: every unit when it is empty, else the units whose label
// (relative to the base unit, when there is one) contains it, ignoring letter case.
QList<Unit> filterPickerUnits(const QList<Unit>& units, const std::optional<Unit>& baseUnit, const QString& text);

}  // namespace catalogue
