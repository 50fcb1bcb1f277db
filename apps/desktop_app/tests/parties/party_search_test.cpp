// The party pickers' search reads the matching parties from the database; what it offers, and
// in which order, is what the pickers' own filters offered over the whole party list.
#include "parties/data/party_repository.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/short_texts.h"
#include "testing/master_rows.h"
#include "uikit/searchable_dropdown.h"

#include <gtest/gtest.h>

#include <set>

using namespace parties;
using database::engine::PickerRanking;

namespace {

const QString kBusiness = QStringLiteral("biz-1");

class PartySearchTest : public ::testing::Test {
protected:
    // The names mix case, Latin and Bangla letters and an ampersand; the phones mix numbers, the
    // N/A of the general parties, and 017-NA, which has letters without being N/A.
    void SetUp() override {
        testing_support::downloadPartyTypes(database, {"customer", "supplier"});
        const std::vector<std::tuple<QString, QString, QString>> parties = {
            {"c01", "General Customer", "N/A"},   {"c02", "Karim Traders", "01711000001"},
            {"c03", "karim store", "01811000002"}, {"c04", "ABDUL KARIM", "01911000003"},
            {"c05", "রহিম স্টোর", "01711000004"},   {"c06", "Nazma Begum", "01551000005"},
            {"c07", "Anwar & Sons", "017-NA"},     {"c08", "Zakir", "01711000006"},
            {"c09", "General Store", "N/A"},
        };
        for (const auto& [id, name, phone] : parties)
            database.download("parties", id,
                              {{"name", name}, {"company_name", ""}, {"phone", phone}, {"address", "Dhaka"},
                               {"party_type_id", id == "c08" ? "pt-supplier" : "pt-customer"},
                               {"business_id", kBusiness}, {"created_by", "u"}, {"created_at", 1}});
        // Its name and phone match typed texts such as "kar" and "0171", so a search that forgot
        // the business would offer it and break the comparison.
        database.download("parties", "other", {{"name", "Karim Other"}, {"company_name", ""}, {"phone", "0171"},
                                               {"address", ""}, {"party_type_id", "pt-customer"},
                                               {"business_id", "biz-2"}, {"created_by", "u"}, {"created_at", 1}});
    }

    // Runs a watch until a list arrives and returns the latest one. `got` is declared before the
    // subscription, so it outlives it and the callback has a place to write to. With no list in
    // time the test is marked failed and goes on with an empty list.
    QList<Party> watched(const std::function<database::engine::WatchSubscription(PartyRepository::PartiesCallback)>& start) {
        std::optional<QList<Party>> got;
        auto subscription = start([&](const QList<Party>& p) { got = p; });
        EXPECT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
        return got.value_or(QList<Party>());
    }
    static QStringList names(const QList<Party>& parties) {
        QStringList out;
        for (const Party& p : parties) out << p.partyName;
        return out;
    }
    QList<Party> whole() {
        return watched([&](auto cb) { return repository.watchPartiesByName(kBusiness, std::move(cb)); });
    }
    QStringList searched(const QString& typed, PickerRanking ranking, int limit = PartyRepository::kPickerPage) {
        return names(watched([&](auto cb) {
            return repository.watchPartySearch(kBusiness, typed, ranking, std::move(cb), {}, limit);
        }));
    }

    testing_support::TempAppDatabase database;
    PartyRepository repository{*database.client};
};

// "arim " is in Karim Traders and karim store but not at the end of ABDUL KARIM, " karim" only in
// the last of these, "1000" only in phones, "zzz" nowhere. "%" is in no name or phone, and would
// match every party if it reached LIKE unescaped.
const QStringList kTyped = {"",   "k",     "K",    "kar",  "KARIM", "arim ", " karim", "im",  "0171", "1000",
                            "n/a", "N/A",  "রহিম", "স্টো", "& s",   "zzz",   "general", "a",  "017-", "%"};

TEST_F(PartySearchTest, TheDropDownsSearchOffersWhatItsRankingOfferedOverAllParties) {
    const QList<Party> all = whole();
    std::vector<uikit::DropdownEntry> entries;
    for (const Party& p : all) entries.push_back({p.partyName, p.mobileNumber, true});
    for (const QString& typed : kTyped) {
        QStringList expected;
        // The drop-down's own ranking is the reference. `entries` keeps the order of `all`, so an
        // index it returns is the party at the same place.
        for (int i : uikit::rankDropdownMatches(entries, typed)) expected << all[i].partyName;
        EXPECT_EQ(searched(typed, PickerRanking::dropdown), expected) << "typed \"" << typed.toStdString() << "\"";
    }
}

TEST_F(PartySearchTest, TheMenuFieldsSearchOffersThePartiesWhoseNameOrPhoneHoldsTheText) {
    const QList<Party> all = whole();
    for (const QString& typed : kTyped) {
        // The sale panel's filter over the whole list, in its order.
        QStringList expected;
        const QString q = typed.toLower();
        for (const Party& p : all)
            if (p.partyName.toLower().contains(q) || p.mobileNumber.toLower().contains(q)) expected << p.partyName;
        EXPECT_EQ(searched(typed, PickerRanking::containsEither), expected) << "typed \"" << typed.toStdString() << "\"";
    }
}

TEST_F(PartySearchTest, APageHoldsTheFirstEntries) {
    EXPECT_EQ(searched("", PickerRanking::dropdown, 3), names(whole()).mid(0, 3));
    // General Customer and others hold an "a" as well, so the limit has to cut after the ordering
    // by name.
    EXPECT_EQ(searched("a", PickerRanking::containsEither, 2), QStringList({"ABDUL KARIM", "Anwar & Sons"}));
}

TEST_F(PartySearchTest, TheGeneralPartiesAreThoseWithoutPhoneByName) {
    const QList<Party> general =
        watched([&](auto cb) { return repository.watchGeneralParties(kBusiness, std::move(cb)); });
    // Anwar & Sons with 017-NA is left out: letters in a phone do not make a party general.
    EXPECT_EQ(names(general), QStringList({"General Customer", "General Store"}));
}

// Texts of one and two characters held by few parties and by many (more than the short search
// reads by themselves): the menu field's and the drop-down's search find what a plain LIKE over
// every party finds, in the same order.
TEST_F(PartySearchTest, EveryTextOfOneOrTwoCharactersFindsWhatThePlainSearchFinds) {
    // Adds 400 parties, 100 of each name shape: row 1 is "MIXED stores 1" with the phone
    // "+880113#". Texts such as "mi" or "ed" are then held by hundreds of parties, while the
    // downloaded ones still supply rare texts.
    database.sql(
        "INSERT INTO parties (id, name, company_name, phone, address, party_type_id, business_id, created_by, "
        "created_at) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399) SELECT 'g' || i, "
        "CASE i % 4 WHEN 0 THEN 'Mixed Traders ' || i WHEN 1 THEN 'MIXED stores ' || i WHEN 2 THEN 'মেসার্স traders ' "
        "|| i ELSE 'Zed & Co. ' || i END, '', '+8801' || (i * 13) || '#', '', 'pt-customer', ?1, 'u', 1 FROM n",
        {kBusiness});
    // Picked by hand: texts no party holds ("qz"), the LIKE wildcards, the escape character
    // itself, a quote, and texts with a space at one end or nothing else.
    std::set<QString> texts = {"qz", "ζ", "%", "_", "\\", "\"", " a", "a ", " "};
    testing_support::addShortParts(
        texts, database.client
                   ->select("SELECT name, phone FROM parties WHERE id NOT LIKE 'g%' OR id IN ('g0', 'g1', 'g2', 'g3', "
                            "'g399')")
                   .rows);
    // The backslash goes first: done later, it would double the ones just put before % and _. "%"
    // becomes "\%", which LIKE with this ESCAPE reads as a plain character.
    auto escaped = [](QString text) {
        return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    };
    const int page = PartyRepository::kPickerPage;
    int many = 0;
    for (const QString& typed : texts) {
        QStringList either;
        for (const QVariantList& row :
             database.client
                 ->select("SELECT name FROM parties WHERE business_id = ?2 AND (name LIKE '%' || ?1 || '%' ESCAPE '\\' "
                          "OR phone LIKE '%' || ?1 || '%' ESCAPE '\\') ORDER BY name, id LIMIT ?3",
                          {escaped(typed.toLower()), kBusiness, page})
                 .rows)
            either << row.at(0).toString();
        if (either.size() == page) ++many;
        EXPECT_EQ(searched(typed, PickerRanking::containsEither), either) << "typed \"" << typed.toStdString() << "\"";
        std::vector<std::pair<int, QString>> found;
        // Tier 0 is a name starting with the text, 1 a name holding it, 2 a phone starting with
        // it, 3 a phone holding it; a party with none gets NULL and drops out. The text is trimmed
        // here, unlike for the menu field. There is no LIMIT, because phone matches may still be
        // dropped below.
        for (const QVariantList& row :
             database.client
                 ->select("SELECT name, CASE WHEN name LIKE ?1 || '%' ESCAPE '\\' THEN 0 WHEN name LIKE '%' || ?1 || "
                          "'%' ESCAPE '\\' THEN 1 WHEN phone LIKE ?1 || '%' ESCAPE '\\' THEN 2 WHEN phone LIKE '%' || "
                          "?1 || '%' ESCAPE '\\' THEN 3 END AS tier FROM parties WHERE business_id = ?2 AND tier IS "
                          "NOT NULL ORDER BY tier, name, id",
                          {escaped(typed.trimmed().toLower()), kBusiness})
                 .rows)
            found.emplace_back(row.at(1).toInt(), row.at(0).toString());
        // Phones count only when no name matches. "71" is in the name "Zed & Co. 71", so
        // 01711000001 is not offered for it; "+8" is in no name, so its phone matches are.
        const bool named = std::any_of(found.begin(), found.end(), [](const auto& f) { return f.first < 2; });
        QStringList ranked;
        for (const auto& [tier, name] : found)
            if ((tier < 2) == named && ranked.size() < page) ranked << name;
        if (typed.trimmed().isEmpty()) continue;  // an empty text lists every party
        EXPECT_EQ(searched(typed, PickerRanking::dropdown), ranked) << "typed \"" << typed.toStdString() << "\"";
    }
    // Guards the data: without enough texts that fill a page, the comparisons would hardly touch
    // the case of a text held by many.
    EXPECT_GT(many, 20);
}

}  // namespace
