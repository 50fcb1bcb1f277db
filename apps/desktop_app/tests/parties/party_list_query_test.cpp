// The party list read in pages gives the rows, order, count and totals that the list's rules give
// over the whole list: by name, the balance filter, a search in the name then the phone in any case
// (letters of any script), and the footer over every party whatever the search.
#include "database/engine/paged_query.h"
#include "parties/data/party_repository.h"

#include "testing/app_database.h"
#include "testing/master_rows.h"

#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace parties;

namespace party_list_query_test {
namespace {

const QString kBusiness = QStringLiteral("biz-1");

struct Seeded {
    QString id;
    QString name;
    QString phone;
    // None: no summary row (a balance of 0).
    std::optional<std::pair<double, double>> dueAndAdvance;
    QString business = kBusiness;
    QString type = QStringLiteral("pt-customer");
};

// Inserted in this order: equal names keep it.
const std::vector<Seeded>& fixture() {
    static const std::vector<Seeded> parties{
        {"p-karim", "Karim Uddin", "01712345678", {{500, 0}}},
        {"p-rahim", "rahim traders", "01812345678", {{0, 200}}},
        {"p-zero", "Zero Balance", "01912345678", {{100, 100}}},
        {"p-none", "No Summary", "01312345678", std::nullopt},
        {"p-karim-2", "Karim Uddin", "01787654321", {{0, 75.5}}},
        {"p-emile", "ÉMILE Stores", "01555000111", {{20.25, 0}}},
        {"p-bangla", "করিম স্টোর", "০১৭১২০০০০০০", {{0, 30}}},
        {"p-percent", "100% Rice_Mill", "01400000000", {{10, 0}}},
        {"p-general", "General", "N/A", {{0, 0}}},
        {"p-supplier", "Anwar Agency", "01612000000", {{0, 1000}}, kBusiness, "pt-supplier"},
        {"p-elsewhere", "Karim Elsewhere", "01612345678", {{900, 0}}, "biz-2"},
        {"p-untyped", "Karim Untyped", "01700000001", {{40, 0}}, kBusiness, "pt-missing"},
    };
    return parties;
}

double balanceOf(const Seeded& p) { return p.dueAndAdvance ? p.dueAndAdvance->first - p.dueAndAdvance->second : 0; }

// The list's rules over the whole list as the old whole-list watch held it: the parties of the
// business with a type row, by name (then as stored); the lower-cased name holds the lower-cased
// text, else the lower-cased phone does; due above 0, advance below 0.
std::vector<const Seeded*> byTheRules(PartyBalanceFilter filter, const QString& search) {
    std::vector<const Seeded*> all;
    for (const Seeded& p : fixture())
        if (p.business == kBusiness && p.type != QStringLiteral("pt-missing")) all.push_back(&p);
    std::stable_sort(all.begin(), all.end(),
                     [](const Seeded* a, const Seeded* b) { return a->name.toUtf8() < b->name.toUtf8(); });
    const QString lower = search.toLower();
    std::vector<const Seeded*> kept;
    for (const Seeded* p : all) {
        const double balance = balanceOf(*p);
        if (filter == PartyBalanceFilter::due && !(balance > 0)) continue;
        if (filter == PartyBalanceFilter::advance && !(balance < 0)) continue;
        if (!lower.isEmpty() && !p->name.toLower().contains(lower) && !p->phone.toLower().contains(lower)) continue;
        kept.push_back(p);
    }
    return kept;
}

class PartyListQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::downloadPartyTypes(database, {"customer", "supplier"});
        for (const Seeded& p : fixture()) {
            database.download("parties", p.id,
                              QJsonObject{{"name", p.name},
                                          {"company_name", ""},
                                          {"phone", p.phone},
                                          {"address", "Dhaka"},
                                          {"opening_balance", 0},
                                          {"party_type_id", p.type},
                                          {"business_id", p.business},
                                          {"created_by", "user-1"},
                                          {"created_at", 1}});
            if (p.dueAndAdvance)
                database.download("party_balance_summary", "sum-" + p.id,
                                  QJsonObject{{"party_id", p.id},
                                              {"business_id", p.business},
                                              {"created_by", "user-1"},
                                              {"created_at", 1},
                                              {"net_receivable", p.dueAndAdvance->first},
                                              {"net_payable", p.dueAndAdvance->second}});
        }
    }

    testing_support::TempAppDatabase database;
    PartyRepository parties{*database.client};
};

TEST_F(PartyListQueryTest, PagesGiveTheRowsOrderCountAndTotalsOfTheRules) {
    struct Case {
        PartyBalanceFilter filter;
        const char* search;
        int expectedCount;
    };
    const Case cases[] = {
        {PartyBalanceFilter::all, "", 10},
        {PartyBalanceFilter::due, "", 3},
        {PartyBalanceFilter::advance, "", 4},
        {PartyBalanceFilter::all, "KARIM", 2},  // ASCII in any case; equal names in stored order
        {PartyBalanceFilter::all, "émile", 1},  // a capital É found by its small letter
        {PartyBalanceFilter::all, "করিম", 1},   // Bangla
        {PartyBalanceFilter::all, "০১৭১২", 1},  // Bangla digits in the phone
        {PartyBalanceFilter::all, "0191", 1},   // falls back to the phone
        {PartyBalanceFilter::all, "100%", 1},   // "%" and "_" are plain letters
        {PartyBalanceFilter::all, "e_m", 1},
        {PartyBalanceFilter::all, "1%", 0},  // not a wildcard
        {PartyBalanceFilter::due, "karim", 1},
        {PartyBalanceFilter::advance, "karim", 1},
        {PartyBalanceFilter::advance, "R", 3},
        {PartyBalanceFilter::all, "nobody", 0},
        {PartyBalanceFilter::all, "Elsewhere", 0},  // another business
        {PartyBalanceFilter::all, "Untyped", 0},    // no type row
    };
    // Σ|balance| of the receivable parties and of the others, over every listed party.
    double receivable = 0;
    double payable = 0;
    for (const Seeded* p : byTheRules(PartyBalanceFilter::all, {}))
        (balanceOf(*p) > 0 ? receivable : payable) += std::abs(balanceOf(*p));
    ASSERT_DOUBLE_EQ(receivable, 530.25);
    ASSERT_DOUBLE_EQ(payable, 1305.5);

    for (const Case& c : cases) {
        const QString search = QString::fromUtf8(c.search);
        SCOPED_TRACE(c.search);
        SCOPED_TRACE(int(c.filter));
        const database::engine::PagedQuery query(*database.client,
                                                 PartyRepository::partyListQuery(kBusiness, c.filter, search));
        QStringList expected;
        for (const Seeded* p : byTheRules(c.filter, search)) expected << p->id;
        EXPECT_EQ(expected.size(), c.expectedCount) << "the rules' own count";
        EXPECT_EQ(query.count(), expected.size());
        const PartyListSummary summary = parties.readPartyListSummary(query.spec());
        EXPECT_EQ(summary.count, expected.size());
        EXPECT_DOUBLE_EQ(summary.receivable, receivable) << "the footer ignores the search and filter";
        EXPECT_DOUBLE_EQ(summary.payable, payable);
        // Read in pages of 3, as a table scrolls.
        QStringList got;
        std::vector<Party> read;
        for (int offset = 0; offset < query.count() + 3; offset += 3)
            for (Party& party : PartyRepository::partiesOfPage(query.rows(offset, 3))) read.push_back(party);
        for (const Party& party : read) got << party.id;
        EXPECT_EQ(got, expected);
        for (size_t i = 0; i < read.size(); ++i) {
            const Seeded* seeded = byTheRules(c.filter, search)[i];
            EXPECT_EQ(read[i].partyName, seeded->name);
            EXPECT_EQ(read[i].mobileNumber, seeded->phone);
            EXPECT_DOUBLE_EQ(read[i].balance(), balanceOf(*seeded));
        }
    }
}

TEST_F(PartyListQueryTest, TheBalanceListsHoldTheirOwnPartiesByNameWithTheirSum) {
    struct Case {
        bool receivables;
        QStringList expected;
        double total;
    };
    // Receivable: the positive balances; payable: the negative ones; a zero balance in neither.
    const Case cases[] = {
        {true, {"p-percent", "p-karim", "p-emile"}, 530.25},
        {false, {"p-supplier", "p-karim-2", "p-rahim", "p-bangla"}, 1305.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receivables);
        const database::engine::PagedQuery query(*database.client,
                                                 PartyRepository::partyBalanceListQuery(kBusiness, c.receivables));
        QStringList expected;
        for (const Seeded* p : byTheRules(c.receivables ? PartyBalanceFilter::due : PartyBalanceFilter::advance, {}))
            expected << p->id;
        EXPECT_EQ(expected, c.expected) << "the rules' own list";
        const PartyListSummary summary = parties.readPartyListSummary(query.spec());
        EXPECT_EQ(summary.count, expected.size());
        EXPECT_EQ(query.count(), expected.size());
        EXPECT_DOUBLE_EQ(c.receivables ? summary.receivable : summary.payable, c.total);
        EXPECT_DOUBLE_EQ(c.receivables ? summary.payable : summary.receivable, 0);
        QStringList got;
        double sum = 0;
        for (int offset = 0; offset < expected.size() + 2; offset += 2)
            for (const Party& party : PartyRepository::splitPartiesOfPage(query.rows(offset, 2))) {
                got << party.id;
                sum += c.receivables ? party.receivable : party.payable;
                EXPECT_DOUBLE_EQ(c.receivables ? party.payable : party.receivable, 0);
            }
        EXPECT_EQ(got, expected);
        EXPECT_DOUBLE_EQ(sum, c.total) << "the sum is the rows' amounts";
    }
}

TEST_F(PartyListQueryTest, TheDuePartiesAreEveryPartyWithADueWhateverTheList) {
    const auto due = parties.readDueParties(kBusiness);
    ASSERT_TRUE(due.ok());
    QStringList got;
    for (const Party& p : due.value()) got << p.id;
    QStringList expected;
    for (const Seeded* p : byTheRules(PartyBalanceFilter::due, {})) expected << p->id;
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got, (QStringList{"p-percent", "p-karim", "p-emile"}));
}

}  // namespace
}  // namespace party_list_query_test
