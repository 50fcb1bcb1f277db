/*
 * Backs the screens that enter, list and inspect pay modes. On entry, form text becomes a PayMode,
 * and an opening balance above zero also becomes a voucher whose reference number is the pay
 * mode's id; editing and deleting find that voucher again through this reference. The list follows
 * the repository's stream and searches it in memory. The details page reads the balance once, then
 * follows the ledger for a date range and filters its rows by kind and party. Failures are turned
 * into a status and a message in the state rather than thrown.
 */
#include "settings/state/pay_mode_cubits.h"

#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"

#include <phonenumbers/phonenumberutil.h>

#include <QDateTime>
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace settings {

using uikit::OptionKey;

namespace {

const core::Logger& log() { return core::Logger::get(QStringLiteral("PayMode")); }

QString lower(const QString& text) { return text.toLower(); }

}  // namespace

// ---- Entry -------------------------------------------------------------------------------

PayModeKind payModeKindOf(const PayMode& payMode) {
    // A recognised content key decides. Without one, the filled fields do, with the account number
    // tested before the phone because a bank pay mode may carry a phone too: a row with both is a
    // bank, one with just a phone is mobile banking, and one with neither is cash.
    if (payMode.contentKey == kPayModeBank) return PayModeKind::bank;
    if (payMode.contentKey == kPayModeMobileBanking) return PayModeKind::mobileBanking;
    if (payMode.contentKey == kPayModeCash) return PayModeKind::cash;
    if (!payMode.bankAccountNo.value_or(QString()).isEmpty()) return PayModeKind::bank;
    if (!payMode.bankPhone.value_or(QString()).isEmpty()) return PayModeKind::mobileBanking;
    return PayModeKind::cash;
}

PayMode buildPayModeFromForm(const PayModeFormInput& input, const std::optional<PayMode>& edited, PayModeKind kind,
                             bool hasOpeningBalance, const PayModeAuthor& author, qint64 now) {
    // An edit starts from the stored pay mode and so keeps its id, business and creation stamp. A
    // new one gets a fresh id, and the same time serves as its creation and update stamp.
    const PayMode base = edited ? *edited
                                : PayMode{.id = uikit::generateUuid(),
                                          .isGlobal = false,
                                          .businessId = author.businessId,
                                          .stamp = {.createdBy = author.userId, .createdAt = now}};
    const bool bank = kind == PayModeKind::bank;
    const bool wallet = kind == PayModeKind::mobileBanking;
    // Fields that the chosen kind does not use are passed as empty text. Cash blanks all five bank
    // fields and mobile banking keeps only the phone, so switching a bank pay mode to cash does
    // not carry its account number along.
    auto keep = [](bool shown, const QString& text) { return shown ? text : QString(); };
    // A switched-off opening balance and an amount that cannot be parsed both end as 0, which
    // addPayMode and editPayMode take to mean that no opening voucher is wanted.
    double opening = 0;
    if (hasOpeningBalance)
        opening = uikit::parseAmountText(input.openingBalanceText, input.amountDecimals).value_or(0.0);
    return payModeCopyWith(
        base, {.updatedBy = author.userId,
               .updatedAt = now,
               .name = input.name,
               .contentKey = bank ? kPayModeBank : (kind == PayModeKind::cash ? kPayModeCash : kPayModeMobileBanking),
               .bankShortName = keep(bank, input.bankShortName),
               .bankAccountName = keep(bank, input.bankAccountName),
               .bankAccountNo = keep(bank, input.bankAccountNo),
               .bankPhone = keep(bank || wallet, input.bankPhone),
               .bankAddress = keep(bank, input.bankAddress),
               .openingBalance = opening,
               .openingBalanceDate = input.openingBalanceDate});
}

database::RepositoryResult<std::optional<books::VoucherTransaction>> buildOpeningTransaction(
    const books::TransactionRepository& transactions, const PayMode& payMode,
    const std::optional<books::VoucherTransaction>& existing, const PayModeAuthor& author) {
    books::VoucherTransaction opening;
    // An existing voucher is reused with its id and type, so no type lookup is needed; only the
    // date, amount and update stamp are set anew below.
    if (existing) {
        opening = *existing;
    } else {
        const auto found = transactions.getTransactionType(books::TransactionType::bankOpening);
        if (!found) return found.failure();
        const auto& type = found.value();
        // There are three outcomes to tell apart: a failed lookup returns the failure, a missing
        // bankOpening type returns a success holding nothing, and otherwise a voucher is returned.
        // In the second case the pay mode is saved without an opening voucher.
        if (!type) return std::optional<books::VoucherTransaction>();
        opening =
            books::VoucherTransaction{.id = uikit::generateUuid(),
                                      .transactionTypeId = type->id,
                                      .referenceNo = payMode.id,
                                      .note = QString(),
                                      .paymentModeId = payMode.id,
                                      .businessId = author.businessId,
                                      .stamp = {.createdBy = author.userId, .createdAt = payMode.stamp.createdAt}};
    }
    // The opening's money row stands on the opening balance's own date, so a balance carried in
    // from an earlier day is no cash taken in on the day it was typed.
    return std::optional(books::voucherTransactionCopyWith(
        opening, {.transactionDate = payMode.openingBalanceDate.value_or(payMode.stamp.createdAt),
                  .totalAmount = payMode.openingBalance.value_or(0.0),
                  .updatedBy = author.userId,
                  .updatedAt = payMode.stamp.updatedAt.value_or(0)}));
}

uikit::ValidationResult payModeNameValidator(const QString& text, PayModeKind kind, const QStringList& names,
                                             const std::optional<QString>& editedName) {
    const QString name = text.trimmed();
    if (name.isEmpty()) return uikit::tr2("Name is required!", "নাম দিতে হবে");
    // Only cash names have to be unique; for the other kinds any non-blank name passes.
    if (kind != PayModeKind::cash) return std::nullopt;
    QStringList others;
    for (const QString& n : names) others << lower(n);
    // Just one occurrence of the pay mode's own name is taken out. With names "Cash" and "Till",
    // editing "Cash" to "cash" leaves only "till" to compare and passes, while "till" is refused.
    // If another pay mode also bore the name "Cash", its entry would remain and still clash.
    if (editedName) others.removeOne(lower(*editedName));
    if (others.contains(lower(text)))
        return uikit::tr2("Pay Mode Name already existed!", "এই নামের পরিশোধের মাধ্যম আগে থেকেই আছে!");
    return std::nullopt;
}

uikit::ValidationResult payModeRequiredValidator(const QString& text, const QString& message) {
    // Text made up only of spaces counts as missing.
    if (text.trimmed().isEmpty()) return message;
    return std::nullopt;
}

uikit::ValidationResult payModeMobileValidator(const QString& text) {
    using i18n::phonenumbers::PhoneNumber;
    using i18n::phonenumbers::PhoneNumberUtil;
    const PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    // "BD" is the default region, so a number typed without a country code is read as a
    // Bangladeshi one. A number with another country's code still parses, and is turned down by
    // the region check below.
    if (util->Parse(text.toStdString(), "BD", &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return QStringLiteral("Invalid Phone Number");
    const auto type = util->GetNumberType(number);
    // The library answers FIXED_LINE_OR_MOBILE where a number's pattern cannot tell the two apart,
    // so that answer is accepted as well.
    const bool mobile = type == PhoneNumberUtil::MOBILE || type == PhoneNumberUtil::FIXED_LINE_OR_MOBILE;
    if (!mobile || !util->IsValidNumberForRegion(number, "BD")) return QStringLiteral("Mobile Number is not Valid!");
    return std::nullopt;
}

uikit::ValidationResult payModePhoneValidator(const QString& text, PayModeKind kind) {
    // A bank's phone is optional, but once something is typed it has to be a valid mobile number.
    // For mobile banking a blank text goes on to the check and fails.
    if (kind == PayModeKind::bank && text.trimmed().isEmpty()) return std::nullopt;
    return payModeMobileValidator(text);
}

uikit::ValidationResult payModeDateValidator(const QString& text) {
    // ISO text, with or without milliseconds, is accepted before the day-first form is tried.
    if (QDateTime::fromString(text, Qt::ISODateWithMs).isValid() || QDateTime::fromString(text, Qt::ISODate).isValid())
        return std::nullopt;
    // The parsed date is not used: this call matters only for whether it throws, and the exception
    // is turned into a validation message.
    try {
        uikit::parseDdMmYyyy(uikit::currentLocale(), text);
        return std::nullopt;
    } catch (const uikit::FormatException&) {
        return QStringLiteral("Invalid Date format");
    }
}

PayModeEntryCubit::PayModeEntryCubit(PayModeRepository& repository, const books::TransactionRepository& transactions,
                                     PayModeAuthor author, std::optional<PayMode> edited, QObject* parent)
    : core::Cubit<PayModeEntryState>(PayModeEntryState{}, parent),
      repository_(repository),
      transactions_(transactions),
      author_(std::move(author)) {
    // The edited pay mode only sets the starting kind and the opening-balance switch and is not
    // kept; editPayMode is handed it again. The switch starts on only for a balance above 0.
    if (edited) {
        PayModeEntryState s = state();
        s.kind = payModeKindOf(*edited);
        s.hasOpeningBalance = edited->openingBalance.value_or(0.0) > 0;
        emitState(s);
    }
}

// The kind and the opening-balance switch live in the state, not in the form input, so they must
// be set before addPayMode or editPayMode reads them.
void PayModeEntryCubit::setPayModeKind(PayModeKind kind) {
    emitState(uikit::withMember(state(), &PayModeEntryState::kind, kind));
}

void PayModeEntryCubit::setHasOpeningBalance(bool on) {
    emitState(uikit::withMember(state(), &PayModeEntryState::hasOpeningBalance, on));
}

std::optional<QString> PayModeEntryCubit::duplicateName(const QString& name, const std::optional<QString>& except,
                                                        const QString& readFailure) {
    // Same rule as in payModeNameValidator, but checked against the rows stored at the moment of
    // saving instead of a list handed in earlier.
    if (state().kind != PayModeKind::cash) return std::nullopt;
    const auto stored = repository_.readPayModes();
    // If the names cannot be read, the caller's failure text is returned as if it were a clash,
    // which stops the save instead of letting an unchecked name through.
    if (!stored) return readFailure;
    for (const PayMode& p : stored.value()) {
        // The pay mode being edited is skipped by id, so changing only the letter case of its own
        // name is no duplicate.
        if (except && p.id == *except) continue;
        if (lower(p.name) == lower(name)) return name + kPayModeExistsSuffix;
    }
    return std::nullopt;
}

void PayModeEntryCubit::addPayMode(const PayModeFormInput& input) {
    // Loading is emitted first, with the message cleared, so the text of an earlier attempt does
    // not linger. Every way out below then ends in a failure or a success.
    emitSaveStatus(PayModeEntryStatus::loading, QString());
    if (auto duplicate = duplicateName(input.name, std::nullopt, uikit::tr2(kInsertPayModeFailed)))
        return failSave(*duplicate);
    const PayMode payMode = buildPayModeFromForm(input, std::nullopt, state().kind, state().hasOpeningBalance, author_,
                                                 uikit::nowEpochMillis());
    std::optional<books::VoucherTransaction> opening;
    // The voucher is built only for a positive balance, and it is handed to the repository in the
    // same call as the pay mode, after the steps that can fail earlier have passed.
    if (payMode.openingBalance.value_or(0.0) > 0) {
        auto built = buildOpeningTransaction(transactions_, payMode, std::nullopt, author_);
        if (!built) return failSave(uikit::tr2(kInsertPayModeFailed));
        opening = built.value();
    }
    if (auto failure = repository_.insertPayMode(opening, payMode).failureOrNone()) return failSave(*failure);
    emitSaveStatus(PayModeEntryStatus::success, uikit::tr2(kPayModeAdded));
}

void PayModeEntryCubit::editPayMode(const PayMode& edited, const PayModeFormInput& input) {
    emitSaveStatus(PayModeEntryStatus::loading, QString());
    if (auto duplicate = duplicateName(input.name, edited.id, uikit::tr2(kUpdatePayModeFailed)))
        return failSave(*duplicate);
    const PayMode payMode =
        buildPayModeFromForm(input, edited, state().kind, state().hasOpeningBalance, author_, uikit::nowEpochMillis());
    // The new balance and the stored vouchers together choose one action. From 0 to 500 with
    // nothing stored inserts a voucher, from 500 to 800 updates the stored one, from 500 to 0
    // deletes it, and 0 with nothing stored leaves all three empty so that only the pay mode is
    // written.
    const bool hasOpening = payMode.openingBalance.value_or(0.0) > 0;
    std::optional<QString> deleteId;
    std::optional<books::VoucherTransaction> insert, update;
    // Each read logs its own failure; the screen shows the update's failure text.
    const auto read = transactions_.readTransactionsByReference(payMode.id);
    // A failed read has to end the save: treated as an empty list, it would lead to a second
    // opening voucher being inserted beside the stored one.
    if (!read) return failSave(uikit::tr2(kUpdatePayModeFailed));
    const std::vector<books::VoucherTransaction>& stored = read.value();
    if (hasOpening) {
        const std::optional<books::VoucherTransaction> existing =
            stored.empty() ? std::nullopt : std::optional(stored.front());
        auto built = buildOpeningTransaction(transactions_, payMode, existing, author_);
        if (!built) return failSave(uikit::tr2(kUpdatePayModeFailed));
        if (existing)
            update = built.value();
        else
            insert = built.value();
    } else if (!stored.empty()) {
        deleteId = stored.front().id;
    }
    if (auto failure = repository_.updatePayMode(deleteId, insert, update, payMode).failureOrNone())
        return failSave(*failure);
    emitSaveStatus(PayModeEntryStatus::success, uikit::tr2(kPayModeUpdated));
}

void PayModeEntryCubit::emitSaveStatus(PayModeEntryStatus status, const QString& message) {
    emitState(uikit::withStatus(state(), status, message));
}

// ---- List --------------------------------------------------------------------------------

PayModeListCubit::PayModeListCubit(PayModeRepository& repository, const books::TransactionRepository& transactions,
                                   QObject* parent)
    : core::Cubit<PayModeListState>(PayModeListState{}, parent),
      repository_(repository),
      transactions_(transactions) {
    watch_ = repository_.watchPayModes(
        [this](const std::vector<PayMode>& list) {
            // Starting from the current state keeps a running search in place while the list is
            // replaced.
            PayModeListState s = state();
            s.status = PayModeListStatus::success;
            s.payModes = list;
            emitState(s);
        },
        [this](const QString& error) {
            // A failed read must not look like a business without pay modes.
            log().severe(QStringLiteral("[Exception] watchPayModes: ") + error);
            emitState(uikit::withStatus(state(), PayModeListStatus::failure, error));
        });
}

void PayModeListCubit::searchPayModes(const QString& query) {
    PayModeListState s = state();
    // The search flag goes out first, with the previous results still in place; the second emit
    // brings the new ones. An empty query switches searching off and clears the results.
    s.isSearching = !query.isEmpty();
    emitState(s);
    // Read again after the emit, so that the results are built on whatever the state holds by
    // then.
    s = state();
    s.searchResults.clear();
    if (!query.isEmpty()) {
        // The match ignores letter case and may fall anywhere in the name: "AS" finds "Cash".
        for (const PayMode& p : s.payModes)
            if (lower(p.name).contains(lower(query))) s.searchResults.push_back(p);
    }
    emitState(s);
}

void PayModeListCubit::removePayMode(const PayMode& payMode) {
    PayModeListState s = state();
    s.message.clear();
    s.status = PayModeListStatus::loading;
    emitState(s);
    std::optional<QString> failure;
    const auto stored = transactions_.readTransactionsByReference(payMode.id);
    // Without the list of vouchers nothing is deleted, since the pay mode would go while vouchers
    // that refer to it stayed behind.
    if (!stored) {
        failure = uikit::tr2(kDeletePayModeFailed);
    } else {
        QStringList ids;
        // Every voucher found under the pay mode's reference is handed over for deletion, not just
        // the first; the opening voucher is found this way because its reference number is the pay
        // mode's id.
        for (const books::VoucherTransaction& t : stored.value()) ids << t.id;
        failure = repository_.deletePayMode(payMode.id, ids).failureOrNone();
    }
    // Built on the current state, not on the copy from before the delete, because the list stream
    // may have delivered in between.
    emitState(uikit::settledState(state(), failure, PayModeListStatus::success, PayModeListStatus::failure,
                                  payMode.name + uikit::tr2(kPayModeDeletedSuffix)));
}

// ---- Details -----------------------------------------------------------------------------

const std::vector<OptionKey>& payModeLedgerKinds() {
    // These are the kinds ledgerEntryMatchesKind can tell apart. A kind added here without a rule
    // there would match every row.
    static const std::vector<OptionKey> kinds{
        OptionKey::all,         OptionKey::purchase,     OptionKey::sales,           OptionKey::purchaseReturn,
        OptionKey::salesReturn, OptionKey::partyPayment, OptionKey::paymentReceived, OptionKey::fundTransfer,
        OptionKey::expense,     OptionKey::otherIncome};
    return kinds;
}

namespace {
// The ledger label of each voucher kind; a fund transfer's row carries none of them.
const std::vector<std::pair<OptionKey, QString>>& voucherLabels() {
    // The texts are compared with the ledger rows as they stand, so they must stay equal to what
    // the rows carry and must not be translated.
    static const std::vector<std::pair<OptionKey, QString>> labels{
        {OptionKey::sales, QStringLiteral("Sales")},
        {OptionKey::salesReturn, QStringLiteral("Sales Return")},
        {OptionKey::purchase, QStringLiteral("Purchase")},
        {OptionKey::purchaseReturn, QStringLiteral("Purchase Return")},
        {OptionKey::partyPayment, QStringLiteral("Party Payment")},
        {OptionKey::paymentReceived, QStringLiteral("Party Due Receive")}};
    return labels;
}
}  // namespace

bool ledgerEntryMatchesKind(const PayModeLedgerEntry& entry, OptionKey kind) {
    const QString& label = entry.transaction;
    // Expense and other income are recognised by a part of the label, so "Office Expense" counts
    // as an expense.
    const bool expense = label.contains(QStringLiteral("Expense"));
    const bool income = label.contains(QStringLiteral("Other Income"));
    if (kind == OptionKey::expense) return expense;
    if (kind == OptionKey::otherIncome) return income;
    bool voucher = false;
    for (const auto& [key, text] : voucherLabels()) {
        // Voucher labels are compared whole, because "Sales Return" contains "Sales" and would
        // otherwise show up under both kinds.
        if (key == kind) return label == text;
        voucher = voucher || label == text;
    }
    // A fund transfer is found by exclusion: the loop has compared all voucher labels by now, and
    // a row that matches none of them and is neither expense nor other income is taken as a
    // transfer. A new voucher label therefore has to be added to voucherLabels, or its rows would
    // be listed here.
    if (kind == OptionKey::fundTransfer) return !voucher && !expense && !income;
    return true;
}

std::vector<PayModeLedgerEntry> filterPayModeLedger(const std::vector<PayModeLedgerEntry>& entries, OptionKey kind,
                                                    const QString& searchText) {
    std::vector<PayModeLedgerEntry> out;
    // With no filter the result is empty on purpose: it means that nothing was filtered, not that
    // there are no rows. The full list stays in the state's entries, and isKindFiltered and
    // isSearching tell the two cases apart.
    if (kind == OptionKey::all && searchText.isEmpty()) return out;
    const QString needle = lower(searchText);
    for (const PayModeLedgerEntry& e : entries) {
        // While a search text is set, a row without a party name is left out. The kind is tested
        // afterwards, so a row has to pass both.
        if (!searchText.isEmpty() && (e.partyName.isEmpty() || !lower(e.partyName).contains(needle))) continue;
        if (!ledgerEntryMatchesKind(e, kind)) continue;
        out.push_back(e);
    }
    return out;
}

PayModeDetailsCubit::PayModeDetailsCubit(const PayModeRepository& repository, PayMode payMode, QObject* parent)
    : core::Cubit<PayModeDetailsState>(PayModeDetailsState{}, parent),
      repository_(repository),
      payMode_(std::move(payMode)) {
    // A failed read (logged by the repository) leaves the summary at 0.
    if (const auto balance = repository_.payModeBalance(payMode_.id)) {
        emitState(uikit::withMember(state(), &PayModeDetailsState::balance, balance.value()));
    }
    // The page opens on the state's default range, with no kind filter and no search.
    loadPayModeLedger(state().range, OptionKey::all, QString());
}

void PayModeDetailsCubit::loadPayModeLedger(const uikit::DateRange& range, OptionKey kindFilter,
                                            const QString& searchText) {
    PayModeDetailsState s = state();
    s.range = range;
    // The range and the search flag change at once, whereas the kind filter and search text in the
    // state change only when the stream answers, together with the rows they apply to.
    s.status = PayModeDetailsStatus::loading;
    s.isSearching = !searchText.isEmpty();
    emitState(s);
    // The old stream is ended before the new one opens, so rows of the previous range cannot
    // arrive later and replace those of the new one.
    ledger_.cancel();
    // The kind and the search text are captured by value because the listeners outlive this call.
    // Each later delivery is filtered with the same pair, until another call replaces the stream.
    ledger_ = repository_.watchPayModeLedger(
        payMode_.id, range.from.toMSecsSinceEpoch(), range.to.toMSecsSinceEpoch(),
        [this, kindFilter, searchText](const std::vector<PayModeLedgerEntry>& entries) {
            PayModeDetailsState next = state();
            next.status = PayModeDetailsStatus::initial;
            next.entries = entries;
            next.kindFilter = kindFilter;
            next.isKindFiltered = kindFilter != OptionKey::all;
            next.searchText = searchText;
            next.filteredEntries = filterPayModeLedger(entries, kindFilter, searchText);
            next.message.clear();
            emitState(next);
        },
        [this, kindFilter, searchText](const QString& error) {
            // Shown as a failure instead of leaving the page on its progress indicator.
            log().severe(QStringLiteral("[Exception] watchPayModeLedger: ") + error);
            PayModeDetailsState next = state();
            next.status = PayModeDetailsStatus::failure;
            next.kindFilter = kindFilter;
            next.isKindFiltered = kindFilter != OptionKey::all;
            next.searchText = searchText;
            // Both lists are emptied so that rows from an earlier range do not stand beside the
            // error.
            next.entries.clear();
            next.filteredEntries.clear();
            next.message = error;
            emitState(next);
        });
}

}  // namespace settings
