#include "parties/state/party_list_cubit.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace parties;
using testing_support::waitUntil;

namespace party_list_test {
namespace {

const QString kBusiness = QStringLiteral("biz-1");
const QString kUser = QStringLiteral("user-1");

struct PartyListTotals {
    double receivable = 0;
    double payable = 0;
    bool operator==(const PartyListTotals&) const = default;
};

class PartyListTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.download("party_types", "pt-customer", {{"name", "Customer"}, {"content_key", "customer"}});
        // Receivable 500, payable 200, zero, receivable 50 (opening balance), and the general party.
        add("p-karim", "Karim Uddin", "01712345678", 500, 0);
        add("p-rahim", "rahim traders", "01812345678", 0, 200);
        add("p-zero", "Zero Balance", "01912345678", 100, 100);
        add("p-open", "Opening Due", "01512345678", 50, 0, 50);
        add("p-general", "General", "N/A", 0, 0);
        add("p-elsewhere", "Karim Elsewhere", "01612345678", 900, 0, 0, "biz-2");
    }
    void add(const QString& id, const QString& name, const QString& phone, double due, double advance,
             double opening = 0, const QString& business = kBusiness) {
        database.download("parties", id,
                          QJsonObject{{"name", name},
                                      {"company_name", ""},
                                      {"phone", phone},
                                      {"address", ""},
                                      {"opening_balance", opening},
                                      {"party_type_id", "pt-customer"},
                                      {"business_id", business},
                                      {"created_by", kUser},
                                      {"created_at", 1}});
        summary(id, due, advance, business);
    }
    void summary(const QString& id, double due, double advance, const QString& business = kBusiness) {
        database.download("party_balance_summary", "sum-" + id,
                          QJsonObject{{"party_id", id},
                                      {"business_id", business},
                                      {"created_by", kUser},
                                      {"created_at", 1},
                                      {"net_receivable", due},
                                      {"net_payable", advance}});
    }
    std::unique_ptr<PartyListCubit> open() {
        auto cubit = std::make_unique<PartyListCubit>(parties, transactions, kBusiness);
        EXPECT_TRUE(waitUntil([&] { return cubit->state().summary.count == 5; }));
        return cubit;
    }
    // The parties the list shows, read as the table reads them.
    static QList<Party> shown(const PartyListCubit& cubit) {
        const std::vector<Party> rows = cubit.readRows(0, 1000);
        EXPECT_EQ(int(rows.size()), cubit.state().summary.count) << "the count is the listed rows'";
        return QList<Party>(rows.begin(), rows.end());
    }
    static QStringList ids(const QList<Party>& list) {
        QStringList out;
        for (const Party& p : list) out << p.id;
        return out;
    }
    static PartyListTotals totalsOf(const PartyListCubit& cubit) {
        return {cubit.state().summary.receivable, cubit.state().summary.payable};
    }

    testing_support::TempAppDatabase database;
    PartyRepository parties{*database.client};
    cash::TransactionRepository transactions{*database.client};
};

TEST_F(PartyListTest, FiltersAndSearchPickTheirPartiesWhileTheTotalsStayTheSame) {
    auto cubit = open();
    EXPECT_EQ(cubit->state().status, PartyListStatus::success);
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
    for (const Case& c : cases) {
        cubit->applyPartyFilter(c.filter, QString::fromUtf8(c.search));
        const QStringList got = ids(shown(*cubit));
        EXPECT_EQ(got, c.expected) << c.search << " " << int(c.filter);
        EXPECT_EQ(totalsOf(*cubit), totals);
    }
    // The zero-balance party is listed only under all.
    cubit->applyPartyFilter(uikit::OptionKey::all, QString());
    EXPECT_FALSE(cubit->state().isSearching);
    EXPECT_FALSE(cubit->state().isFiltering);
    EXPECT_TRUE(cubit->state().searchText.isEmpty());
    EXPECT_EQ(ids(shown(*cubit)), (QStringList{"p-general", "p-karim", "p-open", "p-zero", "p-rahim"}));
    EXPECT_EQ(ids(cubit->readDueParties()), (QStringList{"p-karim", "p-open"}));
}

TEST_F(PartyListTest, AnActiveFilterFollowsTheDatabase) {
    auto cubit = open();
    cubit->applyPartyFilter(uikit::OptionKey::due, QString());
    ASSERT_EQ(ids(shown(*cubit)), (QStringList{"p-karim", "p-open"}));
    summary("p-karim", 500, 500);  // paid off
    ASSERT_TRUE(waitUntil([&] { return cubit->state().summary.count == 1; }));
    EXPECT_EQ(ids(shown(*cubit)), QStringList{"p-open"});
    EXPECT_EQ(cubit->state().filter, uikit::OptionKey::due);
}

TEST_F(PartyListTest, TheGeneralPartyHasNoActions) {
    auto cubit = open();
    const QList<Party> all = shown(*cubit);
    int general = 0;
    for (const Party& p : all) general += isGeneralParty(p) ? 1 : 0;
    EXPECT_EQ(general, 1);
    EXPECT_TRUE(isGeneralParty(all.front()));
    EXPECT_FALSE(isGeneralParty(all.at(1)));
}

TEST_F(PartyListTest, ARefusedDeleteSaysWhyAndKeepsTheList) {
    auto cubit = open();
    database.download("sales", "sale-1", {{"customer_id", "p-karim"}});
    cubit->deletePartyFromList(shown(*cubit).at(1));
    EXPECT_EQ(cubit->state().status, PartyListStatus::failure);
    EXPECT_EQ(cubit->state().message, "You have transactions with this party, cannot be deleted");
    EXPECT_EQ(shown(*cubit).size(), 5);

    const Party zero = shown(*cubit).at(3);
    ASSERT_EQ(zero.id, "p-zero");
    cubit->deletePartyFromList(zero);
    EXPECT_EQ(cubit->state().status, PartyListStatus::success);
    EXPECT_EQ(cubit->state().message, "Zero Balance Delete Successfully");
    ASSERT_TRUE(waitUntil([&] { return cubit->state().summary.count == 4; }));
    EXPECT_EQ(shown(*cubit).size(), 4);
}

}  // namespace
}  // namespace party_list_test
