// The party pickers' search reads the matching parties from the database; what it offers, and
// in which order, is what the pickers' own filters offered over the whole party list.
#include "parties/data/party_repository.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "uikit/searchable_dropdown.h"

#include <gtest/gtest.h>

using namespace parties;
using database::engine::PickerRanking;

namespace {

const QString kBusiness = QStringLiteral("biz-1");

class PartySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.download("party_types", "pt-customer", {{"name", "Customer"}, {"content_key", "customer"}});
        database.download("party_types", "pt-supplier", {{"name", "Supplier"}, {"content_key", "supplier"}});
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
        database.download("parties", "other", {{"name", "Karim Other"}, {"company_name", ""}, {"phone", "0171"},
                                               {"address", ""}, {"party_type_id", "pt-customer"},
                                               {"business_id", "biz-2"}, {"created_by", "u"}, {"created_at", 1}});
    }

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

const QStringList kTyped = {"",   "k",     "K",    "kar",  "KARIM", "arim ", " karim", "im",  "0171", "1000",
                            "n/a", "N/A",  "রহিম", "স্টো", "& s",   "zzz",   "general", "a",  "017-", "%"};

TEST_F(PartySearchTest, TheDropDownsSearchOffersWhatItsRankingOfferedOverAllParties) {
    const QList<Party> all = whole();
    std::vector<uikit::DropdownEntry> entries;
    for (const Party& p : all) entries.push_back({p.partyName, p.mobileNumber, true});
    for (const QString& typed : kTyped) {
        QStringList expected;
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
    EXPECT_EQ(searched("a", PickerRanking::containsEither, 2), QStringList({"ABDUL KARIM", "Anwar & Sons"}));
}

TEST_F(PartySearchTest, TheGeneralPartiesAreThoseWithoutPhoneByName) {
    const QList<Party> general =
        watched([&](auto cb) { return repository.watchGeneralParties(kBusiness, std::move(cb)); });
    EXPECT_EQ(names(general), QStringList({"General Customer", "General Store"}));
}

}  // namespace
