/*
 * Checks, builds and saves one party from form values, for a new party or one opened for editing.
 * Setters and the phone watch replace the state by copy. savePartyEntry validates, stores a
 * changed picture asynchronously if there is one, then writeParty resolves the type id and creates
 * or updates the party with its opening transaction. Order matters: attachmentName_ and
 * partyTypeId_ must be set before buildPartyFromForm copies them into the record. The helpers
 * under writeParty return a failure text or nothing, and writeParty alone turns that into the
 * final state.
 */
#include "parties/state/party_entry_cubit.h"

#include "core/attachments/attachment_store_step.h"
#include "core/foundation/errors.h"
#include "database/schema/model_fields.h"
#include "core/foundation/future_steps.h"
#include "parties/state/quick_party_entry_cubit.h"
#include "uikit/dates.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "parties/state/party_entry_cubit_texts.h"

#include <QDateTime>
#include <QLocale>

namespace parties {
namespace {
// Unreadable text counts as 0 here. The save has already refused such text, but buildPartyFromForm
// is public and can be called without that check.
double amountOrZero(const QString& text) { return uikit::parseAmountText(text).value_or(0.0); }

}  // namespace

// Written out by hand, so a field added to the state has to be added here too, or two states
// differing only in it compare equal.
bool PartyEntryState::operator==(const PartyEntryState& o) const {
    return submitted == o.submitted && openingBalanceOn == o.openingBalanceOn &&
           openingBalanceType == o.openingBalanceType && status == o.status && message == o.message &&
           alert.type == o.alert.type && alert.message == o.alert.message && partyType == o.partyType &&
           usedPhones == o.usedPhones && imagePath == o.imagePath && note == o.note;
}

// Passes an empty message rather than leaving it unset, so the text of an earlier failed save does
// not stay while the next one runs.
PartyEntryState PartyEntryState::loading() const {
    return partyEntryStateCopyWith(*this, {.status = PartyEntryStatus::loading, .message = QString()});
}
PartyEntryState PartyEntryState::success(const QString& text) const {
    return partyEntryStateCopyWith(*this, {.status = PartyEntryStatus::success, .message = text});
}
PartyEntryState PartyEntryState::failure(const QString& text) const {
    return partyEntryStateCopyWith(*this, {.status = PartyEntryStatus::failure, .message = text});
}

namespace {

// Every member a change may replace (named apart from the quick entry's table of a unity build).
using PartyEntryStateChanges = PartyEntryChange;
constexpr auto partyEntryStateFields = std::tuple{
    MODEL_COPIED(PartyEntryState, submitted, openingBalanceOn, openingBalanceType, status, message, alert, partyType,
                 usedPhones, imagePath, note),
};

}  // namespace

// A member left unset in the change keeps the state's value, while an empty string is a set value
// and clears the field. Setting only .note, for example, leaves the picture and the status as they
// were.
PartyEntryState partyEntryStateCopyWith(const PartyEntryState& state, const PartyEntryChange& change) {
    return database::fields::copyWith(state, change, partyEntryStateFields);
}

uikit::ValidationResult partyNameValidator(const QString& text) { return quickPartyNameValidator(text); }

uikit::ValidationResult partyMobileValidator(const QString& text, const QStringList& usedPhones) {
    return quickPartyMobileValidator(text, usedPhones);
}

// Zero is accepted; text that is no amount and an amount below zero get separate messages.
uikit::ValidationResult creditLimitValidator(const QString& text) {
    const std::optional<double> value = uikit::parseAmountText(text);
    if (!value) return uikit::tr2(kInvalidCreditLimit);
    if (*value < 0) return uikit::tr2(kNegativeCreditLimit);
    return std::nullopt;
}

uikit::ValidationResult openingAmountValidator(const QString& text) {
    return uikit::amountRequiredPositiveValidator(text);
}

// Tries the language's day-first form for ten-character text, then ISO. "05/03/2024" is read by
// the first step as 5 March 2024; text of another length goes straight to the second.
std::optional<QDate> readOpeningDate(const QString& text) {
    const QString trimmed = text.trimmed();
    // The field shows the date in the language's digits.
    if (trimmed.size() == 10) {
        // A throw or an invalid date is no final refusal: "2024-03-05" also has ten characters and
        // must still reach the ISO attempt below.
        try {
            const QDate day = uikit::parseDdMmYyyy(uikit::currentLocale(), trimmed).date();
            if (day.isValid()) return day;
        } catch (...) {
        }
    }
    // Only the first ten characters count, so "2024-03-05T10:30" gives 5 March 2024.
    const QDate iso = QDate::fromString(trimmed.left(10), Qt::ISODate);
    if (iso.isValid()) return iso;
    return std::nullopt;
}

uikit::ValidationResult openingDateValidator(const QString& text) {
    if (!readOpeningDate(text)) return uikit::tr2(kInvalidDate);
    return std::nullopt;
}

// Stops at the first problem, so the order of the tests decides which message is shown when
// several fields are wrong.
uikit::ValidationResult firstPartyFormProblem(const PartyFormValues& values, const QString& openingDateText,
                                              const PartyEntryState& state) {
    if (auto p = partyNameValidator(values.partyName)) return p;
    if (auto p = partyMobileValidator(values.mobileNumber, state.usedPhones)) return p;
    if (auto p = creditLimitValidator(values.creditLimit)) return p;
    if (state.openingBalanceOn) {
        if (auto p = openingAmountValidator(values.openingBalance)) return p;
        if (auto p = openingDateValidator(openingDateText)) return p;
    }
    return std::nullopt;
}

PartyEntryCubit::PartyEntryCubit(PartyRepository& parties, books::TransactionRepository& transactions,
                                 PartyEntryFiles files, PartyEntrySession session, std::optional<Party> party,
                                 Clock now, QObject* parent)
    : core::Cubit<PartyEntryState>(PartyEntryState{}, parent),
      parties_(parties),
      transactions_(transactions),
      files_(std::move(files)),
      session_(std::move(session)),
      party_(std::move(party)),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); })) {
    // Fills the state from the opened party. The balance switch follows the stored amount even
    // when the business setting is off; the setters then refuse changes, so a save keeps the
    // switch and type as stored.
    if (party_) {
        if (party_->attachment) attachmentName_ = *party_->attachment;
        openedImage_ = partyAttachmentName(*party_, files_.attachmentsDirectory);
        PartyEntryChange change{.openingBalanceOn = party_->openingBalance > 0,
                                .openingBalanceType = party_->openingBalanceType,
                                .imagePath = openedImage_.value_or(QString())};
        // Type and note are optional on the party; when absent, the state's defaults stay.
        if (party_->partyType) change.partyType = *party_->partyType;
        if (party_->note) change.note = *party_->note;
        emitState(partyEntryStateCopyWith(state(), change));
    }
    // The party's own number is taken out of the used ones, otherwise saving it with an unchanged
    // number would be refused as a duplicate. Both sides are compared in normalised form, so a
    // different way of writing the same number still matches.
    phonesWatch_ = parties_.watchPartyPhones(session_.businessId, [this](const QStringList& phones) {
        QStringList others;
        const QString own = party_ ? uikit::comparablePhoneNumber(party_->mobileNumber) : QString();
        for (const QString& phone : phones)
            if (!party_ || uikit::comparablePhoneNumber(phone) != own) others << phone;
        emitState(partyEntryStateCopyWith(state(), {.usedPhones = others}));
    });
}

// The watch's callback captures this, so it must not outlive the object.
PartyEntryCubit::~PartyEntryCubit() { phonesWatch_.cancel(); }

// Changes only the state shown; the save takes the type from the form values.
void PartyEntryCubit::setPartyType(PartyType type) { emitState(partyEntryStateCopyWith(state(), {.partyType = type})); }

void PartyEntryCubit::setOpeningBalanceOn(bool on) {
    if (!session_.openingBalanceEnabled) return;
    emitState(partyEntryStateCopyWith(state(), {.openingBalanceOn = on}));
}

void PartyEntryCubit::setOpeningBalanceType(OpeningBalanceType type) {
    if (!session_.openingBalanceEnabled) return;
    emitState(partyEntryStateCopyWith(state(), {.openingBalanceType = type}));
}

void PartyEntryCubit::setNote(const QString& text) { emitState(partyEntryStateCopyWith(state(), {.note = text})); }

// An empty path means nothing was picked and keeps the current picture. A pick error goes into the
// alert, leaving the status and message of the save alone.
void PartyEntryCubit::pickImage(uikit::PickSource source) {
    try {
        const QString path = files_.pickImage ? files_.pickImage(source) : QString();
        if (!path.isEmpty()) emitState(partyEntryStateCopyWith(state(), {.imagePath = path}));
    } catch (const uikit::PickException& error) {
        uikit::StatusAlert alert;
        alert.type = uikit::StatusAlertType::error;
        alert.message = error.message();
        emitState(partyEntryStateCopyWith(state(), {.alert = alert}));
    }
}

// For a party opened with a picture, the empty path differs from openedImage_, so the next save
// counts it as a picture change.
void PartyEntryCubit::clearImage() { emitState(partyEntryStateCopyWith(state(), {.imagePath = QString()})); }

void PartyEntryCubit::markSubmitted() { emitState(partyEntryStateCopyWith(state(), {.submitted = true})); }

void PartyEntryCubit::savePartyEntry(const PartyFormValues& values, bool isUpdate) {
    // A second press while the first save runs would write the party twice.
    if (state().status == PartyEntryStatus::loading) return;
    // Set before the checks so that the guard above holds from here on. Each early return below
    // therefore has to emit a failure, or later presses would be ignored.
    emitState(state().loading());
    if (!session_.canWrite) return emitState(state().failure(uikit::tr2(kNoEditAccess)));
    // An invalid date becomes empty text, which the check refuses only while the opening balance
    // is on.
    const QString dateText = values.openingBalanceDate.isValid()
                                 ? values.openingBalanceDate.toString(QStringLiteral("dd/MM/yyyy"))
                                 : QString();
    if (auto problem = firstPartyFormProblem(values, dateText, state()))
        return emitState(state().failure(*problem));

    // An update without a party at hand is carried out as a create.
    const bool editing = isUpdate && party_.has_value();
    const QString imagePath = state().imagePath;
    // When editing, the path is compared with the one found at opening, and a party opened without
    // an attachment value always goes through the store step. A new party needs that step only if
    // a picture was picked.
    const bool imageChanged = editing ? (!openedImage_ || imagePath != *openedImage_) : !imagePath.isEmpty();
    if (!imageChanged) return writeParty(values, editing, false);
    if (!files_.storeAttachmentChange) return emitState(state().failure(uikit::tr2(core::FileRepository::kSaveFailure)));
    // The values are captured by copy because the callback runs after this method may have
    // returned. The party is written only once the picture is stored, so a failed store leaves the
    // database untouched.
    core::storeAttachmentThen(this, files_.storeAttachmentChange, attachmentName_, imagePath,
                              [this, values, editing](const core::AttachmentChangeResult& stored) {
                                  if (stored.failure) return emitState(state().failure(*stored.failure));
                                  attachmentName_ = stored.id;
                                  writeParty(values, editing, true);
                              });
}

// Ends the save: both outcomes leave the loading state. A failed type lookup skips the write but
// shares the failure path, so a newly stored picture is removed in that case too.
void PartyEntryCubit::writeParty(const PartyFormValues& values, bool isUpdate, bool imageChanged) {
    const auto typeId = parties_.getPartyType(values.partyType);
    std::optional<QString> failure;
    if (!typeId.ok()) {
        failure = typeId.failureText();
    } else {
        partyTypeId_ = typeId.value();
        failure = isUpdate ? updatePartyFromForm(values) : createPartyFromForm(values);
    }
    if (failure) {
        // The party does not name the picture stored for this save.
        if (imageChanged && !attachmentName_.isEmpty() && files_.deleteAttachmentFile)
            files_.deleteAttachmentFile(attachmentName_);
        return emitState(state().failure(*failure));
    }
    emitState(state().success(uikit::tr2(isUpdate ? kUpdate : kCreate) + uikit::tr2(kParty) +
                              uikit::tr2(partyTypeLabel(values.partyType)) + uikit::tr2(kSuccessfully)));
}

// An existing party is the base of the result, so fields the form does not cover survive; a new
// one gets a fresh id and creation stamp. The switch, balance type and note come from the state,
// the other inputs from the values.
Party PartyEntryCubit::buildPartyFromForm(const PartyFormValues& values, const std::optional<Party>& party) const {
    const qint64 now = now_();
    Party p = party.value_or(Party{.id = uikit::generateUuid(),
                                   .openingBalanceType = state().openingBalanceType,
                                   .businessId = session_.businessId,
                                   .stamp = {.createdBy = session_.userId, .createdAt = now},
                                   .note = QString(),
                                   .attachment = QString()});
    p.partyName = values.partyName.trimmed();
    p.companyName = values.companyName;
    p.mobileNumber = values.mobileNumber.trimmed();
    p.address = values.address;
    // With the switch off the balance is 0 whatever the field says, which makes a create add no
    // opening transaction and an update delete the stored one.
    p.openingBalance = state().openingBalanceOn ? amountOrZero(values.openingBalance) : 0.0;
    p.openingBalanceType = state().openingBalanceType;
    // Kept also while the switch is off.
    p.openingBalanceDate = values.openingBalanceDate.isValid()
                               ? values.openingBalanceDate.startOfDay().toMSecsSinceEpoch()
                               : p.openingBalanceDate;
    p.creditLimit = amountOrZero(values.creditLimit);
    p.partyTypeId = partyTypeId_;
    p.partyType = values.partyType;
    p.attachment = attachmentName_;
    p.note = state().note;
    p.stamp.updatedBy = session_.userId;
    if (party) p.stamp.updatedAt = now;
    return p;
}

// A failed lookup is treated like a missing type, so it does not stop the save.
std::optional<books::TransactionTypeModel> PartyEntryCubit::openingTypeFor(PartyType type) const {
    const auto found = parties_.openingTransactionType(type);
    if (!found.ok()) return std::nullopt;
    return found.value();
}

std::optional<QString> PartyEntryCubit::createPartyFromForm(const PartyFormValues& values) {
    const Party party = buildPartyFromForm(values, std::nullopt);
    std::optional<books::VoucherTransaction> opening;
    if (party.openingBalance > 0) {
        // Without the synced type row the party is saved without its money row.
        if (const auto type = openingTypeFor(*party.partyType))
            opening = buildPartyOpeningTransaction(party, std::nullopt, *type, session_.userId, uikit::generateUuid())
                          .insert;
    }
    const auto inserted = parties_.insertParty(party, opening);
    if (!inserted.ok()) return inserted.failureText();
    // Remembered only after a successful insert; a retry after a failure builds a new party with a
    // new id.
    party_ = party;
    return std::nullopt;
}

// Chooses what happens to the opening transaction, taking the first one that refers to the party
// as the stored one. A balance going from 500 to 0 deletes it, and a positive balance builds a
// change from the party and the stored row, if any. With neither a stored row nor a type, the
// change stays empty and only the party is updated.
std::optional<QString> PartyEntryCubit::updatePartyFromForm(const PartyFormValues& values) {
    const Party party = buildPartyFromForm(values, party_);
    const auto existing = transactions_.readTransactionsByReference(party.id);
    // Stops before any write: without this answer a stored opening transaction would be taken for
    // missing.
    if (!existing.ok()) return existing.failureText();
    std::optional<books::VoucherTransaction> stored;
    if (!existing.value().empty()) stored = existing.value().front();
    PartyOpeningChange change;
    if (party.openingBalance <= 0) {
        if (stored) change.deleteId = stored->id;
    } else if (const auto type = openingTypeFor(*party.partyType)) {
        change = buildPartyOpeningTransaction(party, stored, *type, session_.userId, uikit::generateUuid());
    } else if (stored) {
        // The type row is missing: the stored row still gets the new amounts under its own type.
        books::TransactionTypeModel own;
        own.id = stored->transactionTypeId;
        change = buildPartyOpeningTransaction(party, stored, own, session_.userId, uikit::generateUuid());
    }
    const auto updated = parties_.updateParty(party, change);
    if (!updated.ok()) return updated.failureText();
    party_ = party;
    return std::nullopt;
}

}  // namespace parties
