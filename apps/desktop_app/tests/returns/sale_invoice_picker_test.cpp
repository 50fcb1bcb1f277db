// The sale return's invoice picker searches the sales in the database a page at a time; what it
// offers, and in which order, is what the picker's own ranking offered over every sale the entry
// held: the non-quick sales with a customer and a line, newest first, ranked by invoice number,
// then (failing that) by sold serial, and only the same customer's once the return has a line.
#include "returns_fixture.h"

#include "testing/event_loop.h"
#include "uikit/searchable_dropdown.h"

#include <gtest/gtest.h>

using namespace returns;
using namespace returns_test;

namespace {

struct SeededSale {
    QString id;
    QString invoiceNo;
    qint64 date;
    QString customer = QStringLiteral("cu-1");
    bool quick = false;
    bool withLine = true;
    QStringList serials{};
    QString business = kBusiness;
};

// Besides the fixture's own sale "sa-1" ("INV-1", serials SN-1 and SN-2).
const std::vector<SeededSale>& seeded() {
    static const std::vector<SeededSale> sales{
        {"sa-2", "INV-12", 1'700'000'100'000},
        {"sa-3", "inv-120", 1'700'000'200'000, "cu-2"},
        {"sa-4", "S-INV-9", 1'700'000'050'000, "cu-1", false, true, {"AB-77"}},
        {"sa-5", "Q-1", 1'700'000'300'000, "cu-1", true},                    // a quick sale
        {"sa-6", "INV-13", 1'700'000'400'000, "cu-1", false, false},         // no line
        {"sa-7", "INV-14", 1'700'000'500'000, "cu-gone"},                    // its customer is missing
        {"sa-8", "INV-15", 1'700'000'600'000, "cu-1", false, true, {}, "biz-2"},
        {"sa-9", "X-500", 1'700'000'150'000, "cu-2", false, true, {"ZZ-SN-1x", "PQ"}},
        {"sa-10", "বিক্রি-১", 1'700'000'160'000, "cu-2", false, true, {"ab-78", "xpq"}},
        // The same date as sa-2: the id orders them.
        {"sa-11", "INV-16", 1'700'000'100'000, "cu-2"},
    };
    return sales;
}

class SaleInvoicePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        parties::Party rahim = karim();
        rahim.id = "cu-2";
        rahim.partyName = "Rahim";
        testing_support::seedRows(*db.database.client, parties::toPartyData(rahim));
        int n = 0;
        for (const SeededSale& s : seeded()) {
            sales::Sale sale;
            sale.id = s.id;
            sale.invoiceNo = s.invoiceNo;
            sale.invoiceDate = s.date;
            sale.totalInvoiceAmount = 100;
            sale.customerId = s.customer;
            sale.paymentModeId = "pm-cash";
            sale.isQuickSale = s.quick;
            sale.businessId = s.business;
            sale.stamp.createdBy = kUser;
            sale.stamp.createdAt = 100;
            testing_support::seedRows(*db.database.client, sales::saleToTableData(sale));
            if (s.withLine) {
                sales::SaleLine line = soldLine("sd-" + s.id, "pr-box", "un-box", 1);
                line.saleId = s.id;
                testing_support::seedRows(*db.database.client, sales::saleLineToTableData(line));
            }
            for (const QString& serial : s.serials)
                testing_support::seedRows(
                    *db.database.client,
                    database::SaleProductSerialTableData({.id = QStringLiteral("ss-x%1").arg(++n), .createdBy = kUser,
                                                          .createdAt = 100, .businessId = s.business,
                                                          .serialNo = serial, .productId = "pr-box",
                                                          .saleId = s.id}));
        }
    }

    // The sales the entry held before, as the old whole-list read gave them: offered, newest first.
    static std::vector<SeededSale> everyOffered(const std::optional<QString>& customer) {
        std::vector<SeededSale> all{{"sa-1", "INV-1", 1'700'000'000'000, "cu-1", false, true, {"SN-1", "SN-2"}}};
        for (const SeededSale& s : seeded())
            if (!s.quick && s.withLine && s.customer != "cu-gone" && s.business == kBusiness) all.push_back(s);
        std::stable_sort(all.begin(), all.end(), [](const SeededSale& a, const SeededSale& b) {
            return a.date != b.date ? a.date > b.date : a.id < b.id;
        });
        std::erase_if(all, [&](const SeededSale& s) { return customer && s.customer != *customer; });
        return all;
    }
    // The old picker: the kit's ranking over (invoice number, the sale's serials), every entry shown.
    static QStringList byTheOldRules(const QString& typed, const std::optional<QString>& customer) {
        const std::vector<SeededSale> all = everyOffered(customer);
        std::vector<uikit::DropdownEntry> entries;
        for (const SeededSale& s : all) entries.push_back({s.invoiceNo, s.serials.join(QLatin1Char(' ')), true});
        QStringList out;
        for (int i : uikit::rankDropdownMatches(entries, typed)) out << all[size_t(i)].id;
        return out;
    }

    QStringList searched(const QString& typed, const std::optional<QString>& customer) {
        std::optional<std::vector<sales::Sale>> got;
        auto watch = db.repository.watchSaleInvoiceSearch(kBusiness, typed, customer,
                                                          [&](const std::vector<sales::Sale>& s) { got = s; });
        EXPECT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
        QStringList out;
        for (const sales::Sale& s : got.value_or(std::vector<sales::Sale>{})) {
            out << s.id;
            EXPECT_TRUE(s.customer && s.customer->id == s.customerId) << s.id.toStdString() << ": with its customer";
        }
        return out;
    }

    ReturnDatabase db;
};

TEST_F(SaleInvoicePickerTest, OffersWhatTheOldRankingOfferedOverEverySale) {
    struct Case {
        const char* typed;
        std::optional<QString> customer;
    } cases[] = {
        {"", std::nullopt},           // every offered sale, newest first
        {"inv", std::nullopt},        // starts with, in any case, then contains (S-INV-9)
        {"  INV-1 ", std::nullopt},   // trimmed; INV-1, INV-12, inv-120, INV-16 start with it
        {"v-1", std::nullopt},        // contains only, under three characters: no index answers it
        {"INV-12", std::nullopt},     // a longer text through the trigram index
        {"20", std::nullopt},         // contained at the end
        {"sn-2", std::nullopt},       // no invoice number: the serials, in any case
        {"ab-7", std::nullopt},       // serials starting with it, newest first
        {"-sn-", std::nullopt},       // a serial that contains it
        {"বিক্রি", std::nullopt},      // Bangla invoice numbers
        {"nothing", std::nullopt},    // nothing at all
        {"", QStringLiteral("cu-2")}, // only the customer's sales
        {"inv", QStringLiteral("cu-2")},
        {"ab-7", QStringLiteral("cu-1")},
        {"", QStringLiteral("")},     // lines but no customer: nothing is offered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + c.customer.value_or("(any)").toStdString());
        EXPECT_EQ(searched(QString::fromUtf8(c.typed), c.customer), byTheOldRules(QString::fromUtf8(c.typed), c.customer));
    }
}

TEST_F(SaleInvoicePickerTest, ASaleIsRankedByItsBestSerialAndShownOnce) {
    // The old ranking searched the serials joined in one text, so that only the first could start
    // it; each serial counts now: "PQ", the second serial of X-500, starts with the text, where the
    // newer sale's "xpq" only contains it.
    EXPECT_EQ(byTheOldRules("pq", std::nullopt), (QStringList{"sa-10", "sa-9"}));
    EXPECT_EQ(searched("pq", std::nullopt), (QStringList{"sa-9", "sa-10"}));
    EXPECT_EQ(searched("sn-", std::nullopt), (QStringList{"sa-1", "sa-9"})) << "sa-1 once for its two serials";
}

TEST_F(SaleInvoicePickerTest, AnswersAPageAndFollowsTheCommits) {
    const auto page = SaleReturnRepository::saleInvoiceSearchQuery(kBusiness, "inv", std::nullopt, 2);
    const auto rows = db.database.client->select(page.sql, page.params).rows;
    ASSERT_EQ(rows.size(), 2u) << "a page of at most the limit";

    std::optional<std::vector<sales::Sale>> got;
    auto watch = db.repository.watchSaleInvoiceSearch(kBusiness, "INV-9", std::nullopt,
                                                      [&](const std::vector<sales::Sale>& s) { got = s; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return got && got->size() == 1; }));
    db.database.sql("UPDATE sales SET invoice_no = 'INV-99' WHERE id = 'sa-2'");
    ASSERT_TRUE(testing_support::waitUntil([&] { return got && got->size() == 2; }));
    EXPECT_EQ(got->front().invoiceNo, "INV-99") << "the renumbered sale, found through the search index";
}

TEST_F(SaleInvoicePickerTest, ReadsOneOfferedSaleById) {
    for (const auto& [id, found] : {std::pair{"sa-3", true}, {"sa-5", false}, {"sa-8", false}, {"sa-missing", false}}) {
        std::optional<std::optional<sales::Sale>> got;
        auto read = db.repository.readSaleForReturn(kBusiness, id, [&](const std::optional<sales::Sale>& s) { got = s; });
        ASSERT_TRUE(testing_support::waitUntil([&] { return got.has_value(); })) << id;
        EXPECT_EQ(got->has_value(), found) << id;
        if (found) {
            EXPECT_EQ((*got)->customer->partyName, "Rahim");
        }
    }
}

}  // namespace
