/*
 * Feeds the unit list, the unit details page and the unit and conversion dialogs, and checks the
 * text typed there. Each state object opens a repository watch in its constructor, puts the
 * answers into a copy of its state, emits that copy, and closes the watch in its destructor. A
 * save goes through beginWrite, which sets the loading status, then any check against stored rows,
 * then the repository, and ends in finish with a success or failure message. Deletes take a
 * similar path through deleteIfAllowed. The free functions get the units and text they work on as
 * arguments, so they need no state object.
 */
#include "catalogue/state/unit_cubits.h"

#include "catalogue/data/record_stamps.h"
#include "catalogue/data/unit_texts.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "uikit/state_member.h"

#include <QDateTime>

namespace catalogue {
namespace {

using uikit::Tx;

constexpr Tx kUnitNameRequired{"Unit Name is Required!", "ইউনিটের নাম দিতে হবে!"};
constexpr Tx kUnitShortNameRequired{"Unit Short Name is required!", "ইউনিটের সংক্ষিপ্ত নাম দিতে হবে!"};
// A plain string with one wording for both languages, unlike the Tx pairs, which go through tr2.
const QString kShortNameTooLong = QStringLiteral("Must between 6 character");
constexpr Tx kRateRequired{"Conversion rate is required!", "রূপান্তর হার দিতে হবে!"};
const QString kRateInvalid = QStringLiteral("Invalid Conversion Rate!");
const QString kRateNotPositive = QStringLiteral("Conversion Rate should be greater than 0!");

// The units compared with: the edited one (by value) left out.
QList<Unit> othersThan(const QList<Unit>& units, const std::optional<Unit>& edited) {
    if (!edited) return units;
    QList<Unit> others = units;
    // Equality covers the whole unit, so only a row identical to the edited one is dropped, and at
    // most one.
    others.removeOne(*edited);
    return others;
}

}  // namespace

// ---------------------------------------------------------------- unit list

QList<Unit> searchUnits(const QList<Unit>& units, const QString& text) {
    QList<Unit> found;
    // Lowered once for the whole loop. An empty text is contained in every name, so it finds all
    // units.
    const QString needle = text.toLower();
    for (const Unit& unit : units)
        if (unit.name.toLower().contains(needle) || unit.shortName.toLower().contains(needle)) found.append(unit);
    return found;
}

UnitListCubit::UnitListCubit(UnitRepository& repository, QString businessId, bool canDelete, QObject* parent)
    : UnitWriteCubit<UnitListState>(UnitListState{}, parent),
      repository_(repository),
      canDelete_(canDelete) {
    // The subscription is kept in watch_, because close() cancels it there.
    watch_ = repository_.watchUnits(
        businessId,
        [this](const QList<Unit>& units) {
            if (closed_) return;
            UnitListState s = state();
            s.items = units;
            // An answer ends the loading status, and also replaces the success or failure status
            // left by an earlier delete. The message stays as it was.
            s.status = UnitListStatus::initial;
            emitState(s);
        },
        [this](const QString& error) { failWatch(error); });
}

// The watch's callbacks hold this object's pointer, so the watch has to end before the object
// does.
UnitListCubit::~UnitListCubit() { close(); }

void UnitListCubit::search(const QString& text) {
    UnitListState s = state();
    s.isSearching = !text.isEmpty();
    // Emitted twice: first the changed isSearching with the previous results, then the new
    // results. Clearing the text therefore shows isSearching false first and an emptied result
    // list second.
    emitState(s);
    s.searchResults = s.isSearching ? searchUnits(s.items, text) : QList<Unit>{};
    emitState(s);
}

void UnitListCubit::deleteItem(const Unit& unit) {
    // A global unit is refused even with the delete right. The lambda may capture by reference
    // because deleteIfAllowed calls it before returning, and only once the right is settled. For a
    // unit "Box" the English message is "Box Delete Successfully".
    deleteIfAllowed(
        canDelete_ && !unit.isGlobal, [&] { return repository_.deleteUnit(unit.id); },
        unit.name + uikit::tr2(kUnitDeletedSuffix));
}

// ---------------------------------------------------------------- unit entry

std::optional<QString> unitNameProblem(const QString& value, const QList<Unit>& units,
                                       const std::optional<Unit>& edited) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) return uikit::tr2(kUnitNameRequired);
    const QString lower = trimmed.toLower();
    // Both sides are compared trimmed and lowered, so " box " clashes with a stored "Box". The
    // message repeats the value as typed.
    for (const Unit& unit : othersThan(units, edited))
        if (unit.name.trimmed().toLower() == lower) return value + uikit::tr2(kAlreadyExistsText);
    return std::nullopt;
}

std::optional<QString> unitShortNameProblem(const QString& value, const QList<Unit>& units,
                                            const std::optional<Unit>& edited) {
    const QString trimmed = value.trimmed();
    const QString lower = trimmed.toLower();
    // The duplicate check comes before the length check, so a text that fails both is reported as
    // a duplicate. The empty test in the condition keeps a unit with a blank short name from
    // matching a blank field, which should get the "required" message.
    for (const Unit& unit : othersThan(units, edited))
        if (!trimmed.isEmpty() && unit.shortName.trimmed().toLower() == lower) return value + uikit::tr2(kAlreadyExistsText);
    if (trimmed.isEmpty()) return uikit::tr2(kUnitShortNameRequired);
    // Counts the typed text, blanks around it included, in UTF-16 units: 6 pass, 7 do not.
    if (value.size() > kUnitShortNameMaxLength) return kShortNameTooLong;
    return std::nullopt;
}

UnitEntryCubit::UnitEntryCubit(UnitRepository& repository, QString businessId, QString userId, bool canWrite,
                               Clock now, QObject* parent)
    : UnitWriteCubit<UnitEntryState>(UnitEntryState{}, parent),
      repository_(repository),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      canWrite_(canWrite),
      now_(now ? std::move(now) : systemClock()) {
    // The first list only: the dialog compares with the units as they were when it opened.
    watch_ = repository_.watchUnits(businessId_, [this](const QList<Unit>& units) {
        if (closed_) return;
        watch_.cancel();
        UnitEntryState s = state();
        s.units = units;
        emitState(s);
    });
}

UnitEntryCubit::~UnitEntryCubit() { close(); }

void UnitEntryCubit::addUnit(const QString& name, const QString& shortName) {
    // After a true result the status is loading, and every way out must reach finish. Otherwise
    // the status stays loading and beginWrite turns down each later save.
    if (!beginWrite(canWrite_)) return;
    const qint64 stamp = now_();
    const Unit unit = withNewStamps(
        Unit{
            .id = uikit::generateUuid(),
            .name = name,
            .shortName = shortName,
            .isGlobal = false,
            .conversionRate = 1,
        },
        businessId_, userId_, stamp);
    // No failure means success: finish takes the second text only when the first argument is
    // empty.
    finish(repository_.insertUnit(unit).failureOrNone(), uikit::tr2(kUnitAdded));
}

void UnitEntryCubit::editUnit(const Unit& unit, const QString& name, const QString& shortName) {
    if (!beginWrite(canWrite_)) return;
    // Against the stored rows, not the list read when the dialog opened.
    const auto stored = repository_.readUnits(businessId_);
    // Nothing is written when the rows cannot be read, as the duplicate check would have nothing
    // to compare with.
    if (!stored) return finish(stored.failureText(), {});
    QList<Unit> others = stored.value();
    others.removeOne(unit);
    for (const Unit& other : others) {
        // If the stored row changed after the dialog got its copy, removeOne finds no equal row
        // and the unit is still in the list. Skipping it by id keeps a unit from clashing with its
        // own name.
        if (other.id == unit.id) continue;
        // Compared without trimming, which relies on the caller passing trimmed texts. The first
        // clashing row decides the message, its name before its short name.
        if (other.name.toLower() == name.toLower()) return finish(name + uikit::tr2(kAlreadyExistsText), {});
        if (other.shortName.toLower() == shortName.toLower()) return finish(shortName + uikit::tr2(kAlreadyExistsText), {});
    }
    // Starts from the given unit, so the id, the rate and the other stamp fields keep their
    // values.
    Unit edited = unit;
    edited.name = name;
    edited.shortName = shortName;
    edited.stamp.updatedBy = userId_;
    edited.stamp.updatedAt = now_();
    finish(repository_.updateUnit(edited).failureOrNone(), uikit::tr2(kUnitUpdated));
}

// ---------------------------------------------------------------- unit details

UnitDetailsCubit::UnitDetailsCubit(UnitConversionRepository& repository, Unit unit, bool canDelete, QObject* parent)
    : UnitWriteCubit<UnitDetailsState>(UnitDetailsState{}, parent),
      repository_(repository),
      unit_(std::move(unit)),
      canDelete_(canDelete) {
    // Answers replace only the conversions. Status and message stay, so the reload after a delete
    // does not wipe its success message.
    watch_ = repository_.watchUnitConversionsWithUnits(unit_.id, replacing(&UnitDetailsState::conversions),
                                                       [this](const QString& error) { failWatch(error); });
}

UnitDetailsCubit::~UnitDetailsCubit() { close(); }

void UnitDetailsCubit::deleteItem(const UnitConversion& conversion) {
    deleteIfAllowed(
        canDelete_, [&] { return repository_.deleteUnitConversion(conversion.id); }, uikit::tr2(kConversionDeleted));
}

// ---------------------------------------------------------------- conversion entry

std::optional<QString> conversionRateProblem(const QString& text) {
    // The order picks the message: blank is "required", unparsable text is "invalid", and a number
    // such as 0 or -1 is "not positive".
    if (text.trimmed().isEmpty()) return uikit::tr2(kRateRequired);
    const std::optional<double> value = uikit::parseAmountText(text, 2);
    if (!value) return kRateInvalid;
    if (*value <= 0) return kRateNotPositive;
    return std::nullopt;
}

double conversionRateOfText(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

QString conversionRateFieldText(double rate) {
    QString text = shortestNumberText(rate);
    // Only a whole ".0" ending goes: "12.0" becomes "12", while "2.5" and "10.05" stay.
    if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
    return text;
}

UnitConversionEntryCubit::UnitConversionEntryCubit(UnitConversionRepository& conversions, UnitRepository& units,
                                                   QString businessId, QString userId, bool canWrite,
                                                   Unit primaryUnit, std::optional<UnitConversion> conversion,
                                                   Clock now, QObject* parent)
    : UnitWriteCubit<UnitConversionEntryState>(
          UnitConversionEntryState{
              .primaryUnit = primaryUnit,
              .secondaryUnit = conversion ? conversion->secondaryUnit : std::nullopt,
              .conversion = conversion,
              .conversionRate = conversion ? conversion->conversionRate : 0,
          },
          parent),
      conversions_(conversions),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      canWrite_(canWrite),
      now_(now ? std::move(now) : systemClock()) {
    // Unlike the unit dialog's watch, this one stays open, so the choices follow the stored units
    // while the dialog is in use. A secondary unit already chosen is not touched by an answer.
    watch_ = units.watchUnits(businessId_, [this](const QList<Unit>& all) {
        if (closed_) return;
        UnitConversionEntryState s = state();
        s.units = all;
        s.units.removeOne(s.primaryUnit);
        // The primary unit as another row (a changed copy) is not offered either.
        s.units.removeIf([&](const Unit& u) { return u.id == s.primaryUnit.id; });
        emitState(s);
    });
}

UnitConversionEntryCubit::~UnitConversionEntryCubit() { close(); }

void UnitConversionEntryCubit::chooseSecondaryUnit(const Unit& unit) {
    emitState(uikit::withMember(state(), &UnitConversionEntryState::secondaryUnit, unit));
}

void UnitConversionEntryCubit::setConversionRate(double rate) {
    emitState(uikit::withMember(state(), &UnitConversionEntryState::conversionRate, rate));
}

void UnitConversionEntryCubit::markSubmitted() {
    // Nothing in this class sets the flag back to false.
    emitState(uikit::withMember(state(), &UnitConversionEntryState::isSubmitted, true));
}

std::optional<QString> UnitConversionEntryCubit::duplicateRefusal(const std::optional<QString>& excludedId,
                                                                  const QString& readFailure) {
    // Checks the state's current units and rate, so the choices must be in the state before a save
    // starts.
    const UnitConversionEntryState& s = state();
    if (!s.secondaryUnit) return std::nullopt;
    const auto exists =
        conversions_.unitConversionExists(s.secondaryUnit->id, s.primaryUnit.id, s.conversionRate, excludedId);
    // A check that cannot run refuses the save: a duplicate must not slip through.
    if (!exists) return readFailure;
    // The result itself tells whether the read worked; value() holds the answer to the question.
    if (exists.value()) return kConversionExists;
    return std::nullopt;
}

void UnitConversionEntryCubit::addUnitConversion() {
    if (!beginWrite(canWrite_)) return;
    if (auto refused = duplicateRefusal(std::nullopt, uikit::tr2(unit_texts::insertUnitConversionFailed)))
        return finish(refused, {});
    const UnitConversionEntryState& s = state();
    const qint64 stamp = now_();
    // One stamp is read from the clock and passed for the whole new row.
    const UnitConversion conversion = withNewStamps(
        UnitConversion{
            .id = uikit::generateUuid(),
            .primaryUnitId = s.primaryUnit.id,
            .conversionUnitId = s.secondaryUnit ? s.secondaryUnit->id : QString(),
            .conversionRate = s.conversionRate,
            .isGlobal = false,
        },
        businessId_, userId_, stamp);
    finish(conversions_.insertUnitConversion(conversion).failureOrNone(), uikit::tr2(kConversionAdded));
}

void UnitConversionEntryCubit::editUnitConversion() {
    // Must come before beginWrite: that would set the loading status, and the beginWrite inside
    // addUnitConversion would then return false and save nothing.
    if (!state().conversion) return addUnitConversion();
    if (!beginWrite(canWrite_)) return;
    const UnitConversion edited = *state().conversion;
    // Passes the edited row's id as the excluded one, so that saving it unchanged is not refused
    // as a duplicate of itself.
    if (auto refused = duplicateRefusal(edited.id, uikit::tr2(unit_texts::updateUnitConversionFailed)))
        return finish(refused, {});
    const UnitConversionEntryState& s = state();
    // A copy of the edited conversion, so its id and the fields not set below are kept. The
    // conversion in the state stays as it was opened, even after a successful save.
    UnitConversion changed = edited;
    changed.primaryUnitId = s.primaryUnit.id;
    changed.conversionUnitId = s.secondaryUnit ? s.secondaryUnit->id : QString();
    changed.conversionRate = s.conversionRate;
    changed.stamp.updatedBy = userId_;
    changed.stamp.updatedAt = now_();
    finish(conversions_.updateUnitConversion(changed).failureOrNone(), uikit::tr2(kConversionUpdated));
}

// ---------------------------------------------------------------- picker

QList<Unit> filterPickerUnits(const QList<Unit>& units, const std::optional<Unit>& baseUnit, const QString& text) {
    // Only a truly empty text skips the filter; a single blank is searched for like any other
    // text.
    if (text.isEmpty()) return units;
    const QString needle = text.toLower();
    QList<Unit> shown;
    for (const Unit& unit : units) {
        // With a base unit the search runs over the whole conversion label, not just the unit's
        // own name.
        const QString label = baseUnit ? unitConversionLabel(unit, baseUnit->id, baseUnit->name) : unit.name;
        if (label.toLower().contains(needle)) shown.append(unit);
    }
    return shown;
}

}  // namespace catalogue
