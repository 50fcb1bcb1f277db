/*
 * Keeps the state of the fund transfer form, list and details, and checks and writes a transfer
 * together with its money row. In the form, field changes and pay mode lists are merged into
 * copies of the state, and a save goes from loading through the pay mode and amount checks to the
 * image step and then the write. entry_ holds the transfer being stored or last stored, while
 * edited_ stays as the form was opened with. The list replaces its watch for each period, and the
 * details read the creator's name once on construction.
 */
#include "cash/state/fund_transfer_cubits.h"

#include "books/data/voucher_removal.h"
#include "cash/state/cash_state_texts.h"

#include "uikit/dates.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"

#include <cmath>
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace cash {

namespace {
// Amounts are compared in whole cents because sums of doubles drift: 0.1 + 0.2 is slightly more
// than 0.3, yet both give 30 here.
qint64 cents(double value) { return std::llround(value * 100.0); }
}  // namespace

// The checks run from the cheapest to the one that needs the balance, and the first problem found
// is the text returned. Nothing returned means the amount may be used.
std::optional<QString> validateTransferAmount(const QString& text, bool fromHasAccountNo, double currentBalance) {
    if (text.trimmed().isEmpty()) return uikit::tr2(texts::amountRequired);
    const std::optional<double> value = uikit::parseAmountText(text.trimmed());
    // A number that parses but is infinite or NaN gets the same text as one that does not parse.
    // It has to stop here, since llround has no defined result for it.
    if (!value || !std::isfinite(*value)) return uikit::tr2(texts::invalidAmount);
    if (*value <= 0.0) return uikit::tr2(texts::amountAboveZero);
    // A From with an account number may go below zero: 500 passes against a balance of 100.
    // Without one, the next check refuses it.
    if (fromHasAccountNo) return std::nullopt;
    if (cents(*value) > cents(currentBalance)) return uikit::tr2(texts::insufficientBalance);
    return std::nullopt;
}

std::optional<QString> validateTransferPayModes(const std::optional<settings::PayMode>& from,
                                                const std::optional<settings::PayMode>& to) {
    // Presence is tested before the ids are compared, because the comparison reads both values. A
    // pay mode with an empty id counts as not chosen.
    if (!from || from->id.isEmpty() || !to || to->id.isEmpty()) return uikit::tr2(texts::payModeRequired);
    if (from->id == to->id) return uikit::tr2(texts::fromAndToMustDiffer);
    return std::nullopt;
}

// With no From chosen, nothing is left out and the whole list is returned in its order.
std::vector<settings::PayMode> FundTransferEntryState::toChoices() const {
    std::vector<settings::PayMode> choices;
    for (const settings::PayMode& m : payModes)
        if (!from || m.id != from->id) choices.push_back(m);
    return choices;
}

// The state's date is set before the members, so it can still read the edited parameter that
// edited_ then takes over by move. entry_ copies the member edited_, and openedDate_ copies the
// date just placed in the state.
FundTransferEntryCubit::FundTransferEntryCubit(settings::PayModeRepository& payModes,
                                               books::TransactionRepository& transactions,
                                               FundTransferRepository& transfers, CashBookFiles files,
                                               CashBookSession session, std::optional<FundTransfer> edited, Clock now,
                                               QObject* parent)
    : core::Cubit<FundTransferEntryState>(
          FundTransferEntryState{.date = edited ? uikit::epochMillisToDateTime(edited->date) : uikit::nowDateTime()},
          parent),
      payModes_(payModes),
      transactions_(transactions),
      transfers_(transfers),
      files_(std::move(files)),
      session_(std::move(session)),
      edited_(std::move(edited)),
      entry_(edited_),
      now_(now ? std::move(now) : Clock([] { return uikit::nowEpochMillis(); })),
      openedDate_(state().date) {
    // Only the list is replaced when pay modes arrive. The chosen From and To stay the copies that
    // were picked.
    payModesWatch_ = payModes_.watchPayModes([this](const std::vector<settings::PayMode>& list) {
        emitState(uikit::withMember(state(), &FundTransferEntryState::payModes, list));
    });
    if (edited_) loadExistingTransfer();
}

void FundTransferEntryCubit::loadExistingTransfer() {
    // The stored name is kept so that a save with an unchanged image writes the same attachment
    // again.
    if (edited_->attachment) storedAttachmentName_ = *edited_->attachment;
    FundTransferEntryState s = state();
    s.amount = edited_->amount;
    s.note = edited_->note;
    s.from = edited_->fromPayMode;
    s.to = edited_->toPayMode;
    s.imagePath = attachmentPathOf(files_, edited_->attachment);
    // The stored transfer has lowered the From balance already.
    s.currentBalance = payModes_.payModeBalance(edited_->fromPaymentModeId).valueOr(0.0) + edited_->amount;
    emitState(s);
}

FundTransferEntryCubit::~FundTransferEntryCubit() = default;

// The edited transfer has already left its own From, so its amount is given back for that pay mode
// alone. Editing a transfer of 200 whose From now holds 300 gives 500 to spend, while another pay
// mode with 300 stays at 300.
double FundTransferEntryCubit::balanceOf(const settings::PayMode& payMode) const {
    // A failed read counts as a zero balance, so the amount check then refuses a From without an
    // account number rather than letting the transfer through unchecked.
    double balance = payModes_.payModeBalance(payMode.id).valueOr(0.0);
    if (edited_ && payMode.id == edited_->fromPaymentModeId) balance += edited_->amount;
    return balance;
}

// Members left unset in fields keep their value in the form. The From and To comparison comes
// last, so it covers a change of either side.
void FundTransferEntryCubit::changeFundTransferFields(const FundTransferFields& fields) {
    FundTransferEntryState s = state();
    // This must run before s.from is overwritten, since it compares the new From with the old one.
    // The balance is read again only when From differs.
    if (fields.from && (!s.from || !(*fields.from == *s.from))) s.currentBalance = balanceOf(*fields.from);
    if (fields.amount) s.amount = *fields.amount;
    if (fields.from) s.from = fields.from;
    if (fields.to) s.to = fields.to;
    if (fields.note) s.note = *fields.note;
    if (fields.date) s.date = *fields.date;
    // A transfer from a pay mode to itself moves nothing: To gives way to the new From.
    if (s.from && s.to && s.from->id == s.to->id) s.to.reset();
    emitState(s);
}

void FundTransferEntryCubit::pickTransferImage(uikit::PickSource source) { image_.pick(files_, source); }

void FundTransferEntryCubit::removeTransferImage() { image_.remove(); }

void FundTransferEntryCubit::enableAlwaysValidate() {
    emitState(uikit::withMember(state(), &FundTransferEntryState::validationMode, FormValidationMode::always));
}

// Besides showing the text, this ends the loading status. A failure path that skipped it would
// leave saveFundTransfer ignoring every later press.
void FundTransferEntryCubit::fail(const QString& text) {
    emitState(uikit::withStatus(state(), FundTransferEntryStatus::failure, text));
}

FundTransfer FundTransferEntryCubit::buildFundTransferFromForm(const std::optional<FundTransfer>& base) const {
    // One clock reading serves the creation stamp, the update stamp and the date chosen on save,
    // so they agree within one transfer.
    const qint64 now = now_();
    // An update keeps the id, business and creation stamp of its base. A new transfer gets a fresh
    // id.
    const FundTransfer start = base.value_or(FundTransfer{.id = uikit::generateUuid(),
                                                          .businessId = session_.businessId,
                                                          .stamp = {.createdBy = session_.userId, .createdAt = now}});
    const FundTransferEntryState& s = state();
    // A new transfer is dated when it is saved unless another day was chosen.
    const qint64 date = base ? s.date.toMSecsSinceEpoch()
                             : uikit::dateOnSave(openedDate_, s.date, uikit::epochMillisToDateTime(now)).toMSecsSinceEpoch();
    return fundTransferCopyWith(start, {.date = date,
                                        .fromPaymentModeId = s.from ? std::optional(s.from->id) : std::nullopt,
                                        .toPaymentModeId = s.to ? std::optional(s.to->id) : std::nullopt,
                                        .amount = s.amount,
                                        .note = s.note,
                                        .updatedBy = session_.userId,
                                        .attachment = storedAttachmentName_,
                                        .updatedAt = now});
}

void FundTransferEntryCubit::saveFundTransfer(bool isUpdate) {
    // A second press while the first save runs would write the transfer twice.
    if (state().status == FundTransferEntryStatus::loading) return;
    // Passing through loading with an empty message makes a repeated, identical failure a change
    // of state again.
    FundTransferEntryState s = state();
    s.status = FundTransferEntryStatus::loading;
    s.message.clear();
    emitState(s);
    if (!session_.canWrite) return fail(uikit::tr2(texts::noEditAccess));
    if (auto problem = validateTransferPayModes(s.from, s.to)) return fail(*problem);
    // The amount is turned into text so that the validator that takes text can check the number
    // held in the state.
    if (auto problem = validateTransferAmount(uikit::formatNumberForDisplay(s.amount), settings::hasAccountNo(s.from),
                                              s.currentBalance))
        return fail(*problem);

    // Without an edited transfer the save is an insert, whatever isUpdate says.
    const bool editing = isUpdate && edited_.has_value();
    // A new transfer has an image to store only if a path was chosen. An edited one counts as
    // changed when its path differs from the stored attachment's, or when it had no attachment.
    const bool imageChanged =
        editing ? (!edited_->attachment || s.imagePath != attachmentPathOf(files_, edited_->attachment))
                : !s.imagePath.isEmpty();
    // The write is passed as a callback, so the transfer is built from the form and
    // storedAttachmentName_ as they are when it runs, not when the save began.
    storeImageThenWrite(
        this, files_, storedAttachmentName_, imageChanged, s.imagePath,
        [this, editing] { return editing ? editFundTransfer() : createFundTransfer(); },
        [this, editing](const std::optional<QString>& failure) {
            if (failure) return fail(*failure);
            emitState(uikit::withStatus(state(), FundTransferEntryStatus::success,
                                        uikit::tr2(editing ? texts::transferUpdated : texts::transferAdded)));
        });
}

std::optional<QString> FundTransferEntryCubit::write(bool isUpdate) {
    const FundTransfer transfer = buildFundTransferFromForm(isUpdate ? entry_ : std::nullopt);
    entry_ = transfer;
    std::optional<QString> failure;
    // Both pay modes are dereferenced here and must be set when the write runs. saveFundTransfer
    // turns missing ones away before it gets this far.
    const auto money =
        buildFundTransferTransaction(transactions_, transfer, *state().from, *state().to, session_.businessId,
                                     session_.userId);
    if (!money) {
        failure = money.failureText();
    } else {
        // The transfer and its money row go to the repository in one call, and neither is sent if
        // building the money row failed.
        const auto written = isUpdate ? transfers_.updateFundTransfer(transfer, money.value())
                                      : transfers_.insertFundTransfer(transfer, money.value());
        failure = written.failureOrNone();
    }
    // A failed insert has stored nothing, so entry_ goes back to empty.
    if (failure && !isUpdate) entry_.reset();
    return failure;
}

std::optional<QString> FundTransferEntryCubit::createFundTransfer() { return write(false); }

std::optional<QString> FundTransferEntryCubit::editFundTransfer() { return write(true); }

void FundTransferEntryCubit::close() { payModesWatch_.cancel(); }

FundTransferListCubit::FundTransferListCubit(FundTransferRepository& transfers,
                                             books::TransactionRepository& transactions, QString businessId,
                                             bool canDelete, QObject* parent)
    : VoucherListCubit(transactions, std::move(businessId), canDelete, parent),
      transfers_(transfers) {
    loadFundTransfers(state().dateRange);
}

// The period is put in the state first, and the old watch is cancelled before the new one starts,
// so a list for the previous period cannot replace the new one.
void FundTransferListCubit::loadFundTransfers(const uikit::DateRange& period) {
    emitState(uikit::withMember(state(), &FundTransferListState::dateRange, period));
    watch_.cancel();
    watch_ = transfers_.watchFundTransfers(businessId_, period.from.toMSecsSinceEpoch(), period.to.toMSecsSinceEpoch(),
                                           [this](const std::vector<FundTransfer>& list) {
                                               // The copy is taken when the list arrives, so
                                               // changes made since the watch began are kept.
                                               // Setting initial ends the loading status the list
                                               // opens with.
                                               FundTransferListState next = state();
                                               next.status = FundTransferListStatus::initial;
                                               next.transfers = list;
                                               emitState(next);
                                           });
}

void FundTransferListCubit::deleteTransfer(FundTransfer transfer) {
    // The delete callback refers to the local transfer, so it is valid only until this method
    // returns.
    removeVoucher(
        transfer.id, uikit::tr2(texts::noDeleteAccess),
        [&](const QStringList& ids) { return transfers_.deleteFundTransfer(transfer.id, ids); },
        [] { return uikit::tr2(texts::transferDeleted); });
}

FundTransferDetailsCubit::FundTransferDetailsCubit(FundTransferRepository& transfers, QString businessId,
                                                   FundTransfer transfer, QObject* parent)
    : core::Cubit<FundTransferDetailsState>(FundTransferDetailsState{}, parent),
      transfers_(transfers),
      businessId_(std::move(businessId)),
      transfer_(std::move(transfer)) {
    loadTransferCreatorName();
}

// A name that is absent counts as a failure, just as a failed read does.
void FundTransferDetailsCubit::loadTransferCreatorName() {
    const auto name = transfers_.readCreatorName(businessId_, transfer_.stamp.createdBy);
    FundTransferDetailsState s = state();
    if (!name || !name.value()) {
        s.status = FundTransferDetailsStatus::failure;
        s.message = name.failureText();
    } else {
        s.status = FundTransferDetailsStatus::success;
        s.creatorName = *name.value();
    }
    emitState(s);
}

}  // namespace cash
