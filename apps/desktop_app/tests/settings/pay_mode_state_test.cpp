/*
 * Checks the pay mode logic without any page: the field validators, the building of a PayMode from
 * form input, the ledger filter, and the list, entry and details cubits. The plain functions are
 * run through tables of cases, while the cubits work on a seeded Ledger and are judged by their
 * state and by SQL on the tables. List and details cubits load after construction, so their tests
 * wait for a state change, whereas the entry cubit has its result ready when the call returns.
 * Several tests break the database on purpose to show that a failed read ends in a failure state.
 */
#include "pay_mode_fixture.h"

#include "settings/state/pay_mode_cubits.h"
#include "testing/event_loop.h"
#include "uikit/l10n.h"

#include <gtest/gtest.h>

namespace {

using namespace settings;
using pay_mode_test::Ledger;
using uikit::OptionKey;

// The first value is the user written into the stamp's author fields, and the second becomes the
// pay mode's businessId.
const PayModeAuthor kAuthor{"u-1", "b-1"};

// Fills in the bank details but leaves the opening amount empty and its date unset. Tests also use
// it for wallets and cash, to see which of the typed fields are dropped for those kinds.
PayModeFormInput bankInput(const QString& name) {
    return PayModeFormInput{name, "CBL", "Karim", "0123456789", "01712345678", "Motijheel", "", std::nullopt};
}

// Validators return nullopt for good input and otherwise a message in the language current at the
// time of the call. That is why the test switches languages around a single case and goes back to
// English before the next table.
TEST(PayModeEntryValidation, FieldMessages) {
    uikit::setCurrentLanguage(uikit::Language::english);
    const QStringList names{"Cash", "City Bank"};
    struct NameCase {
        const char* text;
        PayModeKind kind;
        // The name the pay mode had before editing. It is in the list of taken names itself, so
        // without this exception saving an unchanged name would be refused.
        std::optional<QString> edited;
        std::optional<QString> message;
    };
    for (const NameCase& c : std::vector<NameCase>{
             {"  ", PayModeKind::cash, std::nullopt, "Name is required!"},
             {"cASH", PayModeKind::cash, std::nullopt, "Pay Mode Name already existed!"},
             {"city bank", PayModeKind::bank, std::nullopt, std::nullopt},  // only cash names must be new
             {"cash", PayModeKind::cash, QString("Cash"), std::nullopt},    // its own former name
             {"Drawer", PayModeKind::cash, std::nullopt, std::nullopt}}) {
        // Blank text counts as missing, so two spaces give the "required" message. Names are
        // compared without regard to case, which makes "cASH" a duplicate of "Cash".
        EXPECT_EQ(payModeNameValidator(c.text, c.kind, names, c.edited), c.message) << c.text;
    }
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(payModeNameValidator("", PayModeKind::cash, {}, std::nullopt), QString("নাম দিতে হবে"));
    uikit::setCurrentLanguage(uikit::Language::english);

    struct TextCase {
        const char* text;
        std::optional<QString> message;
    };
    // Two messages are told apart: text that is empty or has no digits is no phone number, while
    // digits that do not form a mobile number are "not Valid".
    for (const TextCase& c : std::vector<TextCase>{{"01712345678", std::nullopt},
                                                   {"+8801912345678", std::nullopt},
                                                   {"0171234", "Mobile Number is not Valid!"},
                                                   {"029553344", "Mobile Number is not Valid!"},  // a Dhaka land line
                                                   {"", "Invalid Phone Number"},
                                                   {"hello", "Invalid Phone Number"}}) {
        EXPECT_EQ(payModeMobileValidator(c.text), c.message) << c.text;
    }
    // A bank's mobile number is not marked required: left empty it lets the bank be saved; a
    // wallet's number is its account and must be given.
    EXPECT_EQ(payModePhoneValidator("", PayModeKind::bank), std::nullopt);
    // Spaces count as empty, so a bank passes with them. Once something is typed, the bank's
    // number is checked as strictly as a wallet's.
    EXPECT_EQ(payModePhoneValidator("  ", PayModeKind::bank), std::nullopt);
    EXPECT_EQ(payModePhoneValidator("0171234", PayModeKind::bank), QString("Mobile Number is not Valid!"));
    EXPECT_EQ(payModePhoneValidator("", PayModeKind::mobileBanking), QString("Invalid Phone Number"));
    EXPECT_EQ(payModePhoneValidator("01712345678", PayModeKind::mobileBanking), std::nullopt);
    // Both the form's day/month/year text and a stored ISO date-time are accepted. In "16/12/2026"
    // the 16 can only be a day, which fixes the order.
    for (const TextCase& c : std::vector<TextCase>{{"16/12/2026", std::nullopt},
                                                   {"2026-12-16T10:00:00", std::nullopt},
                                                   {"", "Invalid Date format"},
                                                   {"12-16-2026", "Invalid Date format"}}) {
        EXPECT_EQ(payModeDateValidator(c.text), c.message) << c.text;
    }
    EXPECT_EQ(payModeRequiredValidator(" ", kBankShortNameRequired), QString("Bank Shot Name is required!"));
    EXPECT_EQ(payModeRequiredValidator("x", kAccountNumberRequired), std::nullopt);
}

// Covers both directions between a stored pay mode and the form: working out the kind from a
// record, and deciding which typed fields a kind keeps.
TEST(PayModeEntryForm, KindOfAStoredPayModeAndFieldsKeptPerKind) {
    struct Case {
        std::optional<QString> key, accountNo, phone;
        PayModeKind kind;
    };
    // A stored key decides alone: "cash" stays cash even with an account number. Without a key, a
    // non-empty account number means bank, otherwise a phone means mobile banking, and with
    // neither it is cash. An empty account number counts as none, as the second case shows.
    for (const Case& c : std::vector<Case>{{std::nullopt, "1", "017", PayModeKind::bank},
                                           {std::nullopt, "", "017", PayModeKind::mobileBanking},
                                           {std::nullopt, std::nullopt, std::nullopt, PayModeKind::cash},
                                           {QString("cash"), "1", std::nullopt, PayModeKind::cash},
                                           {QString("mobile_banking"), "1", "017", PayModeKind::mobileBanking}}) {
        const PayMode p{.contentKey = c.key, .bankAccountNo = c.accountNo, .bankPhone = c.phone};
        EXPECT_EQ(payModeKindOf(p), c.kind);
    }
    // Switched from bank to cash after typing: the hidden bank fields are not saved.
    const PayMode cash = buildPayModeFromForm(bankInput("Drawer"), std::nullopt, PayModeKind::cash, false, kAuthor, 77);
    EXPECT_EQ(cash.contentKey, kPayModeCash);
    // The dropped fields must hold an empty text. An unset optional would not compare equal to
    // QString(), so these checks fail if the builder leaves them at nullopt.
    EXPECT_EQ(cash.bankAccountNo, QString());
    EXPECT_EQ(cash.bankPhone, QString());
    EXPECT_EQ(payModeKindOf(cash), PayModeKind::cash);
    const PayMode wallet =
        buildPayModeFromForm(bankInput("Bkash"), std::nullopt, PayModeKind::mobileBanking, false, kAuthor, 77);
    EXPECT_EQ(wallet.contentKey, kPayModeMobileBanking);
    // A wallet keeps the phone, which is its account, and drops the bank account number typed in
    // the same form.
    EXPECT_EQ(wallet.bankPhone, QString("01712345678"));
    EXPECT_EQ(wallet.bankAccountNo, QString());
    // The last argument is the current time. A new pay mode takes it for both stamps.
    EXPECT_EQ(wallet.stamp.createdAt, 77);
    EXPECT_EQ(wallet.stamp.updatedAt, 77);
    EXPECT_EQ(wallet.businessId, QString("b-1"));

    PayModeFormInput amount = bankInput("City");
    // The grouping comma has to be removed before the text is read as a number: "1,250.50" becomes
    // 1250.5.
    amount.openingBalanceText = "1,250.50";
    EXPECT_EQ(buildPayModeFromForm(amount, std::nullopt, PayModeKind::bank, true, kAuthor, 1).openingBalance, 1250.5);
    EXPECT_EQ(buildPayModeFromForm(amount, std::nullopt, PayModeKind::bank, false, kAuthor, 1).openingBalance, 0.0)
        << "the switch off saves 0 whatever the field holds";
    // Stands for a record made by another user, with a creation time and an opening date of its
    // own.
    const PayMode stored{
        .id = "x", .stamp = {.createdBy = "u-0", .createdAt = 5}, .name = "Old", .openingBalanceDate = 99};
    // An edit keeps who created the record and sets only the updating user to the author given
    // here. The form's date is unset, so the stored 99 remains.
    const PayMode edited = buildPayModeFromForm(amount, stored, PayModeKind::bank, true, kAuthor, 10);
    EXPECT_EQ(edited.openingBalanceDate, 99) << "no date given keeps the stored one";
    EXPECT_EQ(edited.stamp.createdBy, QString("u-0"));
    EXPECT_EQ(edited.stamp.updatedBy, QString("u-1"));
}

// Uses one cubit for a refused and then an accepted add, so a failure must not block the next
// attempt.
TEST(PayModeEntryCubit, AddChecksCashNamesAndWritesTheOpeningTransaction) {
    Ledger db;
    // Seeds the transaction type under which the opening balance is booked. The edit test refers
    // to the same type by the id "tt-bank_opening".
    db.types({"bank_opening"});
    db.payMode("pm-cash", "Cash", "cash", true);
    PayModeEntryCubit cubit(db.repository, db.transactions, kAuthor, std::nullopt);
    EXPECT_EQ(cubit.state().kind, PayModeKind::cash);

    // The cubit checks the name against the database itself, ignoring case, and does not rely on
    // the page's validator. The message repeats the name as typed, not as stored.
    cubit.addPayMode(PayModeFormInput{"CASH", "", "", "", "", "", "", std::nullopt});
    EXPECT_EQ(cubit.state().status, PayModeEntryStatus::failure);
    EXPECT_EQ(cubit.state().message, QString("CASH already exists!"));

    cubit.setPayModeKind(PayModeKind::bank);
    cubit.setHasOpeningBalance(true);
    PayModeFormInput input = bankInput("Cash");  // a bank may repeat a name
    input.openingBalanceText = "1250.5";
    input.openingBalanceDate = 1'700'000'000'000;
    cubit.addPayMode(input);
    ASSERT_EQ(cubit.state().status, PayModeEntryStatus::success) << cubit.state().message.toStdString();
    EXPECT_EQ(cubit.state().message, QString("Pay Mode add successfully"));
    // The join requires the transaction to point at the pay mode twice, as its reference and as
    // its payment mode. If no such transaction was written there is no row at all, and the
    // assertion below reports it.
    const auto row = db.client->getFirstOrNull(
        "SELECT pm.id, pm.opening_balance, pm.op_balance_date, t.total_amount, t.transaction_date, pm.created_at "
        "FROM mst_tbl_payment_mode pm JOIN \"transaction\" t ON t.reference_no = pm.id AND t.payment_mode_id = pm.id "
        "WHERE pm.content_key = 'bank'");
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->at(1).toDouble(), 1250.5);
    EXPECT_EQ(row->at(2).toLongLong(), 1'700'000'000'000);
    EXPECT_DOUBLE_EQ(row->at(3).toDouble(), 1250.5);
    EXPECT_EQ(row->at(4).toLongLong(), 1'700'000'000'000) << "dated at the opening balance's own date";
}

// The three blocks share one database and build on each other: the last one updates the
// transaction inserted by the second, so their order matters.
TEST(PayModeEntryCubit, EditInsertsUpdatesOrDeletesTheOpeningTransaction) {
    Ledger db;
    db.types({"bank_opening"});
    db.payMode("pm-1", "City", "bank", false, 300.0, "0123");
    // The opening transaction is tied to its pay mode by reference_no, here "pm-1". The counts
    // below look for it by that column.
    db.transaction("t-open", "tt-bank_opening", "pm-1", 0, "pm-1", 300);
    db.payMode("pm-2", "Bkash", "mobile_banking", false);
    // Reads the table again on each call, so a block sees what the block before it saved. The
    // positions are fixed, with pm-2 first and pm-1 second; the assertion below stops the test if
    // that order changes.
    auto stored = [&](const QString& id) { return db.repository.readPayModes().value()[id == "pm-1" ? 1 : 0]; };
    ASSERT_EQ(stored("pm-1").id, "pm-1");

    {  // 300 -> switch off: deleted
        PayModeEntryCubit cubit(db.repository, db.transactions, kAuthor, stored("pm-1"));
        EXPECT_EQ(cubit.state().kind, PayModeKind::bank);
        EXPECT_TRUE(cubit.state().hasOpeningBalance);
        // The constructor took over the switch from the stored 300. Turning it off must remove the
        // transaction, or the ledger would still count an opening amount that the pay mode no
        // longer has.
        cubit.setHasOpeningBalance(false);
        cubit.editPayMode(stored("pm-1"), bankInput("City"));
        EXPECT_EQ(cubit.state().message, QString("Update successfully"));
        EXPECT_EQ(db.count("SELECT COUNT(*) FROM \"transaction\" WHERE reference_no = 'pm-1'"), 0);
    }
    {  // none -> 100: inserted
        PayModeEntryCubit cubit(db.repository, db.transactions, kAuthor, stored("pm-2"));
        EXPECT_EQ(cubit.state().kind, PayModeKind::mobileBanking);
        cubit.setHasOpeningBalance(true);
        PayModeFormInput input = bankInput("Bkash");
        input.openingBalanceText = "100";
        cubit.editPayMode(stored("pm-2"), input);
        EXPECT_EQ(cubit.state().status, PayModeEntryStatus::success);
        EXPECT_EQ(db.count("SELECT COUNT(*) FROM \"transaction\" WHERE reference_no = 'pm-2' AND total_amount = 100"),
                  1);
    }
    {  // 100 -> 40: the same row updated
        // The switch is not touched here: the cubit has to turn it on from the stored 100. A count
        // of 1 followed by the match on 40 shows that the row was changed and no second one added.
        PayModeEntryCubit cubit(db.repository, db.transactions, kAuthor, stored("pm-2"));
        PayModeFormInput input = bankInput("Bkash");
        input.openingBalanceText = "40";
        cubit.editPayMode(stored("pm-2"), input);
        EXPECT_EQ(db.count("SELECT COUNT(*) FROM \"transaction\" WHERE reference_no = 'pm-2'"), 1);
        EXPECT_EQ(db.count("SELECT COUNT(*) FROM \"transaction\" WHERE reference_no = 'pm-2' AND total_amount = 40"),
                  1);
    }
}

TEST(PayModeListCubit, SearchesByNameAndRefusesDeletingAUsedPayMode) {
    Ledger db;
    db.payMode("pm-1", "City Bank", "bank", false);
    db.payMode("pm-2", "Cash", "cash", true);
    db.payMode("pm-3", "bKash", "mobile_banking", false);
    db.sale("s1", "pm-1", 1, 10, 10.0);
    PayModeListCubit cubit(db.repository, db.transactions);
    EXPECT_EQ(cubit.state().status, PayModeListStatus::initial);
    // The status is initial both before and after loading, so it cannot tell when the rows have
    // arrived. The number of pay modes can.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().payModes.size() == 3; }));

    // Ignoring case, "ka" occurs in "bKash" but not in "Cash" or "City Bank". The search narrows
    // shown() only, so an empty search brings all three back.
    cubit.searchPayModes("KA");
    QStringList found;
    for (const PayMode& p : cubit.state().shown()) found << p.id;
    EXPECT_EQ(found, QStringList({"pm-3"}));
    cubit.searchPayModes("");
    EXPECT_EQ(cubit.state().shown().size(), 3u);

    const PayMode used = [&] {
        for (const PayMode& p : cubit.state().payModes)
            if (p.id == "pm-1") return p;
        return PayMode{};
    }();
    // pm-1 is used by the sale s1. Deleting it would leave that sale pointing at nothing, so the
    // cubit refuses, gives the reason as its message and keeps the row.
    cubit.removePayMode(used);
    EXPECT_EQ(cubit.state().status, PayModeListStatus::failure);
    EXPECT_EQ(cubit.state().message, uikit::tr2(kPayModeInUse));
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM mst_tbl_payment_mode WHERE id = 'pm-1'"), 1);
}

// A user must be able to tell a broken read from having no pay modes, so the state has to turn to
// failure and carry a message.
TEST(PayModeListCubit, FailedReadIsAFailureNotAnEmptyList) {
    Ledger db;
    db.payMode("pm-1", "City Bank", "bank", false);
    db.sql("DROP TABLE contra");  // the balance query cannot run
    PayModeListCubit cubit(db.repository, db.transactions);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().status != PayModeListStatus::initial; }));
    EXPECT_EQ(cubit.state().status, PayModeListStatus::failure);
    EXPECT_FALSE(cubit.state().message.isEmpty());
}

// The migration's SQL is cut off, so it cannot run. Creating the client does not report this; the
// error surfaces at first use, and the cubit has to turn it into a state instead of letting it
// escape from its constructor.
TEST(PayModeListCubit, DatabaseThatCannotOpenIsAFailure) {
    settings_test::SettingsDatabase base;
    database::engine::DatabaseClient broken(base.db, database::engine::OrmMigration{1, {"CREATE TABLE broken ("}});
    PayModeRepository repository(broken);
    books::TransactionRepository transactions(broken);
    // Declared outside the macro so that the cubit lives on for the status check. It comes after
    // the repositories and is therefore destroyed before them.
    std::unique_ptr<PayModeListCubit> cubit;
    ASSERT_NO_THROW(cubit = std::make_unique<PayModeListCubit>(repository, transactions));
    EXPECT_EQ(cubit->state().status, PayModeListStatus::failure);
}

// Runs the filter on plain entries without a database. The ids are joined in list order, so the
// expected strings also check that filtering keeps the order of the rows.
TEST(PayModeLedgerFilter, KindAndPartySearch) {
    auto e = [](const char* id, const char* label, const char* party, bool opening = false) {
        return PayModeLedgerEntry{.id = id, .partyName = party, .transaction = label, .isOpening = opening};
    };
    // The labels include near misses: "Sales Return" must not pass as "Sales", and expense labels
    // carry a name in brackets. One label starts with a space, and the filter has to recognize it
    // all the same.
    const std::vector<PayModeLedgerEntry> rows{
        e("o", "Opening Balance", "", true), e("s", "Sales", "Rahim"),     e("sr", "Sales Return", "Karim"),
        e("p", "Purchase", "Rahim & Sons"),  e("x", "Expense (Rent)", ""), e("i", "Other Income (Fee)", ""),
        e("c", " From Cash To Bank", ""),    e("ci", "Cash In", ""),       e("r", "Party Due Receive", "Karim")};
    auto ids = [](const std::vector<PayModeLedgerEntry>& list) {
        QStringList out;
        for (const auto& x : list) out << x.id;
        return out.join(',');
    };
    struct Case {
        OptionKey kind;
        const char* search;
        const char* ids;
    };
    // Kind and search must both match: "karim" under sales finds nothing, because Karim's rows are
    // a return and a receipt. The search looks at the party only, so "a" finds no fund transfer
    // although "From Cash To Bank" contains that letter. Fund transfers include the opening row
    // and "Cash In".
    for (const Case& c : std::vector<Case>{{OptionKey::all, "", ""},
                                           {OptionKey::fundTransfer, "", "o,c,ci"},
                                           {OptionKey::expense, "", "x"},
                                           {OptionKey::sales, "", "s"},
                                           {OptionKey::paymentReceived, "", "r"},
                                           {OptionKey::all, "RAHIM", "s,p"},
                                           {OptionKey::sales, "karim", ""},
                                           {OptionKey::fundTransfer, "a", ""}}) {
        EXPECT_EQ(ids(filterPayModeLedger(rows, c.kind, c.search)).toStdString(), c.ids)
            << optionKeyName(c.kind).toStdString() << " / " << c.search;
    }
}

// Follows one cubit through three loads: the default period, a filtered one, and a past period
// with the same filters.
TEST(PayModeDetailsCubit, LoadsBalanceAndLedgerAndKeepsFiltersAcrossPeriods) {
    Ledger db;
    db.payMode("pm-1", "Cash", "cash", true, 50.0);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    db.sale("s1", "pm-1", now, 100, 100.0);
    PayModeDetailsCubit cubit(db.repository, db.repository.readPayModes().value().front());
    // The balance of 50 + 100 is available right after construction, while the ledger rows are
    // still loading.
    EXPECT_DOUBLE_EQ(cubit.state().balance, 150.0);
    EXPECT_EQ(cubit.state().status, PayModeDetailsStatus::loading);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().status == PayModeDetailsStatus::initial; }));
    EXPECT_EQ(cubit.state().entries.size(), 2u) << "opening row and today's sale";

    cubit.loadPayModeLedger(cubit.state().range, OptionKey::sales, "rah");
    // This wait depends on the load call setting the status to loading before it returns.
    // Otherwise the old initial status would end the wait at once.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().status == PayModeDetailsStatus::initial; }));
    EXPECT_TRUE(cubit.state().isSearching);
    EXPECT_TRUE(cubit.state().isKindFiltered);
    // The kind filter removes the opening row, which leaves the sale. entries keeps the whole
    // period, and shown() applies the filters to it.
    ASSERT_EQ(cubit.state().shown().size(), 1u);
    EXPECT_EQ(cubit.state().shown()[0].id, "s1");

    // The period ends a day ago, so it leaves out the sale made just now. Only the opening row is
    // read, and the sales filter then hides that too.
    const uikit::DateRange lastYear{QDateTime::currentDateTime().addYears(-1),
                                    QDateTime::currentDateTime().addDays(-1)};
    cubit.loadPayModeLedger(lastYear, cubit.state().kindFilter, cubit.state().searchText);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().status == PayModeDetailsStatus::initial; }));
    EXPECT_EQ(cubit.state().kindFilter, OptionKey::sales);
    EXPECT_EQ(cubit.state().searchText, "rah");
    EXPECT_TRUE(cubit.state().shown().empty());
    EXPECT_EQ(cubit.state().entries.size(), 1u);
}

TEST(PayModeDetailsCubit, FailedLedgerReadEndsInFailureNotAnEndlessSpinner) {
    Ledger db;
    db.payMode("pm-1", "Cash", "cash", true);
    // Must be read before the table is dropped, since reading pay modes works out balances and
    // needs that table as well.
    const PayMode payMode = db.repository.readPayModes().value().front();
    db.sql("DROP TABLE contra");
    PayModeDetailsCubit cubit(db.repository, payMode);
    // Waits for the status to leave loading instead of waiting for failure, so a wrong end state
    // shows up in the comparison below and not as a timeout.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().status != PayModeDetailsStatus::loading; }));
    EXPECT_EQ(cubit.state().status, PayModeDetailsStatus::failure);
    EXPECT_FALSE(cubit.state().message.isEmpty());
}

}  // namespace
