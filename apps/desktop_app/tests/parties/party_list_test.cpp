/*
 * Checks the state behind the party list without any page: searches, filters, totals, deletes and
 * failures of the cubit over a temporary database. A test opens a cubit, waits for the first count
 * of 5, then changes the search or the data and waits for the state to follow. Reads run on the
 * database's workers and their answers arrive through the event loop, so nothing may be checked
 * straight after a call except what the call sets itself. The state's generation rises when a new
 * search's list is answered, which tells a fresh answer from the one still shown. Some tests hold
 * the workers busy to fix the order in which answers can arrive.
 */
#include "parties/state/party_list_cubit.h"

#include "testing/app_database.h"
#include "testing/busy_workers.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/shop_database_test.h"

#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace parties;
using testing_support::waitUntil;

namespace party_list_test {
namespace {

// Compared exactly, without a tolerance, which holds because the seeded amounts are whole numbers.
struct PartyListTotals {
    double receivable = 0;
    double payable = 0;
    bool operator==(const PartyListTotals&) const = default;
};

class PartyListTest : public testing_support::ShopDatabaseTest {
protected:
    void SetUp() override {
        // Parties need their type row to be listed at all, so it is stored first.
        testing_support::downloadPartyTypes(database, {"customer"});
        // Receivable 500, payable 200, zero, receivable 50 (opening balance), and the general party.
        add("p-karim", "Karim Uddin", "01712345678", 500, 0);
        add("p-rahim", "rahim traders", "01812345678", 0, 200);
        // Equal due and advance net to 0, so this party adds nothing to either total: receivable
        // is 500 + 50 = 550, not 650.
        add("p-zero", "Zero Balance", "01912345678", 100, 100);
        add("p-open", "Opening Due", "01512345678", 50, 0, 50);
        add("p-general", "General", "N/A", 0, 0);
        // Belongs to another business. If it leaked in, the count would be 6, receivable 1450, and
        // a search for "karim" would find two parties.
        add("p-elsewhere", "Karim Elsewhere", "01612345678", 900, 0, 0, "biz-2");
    }
    // A repeated id would change the stored party. The business goes to both the party and its
    // balance row, so the two always agree.
    void add(const QString& id, const QString& name, const QString& phone, double due, double advance,
             double opening = 0, const QString& business = kBusiness) {
        testing_support::downloadOwnRow(database, "parties", id, business, kUser,
                                        {{"name", name},
                                         {"company_name", ""},
                                         {"phone", phone},
                                         {"address", ""},
                                         {"opening_balance", opening},
                                         {"party_type_id", "pt-customer"}});
        downloadBalance(id, due, advance, business);
    }
    // Returns once the first list has been counted, so tests can read rows at once. It uses EXPECT
    // because ASSERT can't be used in a function that returns a value.
    std::unique_ptr<PartyListCubit> open() {
        auto cubit = std::make_unique<PartyListCubit>(parties, transactions, kBusiness);
        EXPECT_TRUE(waitUntil([&] { return cubit->state().summary.count == 5; }));
        return cubit;
    }
    // Another search or filter, until the new list has answered (its count is read beside the window).
    static void search(PartyListCubit& cubit, uikit::OptionKey filter, const QString& text) {
        // Noted before the call, so that the wait ends on this search's answer and not an earlier
        // one. A failed search leaves the generation as it was, so this helper suits only searches
        // that succeed.
        const quint64 generation = cubit.state().generation;
        cubit.applyPartyFilter(filter, text);
        EXPECT_TRUE(waitUntil([&] { return cubit.state().generation > generation; })) << text.toStdString();
    }
    // The parties the list shows, read as the table reads them.
    static QList<Party> shown(const PartyListCubit& cubit) {
        // A limit of 1000 is far above the seeded parties, so one read returns the whole list and
        // its size can be held against the state's count.
        const std::vector<Party> rows = cubit.readRows(0, 1000);
        EXPECT_EQ(int(rows.size()), cubit.state().summary.count) << "the count is the listed rows'";
        return QList<Party>(rows.begin(), rows.end());
    }
    static QStringList ids(const QList<Party>& list) {
        QStringList out;
        for (const Party& p : list) out << p.id;
        return out;
    }
    // Taken from the state, not summed from the rows, since the totals cover the whole list
    // whatever the search shows.
    static PartyListTotals totalsOf(const PartyListCubit& cubit) {
        return {cubit.state().summary.receivable, cubit.state().summary.payable};
    }

    // Tests keep their cubits as locals, which are gone before these repositories are destroyed.
    PartyRepository parties{*database.client};
    books::TransactionRepository transactions{*database.client};
};

TEST_F(PartyListTest, FiltersAndSearchPickTheirPartiesWhileTheTotalsStayTheSame) {
    auto cubit = open();
    EXPECT_EQ(cubit->state().status, PartyListStatus::success);
    // Kept from the unfiltered list and compared after each case, even when "nobody" leaves no
    // rows at all.
    const PartyListTotals totals = totalsOf(*cubit);
    EXPECT_EQ(totals, (PartyListTotals{550, 200}));

    struct Case {
        uikit::OptionKey filter;
        const char* search;
        QStringList expected;
    };
    const Case cases[] = {
        {uikit::OptionKey::due, "", {"p-karim", "p-open"}},
        {uikit::OptionKey::advance, "", {"p-rahim"}},
        {uikit::OptionKey::all, "RAHIM", {"p-rahim"}},          // case-insensitive name
        {uikit::OptionKey::all, "0191", {"p-zero"}},            // falls back to the phone
        {uikit::OptionKey::due, "karim", {"p-karim"}},          // both tests
        {uikit::OptionKey::advance, "karim", {}},
        {uikit::OptionKey::all, "nobody", {}},
    };
    // The cases share one cubit, so each one also replaces the filter and text of the case before
    // it.
    for (const Case& c : cases) {
        search(*cubit, c.filter, QString::fromUtf8(c.search));
        const QStringList got = ids(shown(*cubit));
        EXPECT_EQ(got, c.expected) << c.search << " " << int(c.filter);
        EXPECT_EQ(totalsOf(*cubit), totals);
    }
    // The zero-balance party is listed only under all.
    search(*cubit, uikit::OptionKey::all, QString());
    // An empty text under the "all" filter counts as neither searching nor filtering.
    EXPECT_FALSE(cubit->state().isSearching);
    EXPECT_FALSE(cubit->state().isFiltering);
    EXPECT_TRUE(cubit->state().searchText.isEmpty());
    // Names sort by their bytes, where small letters follow capitals, so "rahim traders" comes
    // after "Zero Balance".
    EXPECT_EQ(ids(shown(*cubit)), (QStringList{"p-general", "p-karim", "p-open", "p-zero", "p-rahim"}));
    // Stays empty until the callback runs, which tells "not answered yet" from an answer with no
    // parties.
    std::optional<QList<Party>> due;
    cubit->readDueParties([&](const QList<Party>& read) { due = read; });
    ASSERT_TRUE(waitUntil([&] { return due.has_value(); }));
    // The list is showing all five parties here, yet only the two that owe are read.
    EXPECT_EQ(ids(*due), (QStringList{"p-karim", "p-open"}));
}

TEST_F(PartyListTest, AnActiveFilterFollowsTheDatabase) {
    auto cubit = open();
    search(*cubit, uikit::OptionKey::due, QString());
    ASSERT_EQ(ids(shown(*cubit)), (QStringList{"p-karim", "p-open"}));
    // 500 - 500 is 0, which is no longer a due, so Karim must leave the filtered list without a
    // new call to the cubit.
    downloadBalance("p-karim", 500, 500);  // paid off
    ASSERT_TRUE(waitUntil([&] { return cubit->state().summary.count == 1; }));
    EXPECT_EQ(ids(shown(*cubit)), QStringList{"p-open"});
    // The update re-reads the list under the chosen filter; falling back to "all" would give five
    // rows.
    EXPECT_EQ(cubit->state().filter, uikit::OptionKey::due);
}

TEST(ShownPartyName, OnlyTheServersGeneralCustomerAndSupplierReadInTheLanguage) {
    const struct {
        const char* name;
        const char* phone;
        const char* bn;
    } cases[] = {
        {"General Customer", "N/A", "সাধারণ গ্রাহক"},
        {"General Customer", "01711000001", "General Customer"},  // a party the business named so
        {"General Supplier", "N/A", "সাধারণ সরবরাহকারী"},
        {"General Supplier", "01711000003", "General Supplier"},
        {"Walk-in", "N/A", "Walk-in"},
        {"Karim", "01711000002", "Karim"},
    };
    for (const auto& c : cases) {
        // Each case runs in both languages and ends in English, so the process-wide language is
        // back to English for the tests that follow.
        uikit::setCurrentLanguage(uikit::Language::bengali);
        EXPECT_EQ(shownPartyName(c.name, c.phone), QString::fromUtf8(c.bn)) << c.name << " " << c.phone;
        uikit::setCurrentLanguage(uikit::Language::english);
        // In English the given name comes back unchanged, the general parties included.
        EXPECT_EQ(shownPartyName(c.name, c.phone), QString::fromUtf8(c.name)) << c.name << " " << c.phone;
    }
}

TEST_F(PartyListTest, TheGeneralPartyHasNoActions) {
    auto cubit = open();
    const QList<Party> all = shown(*cubit);
    int general = 0;
    // Counts over the whole list, so a second party taken for the general one would fail the test.
    for (const Party& p : all) general += isGeneralParty(p) ? 1 : 0;
    EXPECT_EQ(general, 1);
    // "General" sorts before "Karim Uddin", which puts them at 0 and 1.
    EXPECT_TRUE(isGeneralParty(all.front()));
    EXPECT_FALSE(isGeneralParty(all.at(1)));
}

TEST_F(PartyListTest, ARefusedDeleteSaysWhyAndKeepsTheList) {
    auto cubit = open();
    // The sale names Karim as its customer, and that alone blocks his delete; row 1 below is his
    // place by name.
    database.download("sales", "sale-1", {{"customer_id", "p-karim"}});
    cubit->deletePartyFromList(shown(*cubit).at(1));
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == PartyListStatus::failure; }));
    EXPECT_EQ(cubit->state().message, "You have transactions with this party, cannot be deleted");
    EXPECT_EQ(shown(*cubit).size(), 5);

    // By name the rows are General, Karim, Opening Due, Zero Balance, rahim traders, so index 3 is
    // the party without sales. The id is checked before anything is deleted.
    const Party zero = shown(*cubit).at(3);
    ASSERT_EQ(zero.id, "p-zero");
    cubit->deletePartyFromList(zero);
    // The status is still failure from the refused delete, so this wait can't end before the
    // second delete has answered.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == PartyListStatus::success; }));
    EXPECT_EQ(cubit->state().message, "Zero Balance Delete Successfully");
    // The message and the count arrive separately, so the drop from 5 to 4 needs its own wait.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().summary.count == 4; }));
    EXPECT_EQ(shown(*cubit).size(), 4);
}

TEST_F(PartyListTest, ASearchIsReadOnTheWorkersAndAnsweredOnTheWindowsThread) {
    auto cubit = open();
    const quint64 generation = cubit->state().generation;
    std::vector<QThread*> changedOn;
    QObject::connect(cubit.get(), &core::CubitBase::stateChanged, cubit.get(),
                     [&] { changedOn.push_back(QThread::currentThread()); });
    {
        // Holds the workers until the block ends, so the search's read can't start and the state
        // in between can be looked at.
        testing_support::BusyWorkers busy(*database.client);
        ASSERT_TRUE(busy.held());
        cubit->applyPartyFilter(uikit::OptionKey::all, QStringLiteral("rahim"));
        // The call is back while its read waits for a worker: the search is shown, the count is
        // still the shown list's, and the window keeps turning.
        EXPECT_EQ(cubit->state().searchText, "rahim");
        EXPECT_TRUE(cubit->state().isSearching);
        EXPECT_EQ(cubit->state().summary.count, 5);
        bool turned = false;
        // A zero timer fires only when the event loop runs, so it shows that the window's thread
        // isn't blocked by the waiting read.
        QTimer::singleShot(0, cubit.get(), [&] { turned = true; });
        ASSERT_TRUE(waitUntil([&] { return turned; }));
        EXPECT_EQ(cubit->state().generation, generation) << "answered without a worker";
        EXPECT_EQ(cubit->state().summary.count, 5);
    }
    // One search raises the generation by exactly one, once the workers are free again.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().generation == generation + 1; }));
    EXPECT_EQ(cubit->state().status, PartyListStatus::success);
    EXPECT_EQ(cubit->state().summary.count, 1);
    EXPECT_EQ(ids(shown(*cubit)), QStringList{"p-rahim"});
    EXPECT_EQ(totalsOf(*cubit), (PartyListTotals{550, 200}));
    ASSERT_FALSE(changedOn.empty());
    for (QThread* thread : changedOn) EXPECT_EQ(thread, QThread::currentThread());
}

TEST_F(PartyListTest, QuickSearchesEndWithTheNewestOnesCountAndRows) {
    auto cubit = open();
    // Every count the list answered after the searches, in order.
    std::vector<int> answered;
    // Choosing a filter changes the state before any answer does. Following the revision skips
    // such changes and records only answered counts.
    quint64 revision = cubit->state().revision;
    QObject::connect(cubit.get(), &core::CubitBase::stateChanged, cubit.get(), [&] {
        if (cubit->state().revision == revision) return;
        revision = cubit->state().revision;
        answered.push_back(cubit->state().summary.count);
    });
    for (const bool olderAnswerMade : {false, true}) {
        SCOPED_TRACE(olderAnswerMade ? "the oldest answer made before the newer searches" : "the older reads waiting");
        // Drops the count of 5 recorded when the round before went back to the whole list.
        answered.clear();
        const quint64 before = cubit->state().generation;
        {
            testing_support::BusyWorkers busy(*database.client);
            ASSERT_TRUE(busy.held());
            cubit->applyPartyFilter(uikit::OptionKey::due, QString());  // 2 parties
            if (olderAnswerMade) {
                // Its read is handed to the workers; they make its answer while the window does
                // not turn, so that it arrives after the newer searches.
                bool turned = false;
                QTimer::singleShot(0, cubit.get(), [&] { turned = true; });
                ASSERT_TRUE(waitUntil([&] { return turned; }));
                busy.release();
                // Blocks this thread without running its event loop, so the finished answer for 2
                // parties stays queued behind the searches made next.
                database.client->waitForWorkers();
            }
            cubit->applyPartyFilter(uikit::OptionKey::advance, QString());     // 1 party
            cubit->applyPartyFilter(uikit::OptionKey::all, QStringLiteral("i"));  // 3 parties
        }
        ASSERT_TRUE(waitUntil([&] { return cubit->state().generation > before; }));
        // Whatever the older searches would still deliver is delivered now.
        database.client->waitForWorkers();
        // Delivers answers still queued, so that a late one would be recorded before the checks
        // rather than after them.
        QCoreApplication::processEvents();
        // Neither the 2 of the due filter nor the 1 of the advance filter may appear, however
        // early its read finished.
        EXPECT_EQ(answered, std::vector<int>{3}) << "an older search's answer was shown";
        // Three searches in a row count as one new list, since the two overtaken ones are dropped.
        EXPECT_EQ(cubit->state().generation, before + 1);
        EXPECT_EQ(cubit->state().filter, uikit::OptionKey::all);
        EXPECT_EQ(cubit->state().searchText, "i");
        // These are the names with an "i": Karim Uddin, Opening Due and rahim traders.
        EXPECT_EQ(ids(shown(*cubit)), (QStringList{"p-karim", "p-open", "p-rahim"}));
        // Back to the whole list for the next case.
        search(*cubit, uikit::OptionKey::all, QString());
        ASSERT_EQ(cubit->state().summary.count, 5);
    }
}

TEST_F(PartyListTest, AFailedSearchEndsInFailureWithTheRepositorysText) {
    auto cubit = open();
    const quint64 generation = cubit->state().generation;
    // Without its balance table the list's query can't run, so the next search is sure to fail.
    database.sql(QStringLiteral("DROP TABLE party_balance_summary"));
    cubit->applyPartyFilter(uikit::OptionKey::due, QString());
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == PartyListStatus::failure; }));
    QString expected;
    // The same query is run directly to obtain its error, so the test doesn't depend on the
    // database's wording.
    try {
        (void)parties.readPartyListSummary(cubit->query()->spec());
    } catch (...) {
        expected = database::describeRepositoryError(std::current_exception());
    }
    // An empty text would mean the direct read didn't throw, and the comparison below would prove
    // nothing.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(cubit->state().message, expected);
    // The state keeps the filter the user asked for, while the rows and the count of 5 remain
    // those of the last list that was answered.
    EXPECT_EQ(cubit->state().filter, uikit::OptionKey::due);
    EXPECT_EQ(cubit->state().generation, generation) << "the shown rows stay those of the shown count";
    EXPECT_EQ(cubit->state().summary.count, 5);
}

}  // namespace
}  // namespace party_list_test
