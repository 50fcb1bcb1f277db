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
        EXPECT_TRUE(waitUntil([&] { return cubit->state().parties.size() == 5; }));
        return cubit;
    }
    static QStringList ids(const QList<Party>& list) {
        QStringList out;
        for (const Party& p : list) out << p.id;
        return out;
    }

    testing_support::TempAppDatabase database;
    PartyRepository parties{*database.client};
    cash::TransactionRepository transactions{*database.client};
};

TEST_F(PartyListTest, FiltersAndSearchPickTheirPartiesWhileTheTotalsStayTheSame) {
    auto cubit = open();
    EXPECT_EQ(cubit->state().status, PartyListStatus::success);
    const PartyListTotals totals = partyListTotals(cubit->state().parties);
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
        const QStringList got = ids(cubit->state().visibleParties());
        EXPECT_EQ(got, c.expected) << c.search << " " << int(c.filter);
        EXPECT_EQ(partyListTotals(cubit->state().parties), totals);
    }
    // The zero-balance party is listed only under all.
    cubit->applyPartyFilter(uikit::OptionKey::all, QString());
    EXPECT_FALSE(cubit->state().isSearching);
    EXPECT_FALSE(cubit->state().isFiltering);
    EXPECT_TRUE(cubit->state().filteredParties.isEmpty());
    EXPECT_EQ(ids(cubit->state().visibleParties()),
              (QStringList{"p-general", "p-karim", "p-open", "p-zero", "p-rahim"}));
    EXPECT_EQ(ids(duePartiesOf(cubit->state().parties)), (QStringList{"p-karim", "p-open"}));
}

TEST_F(PartyListTest, AnActiveFilterFollowsTheDatabase) {
    auto cubit = open();
    cubit->applyPartyFilter(uikit::OptionKey::due, QString());
    ASSERT_EQ(ids(cubit->state().visibleParties()), (QStringList{"p-karim", "p-open"}));
    summary("p-karim", 500, 500);  // paid off
    ASSERT_TRUE(waitUntil([&] { return ids(cubit->state().visibleParties()) == QStringList{"p-open"}; }));
    EXPECT_EQ(cubit->state().filter, uikit::OptionKey::due);
}

TEST_F(PartyListTest, TheGeneralPartyHasNoActions) {
    auto cubit = open();
    int general = 0;
    for (const Party& p : cubit->state().parties) general += isGeneralParty(p) ? 1 : 0;
    EXPECT_EQ(general, 1);
    EXPECT_TRUE(isGeneralParty(cubit->state().parties.front()));
    EXPECT_FALSE(isGeneralParty(cubit->state().parties.at(1)));
}

TEST_F(PartyListTest, ARefusedDeleteSaysWhyAndKeepsTheList) {
    auto cubit = open();
    database.download("sales", "sale-1", {{"customer_id", "p-karim"}});
    cubit->deletePartyFromList(cubit->state().parties.at(1));
    EXPECT_EQ(cubit->state().status, PartyListStatus::failure);
    EXPECT_EQ(cubit->state().message, "You have transactions with this party, cannot be deleted");
    EXPECT_EQ(cubit->state().parties.size(), 5);

    const Party zero = cubit->state().parties.at(3);
    ASSERT_EQ(zero.id, "p-zero");
    cubit->deletePartyFromList(zero);
    EXPECT_EQ(cubit->state().status, PartyListStatus::success);
    EXPECT_EQ(cubit->state().message, "Zero Balance Delete Successfully");
    ASSERT_TRUE(waitUntil([&] { return cubit->state().parties.size() == 4; }));
}

}  // namespace
}  // namespace party_list_test
