// The editor and the order list as widgets over a real order database: what they show, what is
// enabled, the leave question, and screenshots in both languages.
#include "purchase_order_state_fixture.h"

#include "purchase_orders/state/purchase_order_services.h"
#include "purchase_orders/ui/purchase_order_entry_page.h"
#include "purchase_orders/ui/purchase_order_printing.h"
#include "uikit/dialogs.h"
#include "purchase_orders/ui/total_purchase_order_list_page.h"
#include "parties/data/party_repository.h"
#include "testing/master_rows.h"
#include "testing/picker_offers.h"
#include "testing/screen_driver.h"
#include "uikit/grid_cells.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/list_views.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace purchase_orders;
using namespace purchase_orders_test;

namespace {

// Puts the editor page into a real window on top of the state fixture. The window belongs to this
// class, so it is destroyed, with the page and its state object, before the database and feeds
// inherited from the base.
class PageTest : public EditorTest {
protected:
    // The language is global to the process and some tests end in Bengali. Resetting it here also
    // covers a test that stopped early on a failed assertion.
    void TearDown() override { uikit::setCurrentLanguage(uikit::Language::english); }

    // Shows a stored order, or a new one when none is given, and returns the page for the test to
    // drive. A second call replaces the window, which deletes the earlier page with it, so
    // pointers from an earlier call must not be used afterwards.
    PurchaseOrderEntryPage* openPage(std::optional<PurchaseOrder> stored, bool write = true) {
        closed = false;
        PurchaseOrderEntryActions actions;
        // Leaving only sets a flag; the page stays open, so a test can go on using it after a
        // close.
        actions.close = [this] { closed = true; };
        actions.smsAllowed = true;
        page = std::make_unique<PurchaseOrderEntryPage>(open(std::move(stored), write), std::move(actions));
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        page->setParent(window.get());
        // The window owns the page as its Qt parent from here on, so the unique pointer has to
        // give it up or the page would be deleted twice.
        column->addWidget(page.release());
        window->resize(1400, 1000);
        window->show();
        shown = window->findChild<PurchaseOrderEntryPage*>();
        return shown;
    }
    void shot(QWidget* w, const QString& name) {
        // Lets pending layout and state changes reach the widgets first; otherwise the picture
        // could show an earlier state.
        QCoreApplication::processEvents();
        w->grab().save(testing_support::testOutputDir("purchase_orders") + "/" + name + ".png");
    }

    std::unique_ptr<PurchaseOrderEntryPage> page;
    std::unique_ptr<QWidget> window;
    // A plain pointer into the window, valid as long as that window lives.
    PurchaseOrderEntryPage* shown = nullptr;
    bool closed = false;
};

// Stores a draft and reads it back, so the page gets the order as the repository returns it. The
// lines are worth 2 x 100 with 15% VAT = 230, 4 x 50 = 200 and 1 x 50 = 50. The last two name the
// same product on purpose, which makes them duplicates.
PurchaseOrder storedDraft(OrderDatabase& db) {
    PurchaseOrder o = order("po-1", kNow());
    o.supplier = supplier("su-1");
    o.notes = "Deliver before noon";
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(db.repository
                    .insertPurchaseOrder({line("li-1", "pr-1", 2, 100, 15), line("li-2", "pr-2", 4, 50),
                                          line("li-3", "pr-2", 1, 50)},
                                         o)
                    .ok());
    return db.repository.findPurchaseOrderById("po-1").value().value();
}

TEST_F(PageTest, TheEditorShowsItsRowsTintsAnErrorAndARemovedRowAndItsTotalsInBothLanguages) {
    for (const auto language : {uikit::Language::english, uikit::Language::bengali}) {
        // Set before the page is built, so its texts are created in this language.
        uikit::setCurrentLanguage(language);
        PurchaseOrderEntryPage* p = openPage(storedDraft(db));
        PurchaseOrderEntryCubit* cubit = p->cubit();
        // li-2 and li-3 name the same product: both are errors until li-3 is removed.
        cubit->togglePurchaseOrderLineRemoved("li-3");
        cubit->addPurchaseOrderLine();
        cubit->setPurchaseOrderLineUnitPrice(cubit->state().rows.back().key, "0");
        // Lets the grid catch up with the three edits before its rows are read.
        QCoreApplication::processEvents();
        const QList<PurchaseOrderGridRow*> rows = p->gridRows();
        // Three stored rows and the new one; the removed row is still shown, only marked.
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[0]->skuLabel()->text(), "-");
        EXPECT_EQ(rows[0]->quantityCell()->text(), "2");
        EXPECT_TRUE(rows[0]->noVariantLabel()->isVisible());
        EXPECT_TRUE(rows[2]->property("removedRow").toBool());
        EXPECT_EQ(rows[3]->itemCell()->field()->errorText(), std::optional<QString>("Item is required"));
        // 230 for li-1 and 200 for li-2. The removed li-3 and the empty row add nothing. The
        // number is formatted for the current language, so the expected text changes with it.
        EXPECT_EQ(p->findChild<QLabel*>("purchaseOrderGrandTotal")->text(),
                  uikit::formatTakaAmount(230 + 200, uikit::currentLocale()));
        EXPECT_EQ(p->smsTick()->text(), language == uikit::Language::english ? "Send Purchase Order SMS"
                                                                             : "ক্রয় আদেশ এসএমএস পাঠান");
        EXPECT_TRUE(p->smsTick()->isEnabled());
        // The date is expected with the same digits in both languages, unlike the total.
        EXPECT_EQ(p->poDateField()->text(), QDate(2026, 3, 1).toString("dd/MM/yyyy"));
        shot(window.get(), language == uikit::Language::english ? "editor_en" : "editor_bn");
        // The next language stores the same order and line ids again, so both tables have to be
        // empty by then.
        db.database.sql("DELETE FROM purchase_orders");
        db.database.sql("DELETE FROM purchase_order_details");
    }
}

TEST_F(PageTest, CancelLeavesAtOnceWhenNothingChangedAndAsksAfterAHeaderChange) {
    PurchaseOrderEntryPage* p = openPage(storedDraft(db));
    QTest::mouseClick(p->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(closed);

    closed = false;
    p->referenceField()->lineEdit()->setFocus();
    // Real key strokes, so the check below also proves that the field passes its text on to the
    // state.
    QTest::keyClicks(p->referenceField()->lineEdit(), "R-7");
    EXPECT_EQ(p->cubit()->state().order.supplierReferenceNo, "R-7");
    QTest::mouseClick(p->cancelButton(), Qt::LeftButton);
    // With a change pending, the click only raises the question; closing waits for the answer.
    EXPECT_FALSE(closed);
    QPushButton* leave = nullptr;
    // The question appears with a delay, so its button is looked up by name until it exists.
    ASSERT_TRUE(testing_support::waitUntil([&] { return (leave = window->findChild<QPushButton*>("unsavedChangesLeave")) != nullptr; }));
    shot(window.get(), "editor_unsaved_changes");
    QTest::mouseClick(leave, Qt::LeftButton);
    EXPECT_TRUE(testing_support::waitUntil([&] { return closed; }));
}

TEST_F(PageTest, ASubmittedOrderIsReadOnly) {
    PurchaseOrder o = storedDraft(db);
    // Only the copy in memory is changed while the database still holds a draft, so the page has
    // to take its lock from the order it is given.
    o.status = PurchaseOrderStatus::submitted;
    PurchaseOrderEntryPage* p = openPage(o);
    QCoreApplication::processEvents();
    EXPECT_FALSE(p->saveButton()->isEnabled());
    EXPECT_FALSE(p->submitButton()->isEnabled());
    EXPECT_FALSE(p->addItemButton()->isEnabled());
    EXPECT_FALSE(p->clearAllButton()->isEnabled());
    EXPECT_TRUE(p->poNumberField()->lineEdit()->isReadOnly());
    // The dropdowns are locked by offering no entries, which is why their lists are checked and
    // not an enabled flag.
    EXPECT_TRUE(p->supplierDropdown()->dropdown()->entries().empty());
    for (PurchaseOrderGridRow* row : p->gridRows()) {
        EXPECT_FALSE(row->removeButton()->isEnabled());
        EXPECT_TRUE(row->itemCell()->entries().empty());
    }
}

TEST_F(PageTest, TheListCountsSumsBadgesAndOffersDeleteOnlyForDrafts) {
    storedDraft(db);
    // Made 1000 later than the draft, so it is the newer order and is expected in row 0, with the
    // draft in row 1.
    PurchaseOrder submitted = order("po-2", kNow() + 1000, "su-2");
    submitted.grandTotal = 99.5;
    ASSERT_TRUE(db.repository.insertPurchaseOrder({}, submitted).ok());
    ASSERT_TRUE(db.repository.submitPurchaseOrder(submitted, 1, kClerk).ok());
    for (const auto language : {uikit::Language::english, uikit::Language::bengali}) {
        uikit::setCurrentLanguage(language);
        core::MenuPermission permission;
        permission.isRead = permission.isWrite = permission.isDelete = true;
        // Declared before the host, and so destroyed after it, because the list's callback writes
        // into it.
        std::optional<PurchaseOrder> opened;
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* list = new TotalPurchaseOrderListPage(
            std::make_unique<TotalPurchaseOrderListCubit>(db.repository, permission, kShop),
            [&](const std::optional<PurchaseOrder>& o) { opened = o; }, &host);
        column->addWidget(list);
        host.resize(1200, 600);
        host.show();
        auto* model = list->table()->view()->model();
        ASSERT_TRUE(testing_support::waitUntil([&] { return model->rowCount() == 2; }));
        // The count line and the status badges are expected in the same English wording in both
        // languages.
        EXPECT_EQ(list->countLabel()->text(), "2 purchase order(s)");
        EXPECT_EQ(model->index(0, 1).data().toString(), "PO-po-2");
        EXPECT_EQ(model->index(0, 4).data().toString(), "SUBMITTED");
        EXPECT_EQ(model->index(1, 4).data().toString(), "DRAFT");
        // An invalid rectangle means that the row does not offer the action: the submitted order
        // must have no Delete, while the draft below has one.
        EXPECT_FALSE(list->table()->rowActionRect(0, "Delete").isValid());
        EXPECT_TRUE(list->table()->rowActionRect(1, "Delete").isValid());
        // The action is reached by its place in the table, so the click goes to the viewport at
        // the centre of the action's rectangle.
        QTest::mouseClick(list->table()->view()->viewport(), Qt::LeftButton, {},
                          list->table()->rowActionRect(1, "View").center());
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->id, "po-1");
        QCoreApplication::processEvents();
        host.grab().save(testing_support::testOutputDir("purchase_orders") + "/order_list_" +
                         (language == uikit::Language::english ? "en" : "bn") + ".png");
    }
}

using testing_support::waitUntil;

// Uses the repository's own feeds in place of the fixture's played ones, so that typing searches
// real rows. The offers are compared with a ranking worked out from the full list of parties,
// which shows that searching by text loses or reorders nothing.
TEST_F(PageTest, TypingIntoTheSupplierPickerOffersWhatItsRankingOfferedOverAllParties) {
    testing_support::downloadPartyTypes(db.database, {"customer"});
    // Three names containing Karim, in different letter case and at different places in the name,
    // so that the ranking has something to decide.
    for (const auto& [id, name, phone] : std::vector<std::tuple<QString, QString, QString>>{
             {"pa-1", "Karim Traders", "01711000001"}, {"pa-2", "karim store", "01811000002"},
             {"pa-3", "ABDUL KARIM", "01911000003"}})
        db.database.download("parties", id,
                             {{"name", name}, {"company_name", ""}, {"phone", phone}, {"address", ""},
                              {"party_type_id", "pt-customer"}, {"business_id", kShop}, {"created_by", kClerk},
                              {"created_at", 1}});
    db.database.download("parties", "pa-gc",
                         testing_support::generalPartyColumns("customer", "pt-customer", kShop, kClerk));
    const auto realFeeds = repositoryPurchaseOrderEditorFeeds(*db.database.client, kShop);
    PurchaseOrderEntrySetup setup;
    setup.businessId = kShop;
    setup.userId = kClerk;
    setup.permission.isWrite = true;
    setup.now = [this] { return clock; };
    window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    auto* p = new PurchaseOrderEntryPage(
        std::make_unique<PurchaseOrderEntryCubit>(PurchaseOrderEntryServices{db.repository, *realFeeds}, setup), {},
        window.get());
    column->addWidget(p);
    window->resize(1400, 1000);
    window->show();
    testing_support::ScreenDriver screen([this] { return window.get(); }, QStringLiteral("purchase_orders"));

    // What the picker offered over the whole list: its ranking of every party.
    std::optional<QList<parties::Party>> all;
    auto watch = parties::PartyRepository(*db.database.client)
                     .watchPartiesByName(kShop, [&](const QList<parties::Party>& list) { all = list; });
    ASSERT_TRUE(waitUntil([&] { return all.has_value(); }));
    // The expected offers are ranked on both name and mobile number, so a typed number can find a
    // party too.
    const testing_support::OfferedList offered =
        testing_support::offeredList(*all, &parties::Party::partyName, &parties::Party::mobileNumber);

    uikit::SearchableDropdown* picker = p->supplierDropdown()->dropdown();
    // The texts cover a single letter, mixed and upper case, and the start of a phone number: 0171
    // begins the number of Karim Traders and of both seeded suppliers. The last text occurs in
    // none of the names written out here.
    testing_support::expectOffersAsRanked(screen, picker, offered.entries, offered.names,
                                          {"k", "karim", "KAR", "0171", "n/a", "general", "zzz"});
    // After a wrong offer the picker's contents are not what the next step counts on, so the test
    // stops here.
    if (HasFailure()) return;
    // A customer may supply too.
    ASSERT_NO_FATAL_FAILURE(testing_support::pickTheOnlyMatch(screen, picker, "abdul"));
    // The party was stored with the customer type, and its id must still arrive as the order's
    // supplier.
    ASSERT_TRUE(waitUntil([&] { return p->cubit()->state().order.supplierId == "pa-3"; }));
}

}  // namespace

// The list's Print asks about prices, reads the order again and opens the print page with the
// answer; Cancel and a tap outside print nothing; Print is listed only with the print right.
TEST_F(PageTest, TheListsPrintAsksAboutPricesThenOpensTheOrderReadAgain) {
    storedDraft(db);
    struct Case {
        const char* button;  // none: a tap outside the dialog
        // No value means that nothing may be printed; otherwise it is the answer the print has to
        // receive.
        std::optional<bool> withPrice;
    };
    const Case cases[] = {{"purchaseOrderPrintWithPrice", true},
                          {"purchaseOrderPrintWithoutPrice", false},
                          {"purchaseOrderPrintCancel", std::nullopt},
                          {nullptr, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "outside");
        core::MenuPermission permission;
        permission.isRead = permission.isWrite = permission.isDelete = permission.isPrint = true;
        // These two lists record the steps of a print: documents what was asked to be prepared,
        // opened what reached the print page. Both are declared before the host because the list's
        // callback refers to them.
        std::vector<std::pair<QString, bool>> documents;
        std::vector<std::any> opened;
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        // Declared before it is assigned, because the print callback passed to the constructor
        // uses the list itself as the place to show the dialog. It runs only after a click, when
        // the pointer is set.
        TotalPurchaseOrderListPage* list = nullptr;
        list = new TotalPurchaseOrderListPage(
            std::make_unique<TotalPurchaseOrderListCubit>(db.repository, permission, kShop),
            [](const std::optional<PurchaseOrder>&) {}, &host, [&](const PurchaseOrder& order) {
                printPurchaseOrder(
                    list, db.repository, order.id,
                    [&](const PurchaseOrder& read, bool withPrice, std::function<void(std::any)> ready) {
                        documents.emplace_back(read.poNumber, withPrice);
                        // The order number stands in for a prepared document, so the check on
                        // opened can tell that the result is passed on unchanged.
                        ready(read.poNumber);
                    },
                    [&](std::any extra) { opened.push_back(std::move(extra)); });
            });
        column->addWidget(list);
        host.resize(1200, 600);
        host.show();
        ASSERT_TRUE(waitUntil([&] { return list->table()->view()->model()->rowCount() == 1; }));
        EXPECT_EQ(list->table()->rowActionNames(0), (QStringList{"View", "Print", "Delete"}));
        QTest::mouseClick(list->table()->view()->viewport(), Qt::LeftButton, {},
                          list->table()->rowActionRect(0, "Print").center());
        QWidget* dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = host.findChild<QWidget*>("purchaseOrderPrintDialog")); }));
        EXPECT_TRUE(dialog->findChild<QLabel*>() != nullptr);
        if (c.button) {
            auto* button = dialog->findChild<QPushButton*>(c.button);
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            auto* overlay = host.findChild<uikit::ModalOverlay*>("purchaseOrderPrintOverlay");
            ASSERT_TRUE(overlay);
            // A point near the overlay's corner, which lies outside the dialog.
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(2, 2));
        }
        if (c.withPrice) {
            // The order is read again before it is printed, so the result has to be waited for.
            ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
            ASSERT_EQ(documents.size(), 1u);
            EXPECT_EQ(documents[0].first, "PO-po-1") << "the order as read again";
            EXPECT_EQ(documents[0].second, *c.withPrice);
            EXPECT_EQ(std::any_cast<QString>(opened[0]), "PO-po-1");
        } else {
            ASSERT_TRUE(waitUntil([&] { return !host.findChild<QWidget*>("purchaseOrderPrintDialog"); }));
            // Waits a little after the dialog has gone, so that a print started by mistake would
            // have time to show up in the two lists.
            QTest::qWait(50);
            EXPECT_TRUE(documents.empty());
            EXPECT_TRUE(opened.empty());
        }
    }

    // Without the print right the row offers no Print.
    core::MenuPermission readWrite;
    readWrite.isRead = readWrite.isWrite = readWrite.isDelete = true;
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    // A print callback is passed here as well, so the missing right is the only reason for Print
    // not being listed.
    auto* list = new TotalPurchaseOrderListPage(
        std::make_unique<TotalPurchaseOrderListCubit>(db.repository, readWrite, kShop),
        [](const std::optional<PurchaseOrder>&) {}, &host, [](const PurchaseOrder&) {});
    column->addWidget(list);
    host.show();
    ASSERT_TRUE(waitUntil([&] { return list->table()->view()->model()->rowCount() == 1; }));
    EXPECT_EQ(list->table()->rowActionNames(0), (QStringList{"View", "Delete"}));
}
