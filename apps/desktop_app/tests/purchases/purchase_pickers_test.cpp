// The purchase entry's pickers over the real database: typing into the product picker and the
// supplier picker shows what their ranking offered over the whole lists, in the same order; the
// supplier field is wide enough to read a name at 1024x768; a general party's purchase saves or
// says why.
#include "purchases/ui/purchase_entry_page.h"
#include "purchases/ui/purchase_line_panel.h"

#include "purchase_fixture.h"
#include "purchases/state/purchase_entry_texts.h"
#include "parties/data/party_repository.h"
#include "stock/data/stock_repository.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/master_rows.h"

#include "uikit/l10n.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace purchases;
using namespace purchases_test;
using testing_support::waitUntil;

namespace {

// The longest of the party names added below, used to measure whether the supplier field is wide
// enough.
const QString kLongName = QStringLiteral("Bismillah Traders & Sons");

// Fills a database with products and parties, opens the whole purchase entry page on it and types
// into its pickers. The expected lists are not written out by hand: they come from ranking every
// entry the repositories return.
class PurchasePickersTest : public ::testing::Test {
protected:
    PurchasePickersTest() {
        // The language is shared by the whole process, so it is set here and again in the
        // destructor; a test then starts in English whatever ran before it.
        uikit::setCurrentLanguage(uikit::Language::english);
        testing_support::downloadPartyTypes(db, {"supplier", "customer"});
        // Names sharing a start, one holding the text in the middle, one found by its barcode.
        for (const auto& [id, name, barcode] : std::vector<std::tuple<QString, QString, QString>>{
                 {"t1", "Tea Green", "111"}, {"t2", "green tea", "222"}, {"t3", "Tea Black", "333"},
                 {"t4", "Teapot", "444"}, {"t5", "Coffee", "TEA-9"}})
            db.download("products", id,
                        {{"name", name}, {"barcode", barcode}, {"category_id", "cat-1"}, {"unit_id", "un-box"},
                         {"is_batch_wise", 0}, {"is_serialized", 0}, {"is_manage_stock", 1}, {"mrp_price", 30.0},
                         {"purchase_price", 20.0}, {"sale_price", 25.0}, {"business_id", kShop}, {"created_by", kClerk},
                         {"created_at", 1}});
        // Parties of both kinds: the supplier picker offers every one.
        for (const auto& [id, name, phone, type] : std::vector<std::tuple<QString, QString, QString, QString>>{
                 {"pa-1", "Karim Traders", "01711000001", "pt-supplier"},
                 {"pa-2", "karim store", "01811000002", "pt-customer"},
                 {"pa-3", "ABDUL KARIM", "01911000003", "pt-customer"},
                 {"pa-gc", "General Customer", "N/A", "pt-customer"},
                 {"pa-4", kLongName, "01711000009", "pt-supplier"}})
            db.download("parties", id,
                        {{"name", name}, {"company_name", ""}, {"phone", phone}, {"address", ""},
                         {"party_type_id", type}, {"business_id", kShop}, {"created_by", kClerk},
                         {"created_at", 1}});
        // openPage adds the page through window.layout(), which would be null without this.
        new QVBoxLayout(&window);
    }
    ~PurchasePickersTest() override { uikit::setCurrentLanguage(uikit::Language::english); }

    PurchaseEntryPage* openPage(QSize size = {1280, 800}) {
        window.resize(size);
        PurchaseEntryActions actions;
        // The page gets a function that builds a cubit rather than a finished one, so it can ask
        // for another when it needs a fresh entry. The function uses the fixture's repositories
        // and feeds, which have to outlive the page.
        page = new PurchaseEntryPage(
            [this](const std::optional<Purchase>& entry) {
                PurchaseEntrySetup setup;
                setup.businessId = kShop;
                setup.userId = kClerk;
                setup.userName = "Clerk";
                // Write permission is granted because the tests save purchases.
                setup.permission.isWrite = true;
                setup.entry = entry;
                return std::make_unique<PurchaseEntryCubit>(PurchaseEntryServices{db.repository, transactions, *feeds},
                                                            std::move(setup));
            },
            std::nullopt, false, actions);
        window.layout()->addWidget(page);
        window.show();
        EXPECT_TRUE(waitUntil([&] { return window.isVisible(); }));
        // The product search takes the focus once the page shows.
        QLineEdit* first = page->body()->linePanel()->productField()->lineEdit();
        // Without this wait the page could take the focus after a test has moved to another field,
        // and the keys would land in the wrong place.
        EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == first; }));
        return page;
    }
    PurchaseLinePanel* lines() const { return page->body()->linePanel(); }
    PurchaseSummaryPanel* summary() const { return page->body()->summary(); }
    // These shortcuts go through the page on each call, so they reach the body it has now. A
    // reference kept by a test could go stale once the page starts over.
    PurchaseEntryCubit& cubit() const { return page->body()->cubit(); }

    // The names the picker's list shows now.
    static QStringList rows(uikit::SearchableDropdown* picker) {
        QStringList names;
        QAbstractItemModel* model = picker->listView()->model();
        // A row's text is cut at its first double space and the part before it is taken as the
        // name: "Tea Green  111" would give "Tea Green". Names in the test data must therefore not
        // contain two spaces in a row.
        for (int r = 0; r < model->rowCount(); ++r)
            names << model->index(r, 0).data().toString().section(QStringLiteral("  "), 0, 0);
        return names;
    }
    // Retypes the picker's text as a person does and waits for the list of its answer. The first
    // key opens the list, which selects the field's text again: the text is typed over it then.
    void retype(uikit::SearchableDropdown* picker, const QString& text) {
        QLineEdit* edit = picker->lineEdit();
        edit->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == edit; }));
        screen.press(Qt::Key_A, Qt::ControlModifier);
        // Clears the field. For an empty text this is the whole job, and the list is then the
        // answer to an empty search.
        screen.press(Qt::Key_Backspace);
        if (!text.isEmpty()) {
            screen.type(text.left(1));
            ASSERT_TRUE(waitUntil([&] { return picker->isListShown(); }));
            screen.press(Qt::Key_A, Qt::ControlModifier);
            screen.type(text);
        }
        // The right text alone is not enough: while a search is running the list may still hold
        // the rows of the previous text.
        ASSERT_TRUE(waitUntil([&] { return edit->text() == text && !picker->isSearching(); }))
            << edit->text().toStdString();
    }
    // Chooses the first row of the picker's list with the keyboard.
    void chooseFirst(uikit::SearchableDropdown* picker) {
        ASSERT_TRUE(waitUntil([&] { return picker->isListShown(); }));
        screen.press(Qt::Key_Down);
        // Down moves the focus from the text field into the list. Enter pressed before that would
        // go to the text field and not choose the row.
        ASSERT_TRUE(waitUntil([&] { return picker->listView()->hasFocus(); }));
        screen.press(Qt::Key_Return);
    }

    // What the picker offered over the whole list: its ranking of every entry.
    QStringList rankedOverAllProducts(const QString& typed) {
        // Empty until the first answer arrives, which tells "nothing received yet" apart from an
        // empty list.
        std::optional<QList<stock::ProductStockItem>> all;
        // The watch is kept in a variable so that it stays alive during the wait. It is declared
        // after the list its callback writes to, so it is destroyed before it.
        auto watch = stock::StockRepository(*db.database.client).watchProductStockList(
            kShop, false, [&](const QList<stock::ProductStockItem>& list) { all = list; });
        EXPECT_TRUE(waitUntil([&] { return all.has_value(); }));
        // Built in the same order as the full list, so an index returned by the ranking also
        // points at the right product there.
        std::vector<uikit::DropdownEntry> entries;
        for (const auto& p : *all) entries.push_back({p.item.name, p.item.barcode, true});
        QStringList names;
        for (int i : uikit::rankDropdownMatches(entries, typed)) names << (*all)[i].item.name;
        return names;
    }
    QStringList rankedOverAllParties(const QString& typed) {
        std::optional<QList<parties::Party>> all;
        auto watch = parties::PartyRepository(*db.database.client).watchPartiesByName(
            kShop, [&](const QList<parties::Party>& list) { all = list; });
        EXPECT_TRUE(waitUntil([&] { return all.has_value(); }));
        std::vector<uikit::DropdownEntry> entries;
        // The phone number takes the place the barcode has for products, so parties can be found
        // by it too.
        for (const auto& p : *all) entries.push_back({p.partyName, p.mobileNumber, true});
        QStringList names;
        for (int i : uikit::rankDropdownMatches(entries, typed)) names << (*all)[i].partyName;
        return names;
    }

    // Has to stay the first member: the repository and the feeds below are built from its client,
    // and members are destroyed in reverse order, so the database goes last.
    PurchaseDatabase db;
    books::TransactionRepository transactions{*db.database.client};
    std::unique_ptr<PurchaseEntryFeeds> feeds = repositoryPurchaseEntryFeeds(*db.database.client, kShop);
    // Declared after the database and the feeds, so the window, and with it the page in its
    // layout, is destroyed while they still exist.
    QWidget window;
    PurchaseEntryPage* page = nullptr;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("purchase_pickers")};
};

TEST_F(PurchasePickersTest, ThePickersOfferWhatTheirRankingOfferedOverTheWholeLists) {
    openPage();
    uikit::SearchableDropdown* products = lines()->productField();
    // Covers a change of case, a text inside a name and texts the added products hold only in a
    // barcode: "tea-" in TEA-9 and "1" in 111. "zzz" occurs in none of them.
    for (const QString typed : {"tea", "TEA", "tea-", "green", "1", "zzz"}) {
        retype(products, typed);
        // An ASSERT that fails inside retype leaves only that function, so the loop has to stop
        // the test itself.
        if (HasFatalFailure()) return;
        const QStringList expected = rankedOverAllProducts(typed);
        EXPECT_EQ(rows(products), expected) << "typed \"" << typed.toStdString() << "\"";
    }
    // One of them is chosen from the list.
    retype(products, "tea g");
    // The text counts as one piece, space included: "green tea" holds both words' letters but not
    // "tea g", so it must not appear.
    ASSERT_EQ(rows(products), QStringList{"Tea Green"});
    chooseFirst(products);
    ASSERT_TRUE(waitUntil([&] { return cubit().state().editorProduct.id == "t1"; }));

    uikit::SearchableDropdown* suppliers = summary()->supplierField();
    // The empty text asks for the whole list, "0171" finds parties by phone, and "n/a" matches the
    // phone entry of General Customer in another case.
    for (const QString typed : {"", "karim", "KAR", "0171", "n/a", "general", "zzz"}) {
        retype(suppliers, typed);
        if (HasFatalFailure()) return;
        const QStringList expected = rankedOverAllParties(typed);
        EXPECT_EQ(rows(suppliers), expected) << "typed \"" << typed.toStdString() << "\"";
    }
    // A customer may supply too.
    retype(suppliers, "abdul");
    ASSERT_EQ(rows(suppliers), QStringList{"ABDUL KARIM"});
    chooseFirst(suppliers);
    ASSERT_TRUE(waitUntil([&] { return cubit().state().supplier && cubit().state().supplier->id == "pa-3"; }));
}

TEST_F(PurchasePickersTest, ABarcodeTypedWithEnterLoadsItsProduct) {
    openPage();
    // TEA-9 is the barcode of Coffee, whose name does not contain it, so only the barcode can lead
    // to t5.
    retype(lines()->productField(), "TEA-9");
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cubit().state().editorProduct.id == "t5"; }));
    // After the load the caret moves on to the quantity, ready for the next entry.
    EXPECT_TRUE(waitUntil([&] { return lines()->quantityField()->lineEdit()->hasFocus(); }));
    retype(lines()->productField(), "no-such-code");
    screen.press(Qt::Key_Return);
    EXPECT_TRUE(screen.waitForText(uikit::tr2(texts::noProductFound)));
}

TEST_F(PurchasePickersTest, AtTheSmallestWindowTheSupplierFieldShowsAWholeName) {
    for (const QSize size : {QSize(1024, 768), QSize(1366, 768)}) {
        // A new page is opened for each size in the same window; the delete at the end of the
        // round keeps two pages from sharing the layout and its width.
        openPage(size);
        uikit::SearchableDropdown* suppliers = summary()->supplierField();
        retype(suppliers, "bismillah");
        ASSERT_EQ(rows(suppliers), QStringList{kLongName});
        chooseFirst(suppliers);
        ASSERT_TRUE(waitUntil([&] { return cubit().state().supplier && cubit().state().supplier->id == "pa-4"; }));
        QLineEdit* edit = suppliers->lineEdit();
        ASSERT_TRUE(waitUntil([&] { return edit->text() == kLongName; }));
        screen.shot(QStringLiteral("supplier_%1").arg(size.width()));
        // The width left for text: the field's contents without its text margins and 8 pixels
        // more. The name, measured in the field's own font, has to fit into it.
        const int room = edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right() - 8;
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(kLongName), room) << size.width() << " wide";
        delete page;
    }
}

TEST_F(PurchasePickersTest, APurchaseStartsWithTheGeneralSupplierAndAGeneralPartysSaveWorksOrSaysWhy) {
    // Gives the payment mode an opening balance of 1000 before the page opens; the first round
    // pays from it.
    db.database.sql("UPDATE mst_tbl_payment_mode SET opening_balance = 1000 WHERE id = 'pm-cash'");
    openPage();
    // The order matters: the paid round saves and leaves an empty entry for the second, and the
    // unpaid round then expects the count to stay at that one purchase.
    for (const bool paid : {true, false}) {
        SCOPED_TRACE(paid ? "paid in full" : "left due");
        // The first general party by name is the walk-in customer: the supplier kind's is chosen.
        ASSERT_TRUE(waitUntil([&] { return summary()->supplierField()->lineEdit()->text() == "Supplier su-gen"; }))
            << summary()->supplierField()->lineEdit()->text().toStdString();
        // A line keyed in: the product, then Enter through the quantity and the prices.
        retype(lines()->productField(), "teapot");
        chooseFirst(lines()->productField());
        ASSERT_TRUE(waitUntil([&] { return lines()->quantityField()->lineEdit()->hasFocus(); }));
        // The same walk as in the line panel: three presses go from the quantity to the sale price
        // and the fourth adds the line.
        for (int i = 0; i < 4; ++i) screen.press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return cubit().state().lines.size() == 1; }))
            << cubit().purchaseLineProblem().value_or("").toStdString();

        retype(summary()->supplierField(), "general c");
        chooseFirst(summary()->supplierField());
        ASSERT_TRUE(waitUntil([&] { return cubit().state().supplier && cubit().state().supplier->id == "pa-gc"; }));
        // Only the first round fills in the payment; in the second the whole amount stays due,
        // which a general party may not have.
        if (paid) screen.click(summary()->fillButton());
        screen.click(summary()->saveButton());
        if (paid) {
            ASSERT_TRUE(waitUntil([&] { return db.database.count("purchases") == 1; }))
                << cubit().state().message.toStdString() << " / " << cubit().state().warning.text.toStdString();
            EXPECT_TRUE(screen.waitForText(uikit::tr2(texts::purchaseAdded)));
            // The next round types into the same page, so it must wait until the page has started
            // over after the save.
            ASSERT_TRUE(waitUntil([&] { return page->startedOver() == 1; }));
        } else {
            EXPECT_TRUE(screen.waitForText(uikit::tr2(texts::generalSupplierNoDue)));
            // The one purchase is from the paid round; the refused save must not have written
            // another.
            EXPECT_EQ(db.database.count("purchases"), 1);
        }
    }
}

}  // namespace
