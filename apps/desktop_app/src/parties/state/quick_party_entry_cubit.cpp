/*
 * Holds the state of the quick party dialog and saves its fields as a new party. Typed fields go
 * into the state through copy-with changes, and the used phone numbers arrive once, either from a
 * watch or from a direct read at save time. A save moves the status to loading, runs the
 * validators, looks up the party type id and inserts the party. Each step that fails ends the save
 * with a failure text in the state.
 */
#include "parties/state/quick_party_entry_cubit.h"

#include "database/schema/model_fields.h"
#include "uikit/dates.h"
#include "uikit/l10n.h"
#include "parties/state/quick_party_entry_cubit_texts.h"

#include <QDateTime>

namespace parties {

QuickPartyEntryState QuickPartyEntryState::loading() const {
    // The empty message is a set value, not an absent one, so it clears the text of an earlier
    // failure.
    return quickPartyEntryStateCopyWith(*this, {.status = QuickPartyEntryStatus::loading, .message = QString()});
}
QuickPartyEntryState QuickPartyEntryState::success(const QString& text) const {
    return quickPartyEntryStateCopyWith(*this, {.status = QuickPartyEntryStatus::success, .message = text});
}
QuickPartyEntryState QuickPartyEntryState::failure(const QString& text) const {
    return quickPartyEntryStateCopyWith(*this, {.status = QuickPartyEntryStatus::failure, .message = text});
}

namespace {

// Every member a change may replace (named apart from the full entry's table of a unity build).
using QuickPartyEntryStateChanges = QuickPartyEntryChange;
// A member missing from this table would not be carried over by a change, so a new field of the
// state and of the change struct belongs here too.
constexpr auto quickPartyEntryStateFields = std::tuple{
    MODEL_COPIED(QuickPartyEntryState, status, message, validationMode, name, mobileNumber, companyName, usedPhones),
};

}  // namespace

QuickPartyEntryState quickPartyEntryStateCopyWith(const QuickPartyEntryState& state,
                                                  const QuickPartyEntryChange& change) {
    return database::fields::copyWith(state, change, quickPartyEntryStateFields);
}

uikit::ValidationResult quickPartyNameValidator(const QString& text) {
    // Text made only of spaces counts as empty, which matches the trimming done when the party is
    // saved.
    if (text.trimmed().isEmpty()) return uikit::tr2(kNameRequired);
    return std::nullopt;
}

uikit::ValidationResult quickPartyMobileValidator(const QString& text, const QStringList& usedPhones) {
    switch (uikit::checkMobileNumber(text)) {
        case uikit::MobileNumberCheck::unparsable:
            return uikit::tr2(kInvalidPhone);
        case uikit::MobileNumberCheck::notMobile:
            return uikit::tr2(kMobileNotValid);
        case uikit::MobileNumberCheck::valid:
            break;
    }
    // Reached only for a valid mobile number. Both sides go through the same conversion, so the
    // comparison is between numbers and not between spellings.
    const QString typed = uikit::comparablePhoneNumber(text);
    for (const QString& used : usedPhones)
        if (uikit::comparablePhoneNumber(used) == typed) return uikit::tr2(kMobileInUse);
    return std::nullopt;
}

// An empty clock is replaced by the system time, so now_ can be called without a check.
QuickPartyEntryCubit::QuickPartyEntryCubit(PartyRepository& repository, QString businessId, QString userId,
                                           PartyType partyType, Clock now, QObject* parent)
    : core::Cubit<QuickPartyEntryState>(QuickPartyEntryState{}, parent),
      repository_(repository),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      partyType_(partyType),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); })) {
    // Only the first list: a number added elsewhere while the dialog is open is accepted.
    phonesWatch_ = repository_.watchPartyPhones(businessId_, [this](const QStringList& phones) {
        // The flag is shared with saveQuickParty: whichever reads the numbers first sets it, and a
        // later list from the watch is dropped.
        if (phonesRead_) return;
        phonesRead_ = true;
        emitState(quickPartyEntryStateCopyWith(state(), {.usedPhones = phones}));
    });
}

// The watch's callback captures this object, so it is cancelled before the members and the base
// are destroyed.
QuickPartyEntryCubit::~QuickPartyEntryCubit() { phonesWatch_.cancel(); }

// An argument left as nullopt keeps the field's current text, while an empty string replaces it.
void QuickPartyEntryCubit::updateQuickPartyFields(const std::optional<QString>& name,
                                                  const std::optional<QString>& mobileNumber,
                                                  const std::optional<QString>& companyName) {
    emitState(quickPartyEntryStateCopyWith(state(),
                                           {.name = name, .mobileNumber = mobileNumber, .companyName = companyName}));
}

void QuickPartyEntryCubit::markSubmitted() {
    emitState(quickPartyEntryStateCopyWith(state(), {.validationMode = QuickPartyValidationMode::always}));
}

void QuickPartyEntryCubit::saveQuickParty(const OnSaved& onSaved) {
    // The loading status doubles as the lock against a second save. Each return below first emits
    // failure or success, which releases it; a new early return must do the same.
    if (state().status == QuickPartyEntryStatus::loading) return;
    emitState(state().loading());
    // A save before the watch's first list: the used phones are read here, so that no used
    // number passes the check for want of the list.
    if (!phonesRead_) {
        const auto phones = repository_.readPartyPhones(businessId_);
        if (!phones.ok()) return emitState(state().failure(phones.failureText()));
        phonesRead_ = true;
        emitState(quickPartyEntryStateCopyWith(state(), {.usedPhones = phones.value()}));
    }
    // Copied after the used phones are in the state; a copy taken earlier would check the number
    // against an empty list.
    const QuickPartyEntryState fields = state();
    if (auto problem = quickPartyNameValidator(fields.name)) return emitState(state().failure(*problem));
    if (auto problem = quickPartyMobileValidator(fields.mobileNumber, fields.usedPhones))
        return emitState(state().failure(*problem));

    // The stored party needs the type's id as well as the enum, so a failed lookup stops the save
    // before anything is written.
    const auto typeId = repository_.getPartyType(partyType_);
    if (!typeId.ok()) return emitState(state().failure(typeId.failureText()));

    Party party;
    party.id = uikit::generateUuid();
    party.partyName = fields.name.trimmed();
    party.mobileNumber = fields.mobileNumber.trimmed();
    // A company name in the state is dropped for a party that is not a supplier.
    party.companyName = partyType_ == PartyType::supplier ? fields.companyName : QString();
    party.partyType = partyType_;
    party.partyTypeId = typeId.value();
    party.businessId = businessId_;
    party.stamp.createdBy = userId_;
    party.stamp.createdAt = now_();
    const auto inserted = repository_.insertParty(party);
    if (!inserted.ok()) return emitState(state().failure(inserted.failureText()));

    emitState(state().success(uikit::tr2(partyTypeLabel(partyType_)) + uikit::tr2(kAddedSuccessfully)));
    // Runs after the success state is emitted, and receives the party with its generated id. An
    // empty callback is allowed.
    if (onSaved) onSaved(party);
}

}  // namespace parties
