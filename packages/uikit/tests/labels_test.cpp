#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <QSet>

#include "uikit/kit_log.h"
#include "uikit/labels.h"

using namespace uikit;

namespace {
const EnglishLocalizations english;
const BanglaLocalizations bangla;
QString u(const char* s) { return QString::fromUtf8(s); }

struct CapturedLog {
    struct Record {
        KitLogLevel level;
        QString logger;
        QString message;
    };
    std::vector<Record> records;
    CapturedLog() {
        setKitLogSink([this](KitLogLevel level, const QString& logger, const QString& message) {
            records.push_back({level, logger, message});
        });
    }
    ~CapturedLog() { setKitLogSink({}); }
};
}  // namespace

TEST(ContentKeyLabels, EveryKeyHasBothLabels) {
    const QStringList keys = contentKeys();
    // The keys of the catalogue, "decimal_point", whose setting row showed its bare key, and
    // "reuse_product_shop", the business type the server adds, and "serial_number", the serial
    // history's menu, and the menus of the purchase orders, invoice scans, fund transfers, services and
    // damaged products and the invoice template's setting, and the seventeen switches of the business
    // settings that had no row on the settings screens, and the two brand-wise sales and purchase
    // report tiles and the three device settings of the receipt printer and the sale tabs.
    EXPECT_EQ(keys.size(), 268);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 268);
    EXPECT_TRUE(keys.contains("brand_wise_sales_report"));
    EXPECT_TRUE(keys.contains("auto_drawer_open"));
    EXPECT_TRUE(keys.contains("sale_show_item_wise_discount"));
    EXPECT_TRUE(keys.contains("purchase_show_item_wise_discount"));
    EXPECT_TRUE(keys.contains("serial_number"));
    EXPECT_TRUE(keys.contains("reuse_product_shop"));
    EXPECT_TRUE(keys.contains("decimal_point"));
    CapturedLog log;
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(contentKeyLabel(english, key).isEmpty());
        EXPECT_FALSE(contentKeyLabel(bangla, key).isEmpty());
    }
    EXPECT_TRUE(log.records.empty());
}

TEST(ContentKeyLabels, ExactCaseSensitiveMatches) {
    struct Case {
        const char* key;
        const char* en;
        const char* bn;
    };
    const Case cases[] = {
        {"cosmetic_shop", "Cosmetic Shop", "Cosmetic Shop"},
        {"Customer", "Customer", "কাস্টমার"},
        {"customer_list", "Customer", "কাস্টমার লিস্ট"},
        {"Shoe_shop", "Shoe Shop", "Shoe Shop"},
        {"logout", "Sign Out", "সাইন আউট"},
        {"sale_purchase_by_party", "Sale Purchase By Party", "পার্টি অনুসারে ক্রয় বিক্রয় "},  // trailing space kept
        {"settings", "Settings", "সেটিংস"},
        {"cash_flow", "Cash Flow", "ক্যাশ ফ্লো"},  // as the page it opens is titled
        {"product_name", "Products", "পণ্যসমূহ"},   // the menu of the product list, not an entry
        {"mrp", "MRP", "এমআরপি"},
        {"two", "(2.22)", "(2.22)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(contentKeyLabel(english, u(c.key)), u(c.en));
        EXPECT_EQ(contentKeyLabel(bangla, u(c.key)), u(c.bn));
    }
}

TEST(ContentKeyLabels, AServerNameShowsTheLabelOfTheKeyItIsTheEnglishOf) {
    const struct {
        const char* name;
        const char* key;  // whose Bangla label is shown; none: the name stays
    } cases[] = {
        {"Clothing Shop", "clothing_shop"},
        {"Cash", "cash"},
        {"Clothing shop", nullptr},  // exact only
        {"Shapla Store", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        setCurrentLanguage(Language::bengali);
        const QString expected = c.key ? contentKeyLabel(bangla, u(c.key)) : u(c.name);
        EXPECT_EQ(labelOfServerName(u(c.name)), expected) << c.name;
        if (c.key) {
            EXPECT_NE(expected, u(c.name));
        }
        setCurrentLanguage(Language::english);
        EXPECT_EQ(labelOfServerName(u(c.name)), u(c.name)) << c.name;
    }
}

TEST(ContentKeyLabels, MissingKeyIsLoggedAndAnsweredWithTheFallbackOrTheKey) {
    CapturedLog log;
    EXPECT_EQ(contentKeyLabel(english, "customer", QStringLiteral("Walk-in")), "Walk-in");
    EXPECT_EQ(contentKeyLabel(bangla, "customer"), "customer");
    EXPECT_EQ(contentKeyLabel(english, "shoe_shop"), "shoe_shop");
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].level, KitLogLevel::warning);
    EXPECT_EQ(log.records[0].logger, "AppLocalizations");
    EXPECT_EQ(log.records[0].message, "Missing translation of key: customer");
}

TEST(OptionKeyLabels, TableFollowsTheEnum) {
    EXPECT_EQ(kOptionKeyCount, 55);
    for (int i = 0; i < kOptionKeyCount; ++i) {
        const OptionKey key = OptionKey(i);
        SCOPED_TRACE(optionKeyName(key).toStdString());
        EXPECT_FALSE(enumLabel(english, key).isEmpty());
        EXPECT_FALSE(enumLabel(bangla, key).isEmpty());
        EXPECT_EQ(optionKeyFromName(optionKeyName(key)), key);
    }
    EXPECT_EQ(enumLabel(bangla, OptionKey::payable), u("পেমেন্ট"));
    EXPECT_EQ(enumLabel(bangla, OptionKey::due), u("বাকি"));
    EXPECT_EQ(enumLabel(english, OptionKey::addChild), "Add subcategory");
    EXPECT_EQ(enumLabel(english, OptionKey::closed), "Closed");
    EXPECT_EQ(enumLabel(english, OptionKey::delete_), "Delete");
    EXPECT_EQ(optionKeyText(OptionKey::delete_), "AppMenu.delete");
    EXPECT_EQ(optionKeyText(OptionKey::last7Days), "AppMenu.last7Days");
    EXPECT_FALSE(optionKeyFromName("Delete").has_value());
}

TEST(OptionKeyLabels, ListsInDisplayOrder) {
    using K = OptionKey;
    EXPECT_EQ(option_lists::pastDateRanges,
              (std::vector<K>{K::today, K::last7Days, K::last15Days, K::thisMonth, K::custom}));
    EXPECT_EQ(option_lists::categoryRowActions, (std::vector<K>{K::addChild, K::edit, K::delete_}));
    EXPECT_EQ(option_lists::transactionKinds.size(), 11u);
    EXPECT_EQ(option_lists::transactionKinds.back(), K::paymentReceived);
}
