// The counter as a cashier works it in the whole application against the stand-in server, signed
// up into a new business whose products another device uploaded: "Point of Sale" from the app bar,
// a barcode scanned twice and its line added with Enter, a second product from the picker with
// Ctrl+Enter, Ctrl+F, the cash received and Enter. The sale's rows are here, go up, and the
// server's stock falls. Then a quick sale of an expression to a real customer who pays part of it
// leaves the customer's due in the server's balance summary.
#include "app/application_view.h"
#include "app/root_view.h"
#include "core/foundation/open_carts.h"
#include "core/frame/multi_tab_host.h"
#include "database/engine/database_client.h"
#include "sales/state/sale_panel_texts.h"
#include "sales/state/sale_totals.h"
#include "sales/ui/barcode_reader_input.h"
#include "sales/ui/quick_sale_screen.h"
#include "sales/ui/sale_cart_table.h"
#include "sales/ui/sale_entry_page.h"
#include "sales/ui/sale_entry_tab_frame.h"
#include "sales/ui/sale_line_editor.h"
#include "sales/ui/sale_panel.h"
#include "settings/state/app_state.h"
#include "stock/ui/stock_list_page.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "uikit/choice_fields.h"
#include "uikit/form_views.h"
#include "uikit/buttons.h"
#include "uikit/l10n.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <QScrollArea>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QScrollArea>
#include <QRegularExpression>
#include <QFontMetrics>
#include <QScrollBar>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QToolButton>

#include <limits>
#include <set>

using testing_support::focusIs;
using testing_support::ScreenDriver;
using testing_support::UploadCheck;
using testing_support::waitUntil;
using json = nlohmann::json;

namespace {

class CounterOnTheApplication : public testing_support::ApplicationOnStandIn {
protected:
    // One upload transaction, as another device of the user sends it; the server takes each.
    void upload(const std::string& txn, const testing_support::UploadRows& rows) {
        ApplicationOnStandIn::upload(signedUp_.token, txn, rows, UploadCheck::accepted);
    }

    // Signed up; the ids the uploads need.
    void signUp(ScreenDriver& screen) {
        signedUp_ = signUpToNewBusiness(screen, testing_support::road_accounts::saleEntry);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_FALSE(signedUp_.token.empty());
    }

    // The settings opened from the panel, and the switch of the settings row `rowName`, once
    // shown, scrolled into view.
    void openSettingSwitch(ScreenDriver& screen, const QString& rowName, uikit::ToggleSwitch*& found) {
        testing_support::openFromPanel(screen, "settings", "settings");
        ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("settingTile")) != nullptr; }));
        screen.click(screen.visible<QWidget>(QStringLiteral("settingTile")));
        ASSERT_TRUE(waitUntil([&] {
            auto* row = screen.visible<QWidget>(rowName);
            found = row ? row->findChild<uikit::ToggleSwitch*>() : nullptr;
            return found != nullptr;
        })) << "the settings offer " << rowName.toStdString();
        for (QWidget* up = found->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(found);
                break;
            }
    }
    json common(json data) const { return signedUp_.owned(std::move(data), QDateTime::currentMSecsSinceEpoch()); }

    int uploadQueue() const { return localCount(QStringLiteral("SELECT COUNT(*) FROM ps_crud")); }
    static std::string focusName() {
        QWidget* w = QApplication::focusWidget();
        std::string name;
        for (; w; w = w->parentWidget()) name += w->objectName().toStdString() + "<" + w->metaObject()->className() + "> ";
        return name.empty() ? std::string("none") : name;
    }

    // Rice with an opening stock of 10, uploaded by another device; waits until it is here and the
    // user's menus are on the panel.
    void uploadRice(ScreenDriver& screen) {
        const testing_support::ServerMasterIds server = serverMasterIds(signedUp_.business);
        ASSERT_FALSE(server.unit.empty() || server.openingType.empty());
        upload("other-device-1",
               {{"product_categories",
                 common({{"id", "e2e-cat"}, {"name", "Grocery"}, {"is_global", 0}, {"is_parent", 0}})},
                {"products", common(testing_support::stockProduct(
                                 "e2e-rice", "880100", "Miniket Rice", "e2e-cat", server.unit,
                                 {{"purchase_price", 50}, {"mrp_price", 60}, {"sale_price", 55}}))},
                {"transaction", common(testing_support::openingEntry("e2e-open", server.openingType,
                                                                     QDateTime::currentMSecsSinceEpoch() - 1000))},
                {"transaction_detail", common(testing_support::openingLine("e2e-open", 1, "e2e-rice", 10, 50, 500))}});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(waitUntil([&] {
            return localCount("SELECT COUNT(*) FROM product_stock_summary WHERE product_id = 'e2e-rice'") == 1;
        }, 30000)) << "the stock came down";
        ASSERT_TRUE(waitUntil(
            [&] { return screen.visible<QWidget>("menuGroup_sales") || screen.visible<QWidget>("menuIcon_sales"); }, 20000));
    }
    // "Point of Sale" in the app bar; the tab once its product is listed.
    // `listed`: a fresh page, whose picker lists the product before anything is typed.
    sales::SaleEntryTabFrame* openCounter(ScreenDriver& screen, bool listed = true) {
        auto* pointOfSale = screen.visible<QToolButton>(QStringLiteral("quickEntry0"));
        EXPECT_TRUE(pointOfSale);
        if (!pointOfSale) return nullptr;
        screen.click(pointOfSale);
        sales::SaleEntryTabFrame* tab = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            auto* page = screen.visible<sales::SaleEntryPage>(QStringLiteral("saleEntryPage"));
            tab = page ? page->currentTab() : nullptr;
            return tab && tab->isVisible() && (!listed || tab->editor()->productPicker()->entries().size() == 1);
        }, 20000)) << "the sale page with its product";
        return tab;
    }

    // Types into the product picker and takes its one match from the list: Down, then Enter.
    static void pickProduct(ScreenDriver& screen, sales::SaleLineEditor* editor, const QString& typed) {
        screen.click(editor->productPicker()->lineEdit());
        screen.type(typed);
        ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->matches().size() == 1; }));
        screen.press(Qt::Key_Down);
        ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->listView()->hasFocus(); }));
        screen.press(Qt::Key_Return);
    }

    // Signed up, the rice come down and the counter opened with it listed; null where a step
    // failed (fatally).
    sales::SaleEntryTabFrame* openCounterWithRice(ScreenDriver& screen) {
        signUp(screen);
        if (HasFatalFailure()) return nullptr;
        uploadRice(screen);
        if (HasFatalFailure()) return nullptr;
        return openCounter(screen);
    }

    testing_support::SignedUpBusiness signedUp_;
};

TEST_F(CounterOnTheApplication, AScannedAndAPickedLinePaidInFullAreSavedUploadedAndTakenFromTheServersStock) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sale_entry_e2e");
    signUp(screen);
    if (HasFatalFailure()) return;
    const testing_support::ServerMasterIds server = serverMasterIds(signedUp_.business);
    ASSERT_FALSE(server.unit.empty() || server.openingType.empty() || server.walkIn.empty());
    // The selling price is the MRP; "sale_price" is the lowest one allowed.
    auto product = [&](const char* id, const char* barcode, const char* name, double price) {
        return common(testing_support::stockProduct(
            id, barcode, name, "e2e-cat", server.unit,
            {{"purchase_price", price - 10}, {"mrp_price", price}, {"sale_price", price - 5}}));
    };
    // Rice and oil with an opening stock of 10 each.
    upload("other-device-1",
           {{"product_categories",
             common({{"id", "e2e-cat"}, {"name", "Grocery"}, {"is_global", 0}, {"is_parent", 0}})},
            {"products", product("e2e-rice", "880100", "Miniket Rice", 60)},
            {"products", product("e2e-oil", "880200", "Soybean Oil", 150)},
            {"transaction", common(testing_support::openingEntry("e2e-open", server.openingType,
                                                                 QDateTime::currentMSecsSinceEpoch() - 1000))},
            {"transaction_detail", common(testing_support::openingLine("e2e-open", 1, "e2e-rice", 10, 50, 500))},
            {"transaction_detail", common(testing_support::openingLine("e2e-open", 2, "e2e-oil", 10, 140, 1400))}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] {
        return serverValue("SELECT current_stock FROM product_stock_summary WHERE product_id = 'e2e-rice'") == json(10.0);
    }, 30000));
    ASSERT_TRUE(waitUntil([&] {
        return localCount("SELECT COUNT(*) FROM product_stock_summary WHERE product_id IN ('e2e-rice', 'e2e-oil')") == 2;
    }, 30000)) << "the stock came down";

    // "Point of Sale" in the app bar, once the user's menus are on the panel: before them the tap
    // finds no permission and opens nothing.
    ASSERT_TRUE(waitUntil(
        [&] { return screen.visible<QWidget>("menuGroup_sales") || screen.visible<QWidget>("menuIcon_sales"); }, 20000));
    // Once the menus have settled the counter's page waits built ahead, hidden; the tap shows that one.
    QPointer<sales::SaleEntryPage> ahead;
    ASSERT_TRUE(waitUntil([&] {
        for (sales::SaleEntryPage* page : root->findChildren<sales::SaleEntryPage*>())
            if (page->isBuiltAhead()) ahead = page;
        return !ahead.isNull();
    }, 20000)) << "no sale page built ahead";
    EXPECT_FALSE(ahead->isVisible());
    auto* pointOfSale = screen.visible<QToolButton>(QStringLiteral("quickEntry0"));
    ASSERT_TRUE(pointOfSale);
    EXPECT_EQ(pointOfSale->toolTip(), "Point of Sale");
    screen.click(pointOfSale);
    sales::SaleEntryTabFrame* tab = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        auto* page = screen.visible<sales::SaleEntryPage>(QStringLiteral("saleEntryPage"));
        tab = page ? page->currentTab() : nullptr;
        return tab && tab->isVisible() && tab->editor()->productPicker()->entries().size() == 2;
    }, 20000)) << "the sale page with the two products";
    EXPECT_EQ(screen.visible<sales::SaleEntryPage>(QStringLiteral("saleEntryPage")), ahead.data());
    sales::SaleLineEditor* editor = tab->editor();
    sales::SalePanel* panel = tab->panel();
    uikit::FlexTable* cart = tab->cartTable()->table();
    ASSERT_TRUE(waitUntil([&] { return panel->customerField()->lineEdit()->text() == "General Customer"; }))
        << panel->customerField()->lineEdit()->text().toStdString();

    // The panel fills its column down to the tab's foot, so its fields need no scrolling on an empty cart.
    EXPECT_GE(panel->mapTo(tab, QPoint(0, panel->height())).y(), tab->height() - 16)
        << panel->height() << " of " << tab->height();

    // The tab opens with the caret in the product field (no barcode reader set up).
    ASSERT_TRUE(focusIs(editor->productPicker()->lineEdit())) << focusName();

    // The scanner sends the code and Enter, twice; Enter alone then adds the line.
    screen.click(editor->codeField()->lineEdit());
    ASSERT_TRUE(focusIs(editor->codeField()->lineEdit())) << focusName() << " active "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    screen.type(QStringLiteral("880100"));
    screen.press(Qt::Key_Return);
    screen.type(QStringLiteral("880100"));
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        return editor->productPicker()->field()->text() == "Miniket Rice" && editor->quantityField()->text() == "2";
    })) << editor->productPicker()->field()->text().toStdString() << " x " << editor->quantityField()->text().toStdString()
        << " | " << tab->cubit().state().message.toStdString() << " | " << toasts().join(" | ").toStdString();
    EXPECT_EQ(editor->priceField()->text(), "60");
    ASSERT_TRUE(focusIs(editor->codeField()->lineEdit())) << focusName();
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cart->isVisible() && cart->model()->rowCount() == 1; }));

    // The oil from the product picker: typed, Down into the list, Enter; Ctrl+Enter adds it.
    ASSERT_NO_FATAL_FAILURE(pickProduct(screen, editor, QStringLiteral("Soy")));
    ASSERT_TRUE(waitUntil([&] { return editor->priceField()->text() == "150"; }))
        << editor->priceField()->text().toStdString();
    ASSERT_TRUE(focusIs(editor->quantityField()->lineEdit())) << focusName();
    screen.press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return cart->model()->rowCount() == 2; }));
    const QLocale locale = uikit::currentLocale();
    ASSERT_TRUE(waitUntil([&] { return panel->invoiceAmountLabel()->text().contains(uikit::formatTakaAmount(270, locale)); }))
        << panel->invoiceAmountLabel()->text().toStdString();
    // The editor empties itself a turn after the line is in and gives its entry the focus back.
    ASSERT_TRUE(focusIs(tab->focusTarget())) << focusName();

    // Ctrl+F pays in full; the cash handed over, then Enter saves.
    screen.press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return panel->paidField()->text() == "270"; })) << panel->paidField()->text().toStdString();
    ASSERT_TRUE(focusIs(panel->paidField()->lineEdit())) << focusName();
    // Enter walks on to "Cash Received", which scrolls into sight.
    screen.press(Qt::Key_Return);
    QLineEdit* cash = panel->cashReceivedField()->lineEdit();
    ASSERT_TRUE(focusIs(cash)) << focusName();
    ASSERT_TRUE(waitUntil([&] { return cash->visibleRegion().boundingRect().height() == cash->height(); }))
        << "the cash received field is scrolled out of sight";
    screen.type(QStringLiteral("500"));
    ASSERT_TRUE(waitUntil([&] { return panel->cashReturnableLabel()->text().contains(uikit::formatTakaAmount(230, locale, 2)); }))
        << panel->cashReturnableLabel()->text().toStdString();
    screen.shot(QStringLiteral("sale_before_save"));
    // The next sale's tab waits built; the save shows it.
    auto* host = screen.visible<core::MultiTabHost>(QStringLiteral("multiTabHost"));
    ASSERT_TRUE(host);
    ASSERT_TRUE(waitUntil([&] { return host->hasPageAhead(); }));
    QPointer<QWidget> taken;
    QObject::connect(host, &core::MultiTabHost::pageTaken, host, [&taken](QWidget* page) { taken = page; });
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Sale added successfully"); }, 20000)) << toasts().join(" | ").toStdString();
    screen.shot(QStringLiteral("sale_saved"));
    ASSERT_TRUE(waitUntil([&] { return taken && host->currentPage() == taken; }));
    auto* successor = qobject_cast<sales::SaleEntryTabFrame*>(taken.data());
    ASSERT_TRUE(successor);
    // Taken, it reads the stored invoice numbers again: the one just saved among them.
    const QString savedNumber = localRow(QStringLiteral("SELECT invoice_no FROM sales")).value(0).toString().toLower();
    ASSERT_TRUE(waitUntil([&] { return successor->cubit().state().existingInvoiceNumbers.contains(savedNumber); }));
    EXPECT_NE(successor->cubit().state().invoiceNo.toLower(), savedNumber);
    // The next sale is typed at once: the successor's product field has the keyboard, not a field
    // of the tab that closed.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == successor->focusTarget(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), successor->focusTarget()) << "the focus stays after the save's last turn";

    // The rows here.
    const QVariantList sale = localRow(QStringLiteral(
        "SELECT id, total_invoice_amount, total_paid, due_collection, advance_collection, discount_amount, "
        "receive_amount, customer_id, is_quick_sale, previous_balance FROM sales"));
    ASSERT_EQ(sale.size(), 10);
    const QString saleId = sale[0].toString();
    EXPECT_EQ(sale.mid(1),
              (QVariantList{270.0, 270.0, 0.0, 0.0, 0.0, 500.0, QString::fromStdString(server.walkIn), 0, 0.0}));
    EXPECT_EQ(localCount("SELECT COUNT(*) FROM sales"), 1);
    EXPECT_EQ(localRow("SELECT group_concat(product_id || ':' || quantity || ':' || price, ' ') FROM (SELECT * FROM "
                       "sale_details WHERE sale_id = ? ORDER BY product_id)",
                       {saleId}),
              (QVariantList{"e2e-oil:1.0:150.0 e2e-rice:2.0:60.0"}));
    const QVariantList money = localRow(QStringLiteral(
        "SELECT t.id, t.total_amount, t.cash, t.receivable, t.advance_receive, t.sales_discount, t.vat, t.customer_id "
        "FROM \"transaction\" t JOIN transaction_type tt ON tt.id = t.transaction_type_id WHERE tt.content_key = 'sale' "
        "AND t.reference_no = ?"),
                                        {saleId});
    ASSERT_EQ(money.size(), 8);
    EXPECT_EQ(money.mid(1), (QVariantList{270.0, 270.0, 0.0, 0.0, 0.0, 0.0, QString::fromStdString(server.walkIn)}));
    const QString moneyId = money[0].toString();
    EXPECT_EQ(localRow("SELECT group_concat(d.product_id || ':' || d.quantity || ':' || d.unit_price || ':' || "
                       "d.total_amount, ' ') FROM (SELECT * FROM transaction_detail WHERE transaction_id = ? ORDER BY "
                       "product_id) d",
                       {moneyId}),
              (QVariantList{"e2e-oil:1.0:150.0:150.0 e2e-rice:2.0:60.0:120.0"}));
    EXPECT_EQ(localCount("SELECT COUNT(*) FROM transaction_detail d JOIN sale_details s ON s.id = d.reference_no WHERE "
                         "d.transaction_id = ?",
                         {moneyId}),
              2)
        << "each stock row names its sale line";

    // Uploaded: the queue empties, the server holds the same rows and counts the stock down.
    ASSERT_TRUE(waitUntil([&] { return uploadQueue() == 0; }, 30000)) << uploadQueue();
    const std::string id = saleId.toStdString();
    ASSERT_TRUE(waitUntil([&] { return serverValue("SELECT total_invoice_amount FROM sales WHERE id = ?", {id}) == json(270.0); },
                          30000));
    EXPECT_EQ(serverValue("SELECT receive_amount FROM sales WHERE id = ?", {id}), json(500.0));
    EXPECT_EQ(serverValue("SELECT COUNT(*) FROM sale_details WHERE sale_id = ?", {id}), json(2.0));
    EXPECT_EQ(serverValue("SELECT cash FROM \"transaction\" WHERE id = ?", {moneyId.toStdString()}), json(270.0));
    EXPECT_EQ(serverValue("SELECT SUM(quantity) FROM transaction_detail WHERE transaction_id = ?", {moneyId.toStdString()}),
              json(3.0));
    ASSERT_TRUE(waitUntil([&] {
        return serverValue("SELECT current_stock FROM product_stock_summary WHERE product_id = 'e2e-rice'") == json(8.0);
    }, 30000)) << serverValue("SELECT current_stock FROM product_stock_summary WHERE product_id = 'e2e-rice'").dump();
    EXPECT_EQ(serverValue("SELECT current_stock FROM product_stock_summary WHERE product_id = 'e2e-oil'"), json(9.0));
}

// A sale half rung up waits in its tab while the cashier looks at another page, and is there again
// when the counter is opened from the app bar.
TEST_F(CounterOnTheApplication, AHalfRungSaleWaitsInItsTabWhileAnotherPageIsOpen) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sale_parked_e2e");
    sales::SaleEntryTabFrame* tab = openCounterWithRice(screen);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tab);

    // Two of rice in the cart, and the next search half typed.
    sales::SaleLineEditor* editor = tab->editor();
    ASSERT_NO_FATAL_FAILURE(pickProduct(screen, editor, QStringLiteral("Mini")));
    QLineEdit* quantity = editor->quantityField()->lineEdit();
    ASSERT_TRUE(waitUntil([&] { return quantity->hasFocus() && quantity->selectedText() == quantity->text(); }));
    screen.type(QStringLiteral("2"));
    screen.press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return tab->cartTable()->table()->model()->rowCount() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->lineEdit()->hasFocus(); })) << focusName();
    screen.type(QStringLiteral("Soy"));
    screen.shot(QStringLiteral("before_leaving"));

    // Another page from the panel; the counter is gone from the screen.
    testing_support::openFromPanel(screen, "cash_box", "cash_flow");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<sales::SaleEntryPage>(QStringLiteral("saleEntryPage")); }));

    // Back at the counter: the same cart and the half-typed search.
    tab = openCounter(screen, false);
    ASSERT_TRUE(tab);
    uikit::FlexTable* cart = tab->cartTable()->table();
    ASSERT_TRUE(waitUntil([&] { return cart->model()->rowCount() == 1; }))
        << cart->model()->rowCount();
    EXPECT_TRUE(screen.shownText(QStringLiteral("Miniket Rice")));
    ASSERT_EQ(tab->cubit().state().lines.size(), 1u);
    EXPECT_EQ(tab->cubit().state().lines.front().quantity, 2);
    EXPECT_EQ(tab->editor()->productPicker()->lineEdit()->text(), QStringLiteral("Soy"));
    // The caret is back where the cashier left it: what is typed next goes on the search.
    ASSERT_TRUE(waitUntil([&] { return tab->editor()->productPicker()->lineEdit()->hasFocus(); })) << focusName();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tab->editor()->productPicker()->isListShown()) << "the list opened over the fields by itself";
    screen.type(QStringLiteral("a"));
    EXPECT_EQ(tab->editor()->productPicker()->lineEdit()->text(), QStringLiteral("Soya"));
    EXPECT_TRUE(waitUntil([&] { return tab->editor()->productPicker()->isListShown(); })) << "typing opens it";
    screen.shot(QStringLiteral("after_coming_back"));

    // The language changed in the settings while the sale waits: the parked tab reads in Bangla too.
    // A sale-page switch turned meanwhile changes the business's flags: the sale still waits.
    uikit::ToggleSwitch* noteSwitch = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSettingSwitch(screen, QStringLiteral("settingSwitch_item_wise_note"), noteSwitch));
    const bool noteBefore = noteSwitch->isChecked();
    screen.click(noteSwitch);
    ASSERT_TRUE(waitUntil([&] { return noteSwitch->isChecked() != noteBefore; }));
    QComboBox* language = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        auto* row = screen.visible<uikit::LabeledDropdownRow>(QStringLiteral("settingDropdown_app_language"));
        language = row ? row->comboBox() : nullptr;
        return language != nullptr;
    }));
    screen.click(language);
    ASSERT_TRUE(waitUntil([&] { return language->view()->isVisible(); }));
    screen.press(Qt::Key_Home);
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return uikit::currentLanguage() == uikit::Language::bengali; }));
    tab = openCounter(screen, false);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(waitUntil([&] { return screen.shownText(QStringLiteral("মোট দাম")); }));
    EXPECT_EQ(tab->cartTable()->table()->model()->rowCount(), 1) << "the half-rung sale outlived the settings change";
    EXPECT_EQ(tab->cubit().state().lines.size(), 1u);
    // Names the shop stored stay as stored: the product, the unit, the general customer, the pay
    // mode and the invoice number.
    QStringList stored{"Miniket", "Rice", "Soya", "Dozen", "General", "Customer", "Due", "SN"};
    stored << tab->panel()->invoiceField()->text().split(QRegularExpression(QStringLiteral("[^A-Za-z]+")), Qt::SkipEmptyParts);
    // The delivery challan's button (the business uses challans by default) is English in both languages.
    stored << QStringList{"Print", "Delivery", "Challan"};
    const QStringList left = testing_support::englishLeftovers(tab, stored);
    EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(" | ")).toStdString();
    screen.shot(QStringLiteral("after_coming_back_bn"));
    uikit::setCurrentLanguage(uikit::Language::english);
}

// The line discount is switched on in the settings, as a shopkeeper finds it: the sale page's
// "Item Wise Discount" switch, flipped by a click, gives the counter's line editor its discount
// pair, whose percent typed into reaches the line.
TEST_F(CounterOnTheApplication, TheSettingsSwitchTurnsTheLineDiscountOnAtTheCounter) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sale_line_discount_e2e");
    sales::SaleEntryTabFrame* tab = openCounterWithRice(screen);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tab);
    EXPECT_FALSE(screen.visible<QWidget>(QStringLiteral("lineDiscountFields"))) << "off as the business starts";

    uikit::ToggleSwitch* discountSwitch = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        openSettingSwitch(screen, QStringLiteral("settingSwitch_sale_show_item_wise_discount"), discountSwitch));
    ASSERT_FALSE(discountSwitch->isChecked());
    screen.shot(QStringLiteral("sale_page_settings"));
    screen.click(discountSwitch);
    ASSERT_TRUE(waitUntil([&] { return discountSwitch->isChecked(); }));

    tab = openCounter(screen, false);
    ASSERT_TRUE(tab);
    QWidget* pair = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        pair = screen.visible<QWidget>(QStringLiteral("lineDiscountFields"));
        return pair && tab->isAncestorOf(pair);
    })) << "the counter shows the line discount";
    sales::SaleLineEditor* editor = tab->editor();
    ASSERT_NO_FATAL_FAILURE(pickProduct(screen, editor, QStringLiteral("Mini")));
    ASSERT_TRUE(focusIs(editor->quantityField()->lineEdit()));
    // The rice's price is in (its stock is read beside the window): a discount is a part of it.
    ASSERT_TRUE(waitUntil([&] {
        const sales::SaleEntryState& s = tab->cubit().state();
        return !s.isLoadingLineStock && s.lineSalePrice > 0;
    }));
    auto* fields = qobject_cast<uikit::LineEditorFields*>(pair);
    ASSERT_TRUE(fields);
    uikit::LabeledTextField* percent = fields->percentField();
    screen.click(percent->lineEdit());
    percent->lineEdit()->selectAll();
    screen.type(QStringLiteral("10"));
    ASSERT_TRUE(waitUntil([&] { return tab->cubit().state().lineDiscountPercentage == 10; }))
        << tab->cubit().state().lineDiscountPercentage << " of " << tab->cubit().state().lineSalePrice;
    EXPECT_TRUE(waitUntil([&] { return fields->amountField()->text() == uikit::formatNumberForDisplay(
                                           tab->cubit().state().lineSalePrice / 10); }))
        << fields->amountField()->text().toStdString();
    screen.shot(QStringLiteral("line_discount_on"));
}

// The counter from the keyboard: Tab walks the line editor as it is laid out and on into the panel,
// never out of the tab; Escape leaves the shortcuts working; after an add the product list stays
// closed until the cashier types.
TEST_F(CounterOnTheApplication, TheKeyboardWalksTheCounterInTheOrderOfItsForm) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sale_keyboard_e2e");
    sales::SaleEntryTabFrame* tab = openCounterWithRice(screen);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tab);
    sales::SaleLineEditor* editor = tab->editor();
    sales::SalePanel* panel = tab->panel();
    ASSERT_TRUE(focusIs(editor->productPicker()->lineEdit())) << focusName();

    // Tab from the product field: price, quantity, unit, then on past the add button into the panel,
    // whose customer comes before its payment.
    const std::vector<QWidget*> expected{editor->priceField()->lineEdit(), editor->quantityField()->lineEdit(),
                                         editor->unitField()->lineEdit()};
    for (QWidget* next : expected) {
        screen.press(Qt::Key_Tab);
        ASSERT_TRUE(focusIs(next)) << "expected " << next->parentWidget()->parentWidget()->objectName().toStdString()
                                   << ", focus on " << focusName();
    }
    bool passedAdd = false;
    bool reachedCustomer = false;
    for (int i = 0; i < 20 && !reachedCustomer; ++i) {
        screen.press(Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        ASSERT_TRUE(now && tab->isAncestorOf(now)) << "Tab left the tab: " << focusName();
        passedAdd = passedAdd || now == editor->submitButton();
        reachedCustomer = now == panel->customerField()->lineEdit();
        ASSERT_NE(now, panel->paidField()->lineEdit()) << "the paid amount came before the customer";
    }
    EXPECT_TRUE(passedAdd) << "the add button was passed over";
    EXPECT_TRUE(reachedCustomer) << "Tab never reached the customer; focus on " << focusName();

    // Escape in the product field, then Ctrl+E still reaches the price.
    screen.click(editor->productPicker()->lineEdit());
    ASSERT_TRUE(focusIs(editor->productPicker()->lineEdit()));
    screen.press(Qt::Key_Escape);
    EXPECT_NE(QApplication::focusWidget(), editor->productPicker()->lineEdit());
    screen.press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(focusIs(editor->priceField()->lineEdit())) << focusName();

    // A line added: the caret is back in the product field, its list closed.
    ASSERT_NO_FATAL_FAILURE(pickProduct(screen, editor, QStringLiteral("Mini")));
    ASSERT_TRUE(focusIs(editor->quantityField()->lineEdit()));
    screen.press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return tab->cubit().state().lines.size() == 1; }));
    ASSERT_TRUE(focusIs(editor->productPicker()->lineEdit())) << focusName();
    EXPECT_FALSE(editor->productPicker()->isListShown()) << "the list opened by itself over the fields";
    screen.shot(QStringLiteral("after_add"));
}

// The counter by keyboard alone: Enter takes each product's only match, the list draws its
// highlighted row, the cart is one stop of Tab and Shift+Tab whose rows the keys walk, open and
// remove (asked first, Escape closing the question), Ctrl+C and Ctrl+A act from a field with its
// text selected, Ctrl+F's full payment reads back clean, and the tabs switch by mouse and by
// Ctrl+Tab / Ctrl+Shift+Tab with the product field taking the focus each time.
TEST_F(CounterOnTheApplication, TheCounterRunsByKeyboardAlone) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sale_keys_e2e");
    sales::SaleEntryTabFrame* tab = openCounterWithRice(screen);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tab);
    sales::SaleLineEditor* editor = tab->editor();
    sales::SalePanel* panel = tab->panel();
    QLineEdit* product = editor->productPicker()->lineEdit();
    ASSERT_TRUE(focusIs(product)) << focusName();

    // A dear product beside the rice, so that the full payment passes a thousand.
    const testing_support::ServerMasterIds server = serverMasterIds(signedUp_.business);
    upload("other-device-2",
           {{"products", common(testing_support::stockProduct("e2e-oil", "880200", "Sunflower Oil", "e2e-cat",
                                                               server.unit, {{"purchase_price", 700},
                                                                             {"mrp_price", 800},
                                                                             {"sale_price", 750}}))},
            {"transaction", common(testing_support::openingEntry("e2e-open-2", server.openingType,
                                                                 QDateTime::currentMSecsSinceEpoch() - 1000))},
            {"transaction_detail", common(testing_support::openingLine("e2e-open-2", 1, "e2e-oil", 10, 700, 7000))}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->entries().size() == 2; }, 30000));

    // Each product's only match taken with Enter: two of oil, then two of rice.
    const auto addOnlyMatch = [&](const QString& typed, const QString& id) {
        screen.type(typed);
        ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->matches().size() == 1; }));
        screen.press(Qt::Key_Return);
        ASSERT_TRUE(focusIs(editor->quantityField()->lineEdit())) << focusName();
        ASSERT_TRUE(waitUntil([&] { return tab->cubit().state().lineProduct.id == id; }));
        const size_t before = tab->cubit().state().lines.size();
        screen.type(QStringLiteral("2"));
        screen.press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return tab->cubit().state().lines.size() == before + 1; }))
            << tab->cubit().state().message.toStdString();
        ASSERT_TRUE(focusIs(product)) << focusName();
    };
    ASSERT_NO_FATAL_FAILURE(addOnlyMatch(QStringLiteral("Sun"), QStringLiteral("e2e-oil")));
    ASSERT_NO_FATAL_FAILURE(addOnlyMatch(QStringLiteral("Mini"), QStringLiteral("e2e-rice")));
    const double total = sales::saleGrandTotal(tab->cubit().state());
    ASSERT_GT(total, 1000);

    // The list draws the row Down highlights.
    screen.type(QStringLiteral("Mini"));
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->matches().size() == 1; }));
    screen.press(Qt::Key_Down);
    QListView* list = editor->productPicker()->listView();
    ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));
    EXPECT_TRUE(waitUntil([&] {
        const QRect row = list->visualRect(list->model()->index(0, 0));
        return list->viewport()->grab().toImage().pixelColor(row.right() - 4, row.top() + 4) ==
               uikit::colors::selectedFill;
    })) << "the highlighted row is not drawn";
    screen.shot(QStringLiteral("highlighted_match"));
    screen.press(Qt::Key_Up);
    ASSERT_TRUE(focusIs(product));
    screen.press(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return product->text().isEmpty(); }));

    // Tab reaches the cart in one stop and leaves it with the next; Shift+Tab comes back the same way.
    QAbstractItemView* cart = tab->cartTable()->table()->view();
    const auto tabTo = [&](QWidget* target) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) screen.press(Qt::Key_Tab);
        return focusIs(target);
    };
    ASSERT_TRUE(tabTo(cart)) << focusName();
    screen.press(Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] {
        QWidget* now = QApplication::focusWidget();
        return now && now != cart && panel->isAncestorOf(now);
    })) << "Tab stayed in the cart: " << focusName();
    screen.press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(focusIs(cart)) << focusName();
    screen.press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(focusIs(editor->resetButton())) << focusName();
    screen.press(Qt::Key_Tab);
    ASSERT_TRUE(focusIs(cart));

    // Entering the cart highlights its first row; the arrow keys move the highlight, visibly.
    ASSERT_EQ(tab->cartTable()->highlightedRow(), std::optional<int>(0));
    screen.press(Qt::Key_Down);
    ASSERT_EQ(tab->cartTable()->highlightedRow(), std::optional<int>(1));
    screen.press(Qt::Key_Up);
    ASSERT_EQ(tab->cartTable()->highlightedRow(), std::optional<int>(0));
    const QRect row = cart->visualRect(cart->model()->index(0, 1));
    const QColor shown = cart->viewport()->grab().toImage().pixelColor(row.left() + 2, row.top() + 2);
    EXPECT_LT(shown.blue() + 40, shown.red()) << "the highlighted row is not amber: " << shown.name().toStdString();
    const QColor other = cart->viewport()->grab().toImage().pixelColor(row.left() + 2, row.bottom() + 4);
    EXPECT_EQ(other, QColor(Qt::white)) << "the next row is drawn highlighted too";
    screen.shot(QStringLiteral("cart_row_highlighted"));

    // Delete asks first; Escape closes the question and the line stays.
    screen.press(Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("deleteOverlay")) != nullptr; }));
    screen.shot(QStringLiteral("delete_asked"));
    screen.press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>(QStringLiteral("deleteOverlay")); }));
    EXPECT_EQ(tab->cubit().state().lines.size(), 2u);

    // F2 opens the line in the editor; Ctrl+Enter puts it back.
    ASSERT_TRUE(tabTo(cart)) << focusName();
    screen.press(Qt::Key_F2);
    ASSERT_TRUE(waitUntil([&] { return tab->cubit().state().isEditingLine; }));
    ASSERT_TRUE(focusIs(editor->priceField()->lineEdit())) << focusName();
    screen.press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !tab->cubit().state().isEditingLine; }));
    ASSERT_EQ(tab->cubit().state().lines.size(), 2u);

    // From a field whose text is selected, Ctrl+C goes to the party and Ctrl+A opens the charges.
    screen.press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(focusIs(editor->priceField()->lineEdit()));
    editor->priceField()->lineEdit()->selectAll();
    screen.press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(focusIs(panel->customerField()->lineEdit())) << focusName();
    panel->customerField()->lineEdit()->selectAll();
    screen.press(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("saleChargesDialog")) != nullptr; }));
    screen.press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>(QStringLiteral("saleChargesDialog")); }));

    // Ctrl+F writes the full amount as a cashier types it, without a warning.
    screen.press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(focusIs(panel->paidField()->lineEdit()));
    ASSERT_TRUE(waitUntil([&] { return tab->cubit().state().paidAmount == total; }));
    EXPECT_EQ(panel->paidField()->text(), QString::number(total));
    EXPECT_FALSE(panel->paidField()->errorText().has_value()) << panel->paidField()->errorText()->toStdString();
    screen.shot(QStringLiteral("full_paid"));

    // Delete asked again, its "Yes" reached by Tab and pressed with Return.
    screen.press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(focusIs(product)) << focusName();
    ASSERT_TRUE(tabTo(cart)) << focusName();
    screen.press(Qt::Key_Delete);
    QPushButton* yes = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (yes = screen.visible<QPushButton>(QStringLiteral("deleteYes"))) != nullptr; }));
    for (int i = 0; i < 4 && QApplication::focusWidget() != yes; ++i) screen.press(Qt::Key_Tab);
    ASSERT_TRUE(focusIs(yes)) << focusName();
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return tab->cubit().state().lines.size() == 1; }));

    // A second tab, then the first chosen by mouse: its product field takes the typing and the keys.
    auto* host = screen.visible<core::MultiTabHost>(QStringLiteral("multiTabHost"));
    ASSERT_TRUE(host);
    screen.click(host->findChild<QPushButton*>(QStringLiteral("newTabButton")));
    ASSERT_TRUE(waitUntil([&] { return host->tabList().tabs().size() == 2; }));
    auto* second = qobject_cast<sales::SaleEntryTabFrame*>(host->currentPage());
    ASSERT_TRUE(second && second != tab);
    ASSERT_TRUE(waitUntil([&] { return second->cubit().state().status != sales::SaleEntryTabStatus::loading; }));
    ASSERT_TRUE(focusIs(second->editor()->productPicker()->lineEdit())) << focusName();
    QToolButton* first = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (first = screen.visible<QToolButton>(QStringLiteral("tabLabel1"))) != nullptr; }));
    screen.click(first);
    ASSERT_TRUE(waitUntil([&] { return host->currentPage() == tab; }));
    ASSERT_TRUE(focusIs(product)) << focusName();
    screen.type(QStringLiteral("So"));
    EXPECT_EQ(product->text(), QStringLiteral("So"));
    screen.press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(focusIs(editor->priceField()->lineEdit())) << focusName();
    screen.press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return host->currentPage() == second; }));
    ASSERT_TRUE(focusIs(second->editor()->productPicker()->lineEdit())) << focusName();
    screen.press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return host->currentPage() == tab; }));
    ASSERT_TRUE(focusIs(product)) << focusName();
    // Shift+Tab as some input tools send it: Tab with Shift.
    screen.press(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return host->currentPage() == second; }));
    screen.press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return host->currentPage() == tab; }));
    ASSERT_TRUE(focusIs(product)) << focusName();
    screen.shot(QStringLiteral("back_on_the_first_tab"));
}

// Runs `act` on the turn after a sale tab still to be built in steps is placed in its page (before
// its first step's turn), once.
class OnTabPlacedInSteps : public QObject {
public:
    explicit OnTabPlacedInSteps(std::function<void(sales::SaleEntryTabFrame*)> act) : act_(std::move(act)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (done_ || event->type() != QEvent::ChildAdded) return false;
        auto* tab = qobject_cast<sales::SaleEntryTabFrame*>(static_cast<QChildEvent*>(event)->child());
        if (!tab || tab->isBuilt()) return false;
        done_ = true;
        QMetaObject::invokeMethod(
            this, [this, tab = QPointer<sales::SaleEntryTabFrame>(tab)] { act_(tab); }, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(sales::SaleEntryTabFrame*)> act_;
    bool done_ = false;
};

// A tab built ahead makes its parts on idle turns of its own; taken before they are all made (the
// counter opened from the app bar, a new tab), it shows whole, and the keys the cashier types land
// where they land on a tab made in one turn: the product field, Ctrl+C the panel's customer.
TEST_F(CounterOnTheApplication, ATabTakenWhileItsPartsAreStillBeingBuiltShowsWholeAndTakesTheKeys) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sale_steps_e2e");
    // Taken, and whether it was whole, the moment it was placed and the moment after it was taken.
    struct Caught {
        QPointer<sales::SaleEntryTabFrame> tab;
        bool wholeWhenPlaced = true;
        bool wholeWhenTaken = false;
    };
    auto typeIntoTab = [&](sales::SaleEntryTabFrame* tab) {
        QLineEdit* product = tab->editor()->productPicker()->lineEdit();
        ASSERT_TRUE(focusIs(product)) << focusName();
        screen.type(QStringLiteral("Mini"));
        EXPECT_EQ(product->text(), QStringLiteral("Mini"));
        ASSERT_TRUE(waitUntil([&] { return tab->editor()->productPicker()->matches().size() == 1; }));
        screen.press(Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(focusIs(tab->panel()->customerField()->lineEdit())) << focusName();
        EXPECT_TRUE(tab->cartTable()->isVisible());
    };

    // The page built ahead of the counter's opening: "Point of Sale" pressed before its tab's parts came.
    Caught opened;
    OnTabPlacedInSteps openAtOnce([&](sales::SaleEntryTabFrame* tab) {
        opened.tab = tab;
        opened.wholeWhenPlaced = tab && tab->isBuilt();
        if (auto* pointOfSale = screen.visible<QToolButton>(QStringLiteral("quickEntry0"))) {
            QTest::mouseClick(pointOfSale, Qt::LeftButton, {}, pointOfSale->rect().center());
            opened.wholeWhenTaken = tab && tab->isVisible() && tab->isBuilt();
        }
    });
    signUp(screen);
    if (HasFatalFailure()) return;
    uploadRice(screen);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return !opened.tab.isNull(); }, 20000)) << "no tab built ahead in steps";
    EXPECT_FALSE(opened.wholeWhenPlaced);
    EXPECT_TRUE(opened.wholeWhenTaken) << "the counter opened on a tab not yet whole";
    auto* page = screen.visible<sales::SaleEntryPage>(QStringLiteral("saleEntryPage"));
    ASSERT_TRUE(page && page->currentTab() == opened.tab);
    ASSERT_NO_FATAL_FAILURE(typeIntoTab(opened.tab));

    // The next sale's tab the host builds ahead, taken by a new tab before its parts came.
    auto* host = screen.visible<core::MultiTabHost>(QStringLiteral("multiTabHost"));
    ASSERT_TRUE(host);
    Caught added;
    OnTabPlacedInSteps addAtOnce([&](sales::SaleEntryTabFrame* tab) {
        added.tab = tab;
        added.wholeWhenPlaced = tab && tab->isBuilt();
        host->addPendingTab();
        added.wholeWhenTaken = tab && host->currentPage() == tab && tab->isVisible() && tab->isBuilt();
    });
    // One built ahead already (while the keys above were typed) goes to a tab of its own; the host
    // builds the next one a second later.
    if (host->hasPageAhead()) host->addPendingTab();
    ASSERT_TRUE(waitUntil([&] { return !added.tab.isNull(); }, 20000)) << "no next tab built ahead in steps";
    EXPECT_FALSE(added.wholeWhenPlaced);
    EXPECT_TRUE(added.wholeWhenTaken) << "the new tab showed before it was whole";
    ASSERT_NO_FATAL_FAILURE(typeIntoTab(added.tab));
}

// Carts holding lines are not lost unasked: signing out and closing the window first ask, naming
// how many carts would go; Escape or "No" keeps everything, "Yes" closes.
TEST_F(CounterOnTheApplication, SigningOutOrClosingTheWindowWithLinesInTwoTabsAsksFirst) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sale_carts_close_e2e");
    sales::SaleEntryTabFrame* tab = openCounterWithRice(screen);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tab);
    const auto addRice = [&](sales::SaleEntryTabFrame* into) {
        ASSERT_NO_FATAL_FAILURE(pickProduct(screen, into->editor(), QStringLiteral("Mini")));
        ASSERT_TRUE(focusIs(into->editor()->quantityField()->lineEdit()));
        screen.press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return into->cubit().state().lines.size() == 1; }));
    };
    ASSERT_NO_FATAL_FAILURE(addRice(tab));
    auto* host = screen.visible<core::MultiTabHost>(QStringLiteral("multiTabHost"));
    ASSERT_TRUE(host);
    screen.click(host->findChild<QPushButton*>(QStringLiteral("newTabButton")));
    ASSERT_TRUE(waitUntil([&] { return host->tabList().tabs().size() == 2; }));
    auto* second = qobject_cast<sales::SaleEntryTabFrame*>(host->currentPage());
    ASSERT_TRUE(second);
    ASSERT_TRUE(waitUntil([&] { return second->editor()->productPicker()->entries().size() == 1; }));
    ASSERT_NO_FATAL_FAILURE(addRice(second));
    const QString twoCarts = uikit::tr2(core::kCartsWouldGo).arg(QStringLiteral("2"));

    // Sign out from the profile menu: the question names the two carts; Escape keeps the session.
    screen.click(QStringLiteral("profileButton"));
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QPushButton>(QStringLiteral("profileSignOut")) != nullptr; }));
    screen.click(screen.visible<QPushButton>(QStringLiteral("profileSignOut")));
    QLabel* question = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (question = screen.visible<QLabel>(QStringLiteral("confirmationMessage"))) != nullptr; }));
    EXPECT_TRUE(question->text().startsWith(twoCarts)) << question->text().toStdString();
    screen.shot(QStringLiteral("sign_out_asked"));
    screen.press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>(QStringLiteral("confirmationOverlay")); }));
    EXPECT_EQ(second->cubit().state().lines.size(), 1u);

    // Closing the window asks the same; "No" keeps it open, "Yes" closes it.
    EXPECT_FALSE(root->close());
    ASSERT_TRUE(waitUntil([&] { return (question = screen.visible<QLabel>(QStringLiteral("confirmationMessage"))) != nullptr; }));
    EXPECT_TRUE(question->text().startsWith(twoCarts)) << question->text().toStdString();
    screen.shot(QStringLiteral("close_asked"));
    screen.click(screen.visible<QPushButton>(QStringLiteral("confirmationNo")));
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>(QStringLiteral("confirmationOverlay")); }));
    EXPECT_TRUE(root->isVisible());
    EXPECT_FALSE(root->close());
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QPushButton>(QStringLiteral("confirmationYes")) != nullptr; }));
    screen.click(screen.visible<QPushButton>(QStringLiteral("confirmationYes")));
    EXPECT_TRUE(waitUntil([&] { return !root->isVisible(); }));
}

// With a line in the cart the whole panel is in view at the commonest counter screen, 1366x768:
// the pay mode, "Send SMS", the cash received and returnable and both save buttons show whole
// without scrolling. At 1024x768 Tab reaches every one of them and scrolls each into view.
TEST_F(CounterOnTheApplication, TheWholePanelIsInViewAt1366AndEveryFieldIsReachedAt1024) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sale_panel_view_e2e");
    sales::SaleEntryTabFrame* tab = openCounterWithRice(screen);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tab);
    ASSERT_NO_FATAL_FAILURE(pickProduct(screen, tab->editor(), QStringLiteral("Mini")));
    ASSERT_TRUE(focusIs(tab->editor()->quantityField()->lineEdit()));
    screen.press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return tab->cubit().state().lines.size() == 1; }));
    sales::SalePanel* panel = tab->panel();
    auto* scroll = panel->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    using Wanted = std::pair<QWidget*, const char*>;
    const std::vector<Wanted> wanted{Wanted{panel->invoiceField(), "invoice number"},
                                     Wanted{panel->customerField(), "customer"},
                                     Wanted{panel->discountPercentField(), "discount"},
                                     Wanted{panel->discountAmountField(), "discount amount"},
                                     Wanted{panel->paidField(), "paid amount"},
                                     Wanted{panel->payModeBox(), "pay mode"},
                                     Wanted{panel->sendSmsBox(), "Send SMS"},
                                     Wanted{panel->cashReceivedField(), "cash received"},
                                     Wanted{panel->cashReturnableLabel(), "cash returnable"},
                                     Wanted{panel->noteButton(), "note"},
                                     Wanted{panel->receivableLabel(), "total receivable"},
                                     Wanted{panel->saveButton(), "Save"},
                                     Wanted{panel->savePrintButton(), "Save & Print"}};
    // The part of a widget its parents and the window leave in view.
    const auto shownPart = [](QWidget* w) {
        QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
        for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
            r &= QRect(up->mapToGlobal(QPoint(0, 0)), up->size());
        return r;
    };
    // A widget shows whole: nothing of it clipped by the scrolled column, the panel or the window.
    const auto whole = [&](QWidget* w) { return w->isVisible() && shownPart(w).size() == w->size(); };
    const auto outOfView = [&] {
        QStringList out;
        for (const auto& [w, name] : wanted) {
            if (!whole(w)) {
                const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
                out << QStringLiteral("%1 at %2,%3 %4x%5 shows %6 high")
                           .arg(QString::fromLatin1(name))
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height())
                           .arg(shownPart(w).height());
            }
        }
        return out;
    };
    // Settled: the window at its size, the panel in the language, every layout request handled and
    // the rectangles the same on two looks in a row.
    const auto settle = [&](QSize size) {
        std::vector<QRect> last;
        return waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            std::vector<QRect> now;
            for (const auto& [w, name] : wanted) now.emplace_back(w->mapTo(w->window(), QPoint(0, 0)), w->size());
            const bool same = now == last;
            last = now;
            return root->size() == size && panel->saveButton()->text() == uikit::tr2(sales::texts::save) && same;
        });
    };
    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        uikit::setCurrentLanguage(language);
        const QString suffix = language == uikit::Language::english ? QStringLiteral("en") : QStringLiteral("bn");
        SCOPED_TRACE(suffix.toStdString());
        root->resize(1366, 768);
        scroll->verticalScrollBar()->setValue(0);
        ASSERT_TRUE(settle(QSize(1366, 768)));
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(outOfView().isEmpty()) << outOfView().join(" | ").toStdString();
        // The sign-up's toasts tapped away, so the picture shows the panel's foot.
        for (uikit::StatusToastView* toast : uikit::visibleStatusToasts(root.get())) QTest::mouseClick(toast, Qt::LeftButton);
        waitUntil([&] { return uikit::visibleStatusToasts(root.get()).isEmpty(); });
        screen.shot(QStringLiteral("panel_1366_") + suffix);

        // The small window: Tab from the customer field reaches each, shown whole once it has the focus.
        root->resize(1024, 768);
        ASSERT_TRUE(settle(QSize(1024, 768)));
        screen.press(Qt::Key_C, Qt::ControlModifier);
        ASSERT_TRUE(focusIs(panel->customerField()->lineEdit())) << focusName();
        std::set<QWidget*> reached;
        for (int i = 0; i < 30 && QApplication::focusWidget() != panel->savePrintButton(); ++i) {
            screen.press(Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            ASSERT_TRUE(now && panel->isAncestorOf(now)) << "Tab left the panel: " << focusName();
            for (const auto& [w, name] : wanted) {
                if (now != w && !w->isAncestorOf(now)) continue;
                reached.insert(w);
                EXPECT_TRUE(waitUntil([&, w = w] { return whole(w); })) << name << " not scrolled into view";
            }
        }
        for (const auto& [w, name] : wanted) {
            // Figures, not fields; the walk starts at the customer, after the invoice number; "Send
            // SMS" is off for the general customer.
            if (qobject_cast<QLabel*>(w) || w == panel->invoiceField() || w == panel->customerField() || !w->isEnabled())
                continue;
            EXPECT_TRUE(reached.count(w)) << name << " never reached by Tab";
        }
        screen.shot(QStringLiteral("panel_1024_tabbed_") + suffix);
    }
    uikit::setCurrentLanguage(uikit::Language::english);
}

// The counter with a line in its cart fits the laptop's window and a small one: every field and
// button shows whole from left to right (the panel scrolls only up and down), and the cart needs no
// sideways scrolling.
TEST_F(CounterOnTheApplication, TheCounterFitsTheWindowFromSideToSide) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sale_fit_e2e");
    signUp(screen);
    if (HasFatalFailure()) return;
    // A customer with a long name, from another device.
    const QString longName = QStringLiteral("Abdur Rahman Trading House");
    const std::string customerType = serverValue("SELECT id FROM party_types WHERE content_key = 'customer'");
    ASSERT_FALSE(customerType.empty());
    upload("other-device-1", {{"parties", common({{"id", "e2e-long"}, {"name", longName.toStdString()},
                                                  {"company_name", ""}, {"phone", "01711223355"}, {"address", ""},
                                                  {"party_type_id", customerType}})}});
    if (HasFatalFailure()) return;
    uploadRice(screen);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return localCount("SELECT COUNT(*) FROM parties WHERE id = 'e2e-long'") == 1; }, 30000))
        << "the customer came down";
    sales::SaleEntryTabFrame* tab = openCounter(screen);
    ASSERT_TRUE(tab);
    sales::SaleLineEditor* editor = tab->editor();
    uikit::FlexTable* cart = tab->cartTable()->table();
    // A text its field cuts: the editor's text wider than its room, or the label wider than the outline.
    const auto cutTexts = [&] {
        QStringList cut;
        sales::SalePanel* panel = tab->panel();
        for (uikit::LabeledTextField* f : {panel->invoiceField(), panel->discountPercentField(), panel->discountAmountField()}) {
            if (f->lineEdit()->fontMetrics().horizontalAdvance(f->text()) > uikit::lineEditTextRoom(f->lineEdit()))
                cut << f->objectName() + QStringLiteral(": ") + f->text();
            if (QFontMetrics(uikit::appFont(14)).horizontalAdvance(f->labelText()) > f->labelRoom())
                cut << f->objectName() + QStringLiteral(" label: ") + f->labelText();
        }
        QLineEdit* name = panel->customerField()->lineEdit();
        if (name->fontMetrics().horizontalAdvance(name->text()) > uikit::lineEditTextRoom(name))
            cut << QStringLiteral("customer: ") + name->text();
        if (name->toolTip() != name->text()) cut << QStringLiteral("customer's tooltip: ") + name->toolTip();
        return cut;
    };
    // Every field whole from side to side, in both languages and at both widths.
    const auto checkFits = [&](const QString& stage) {
        for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
            uikit::setCurrentLanguage(language);
            for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
                const QString name = QStringLiteral("%1%2_%3")
                                         .arg(stage, QString::number(size.width()),
                                              language == uikit::Language::english ? "en" : "bn");
                SCOPED_TRACE(name.toStdString());
                root->resize(size);
                ASSERT_TRUE(waitUntil([&] { return root->size() == size; }));
                // Settled: the cart's columns follow the width it now has.
                ASSERT_TRUE(waitUntil([&] {
                    QScrollBar* sideways = cart->findChild<QAbstractScrollArea*>()->horizontalScrollBar();
                    return sideways->maximum() == 0;
                })) << "the cart scrolls sideways";
                EXPECT_TRUE(waitUntil([&] { return cutTexts().isEmpty(); })) << cutTexts().join(" | ").toStdString();
                if (stage.isEmpty()) {
                    EXPECT_EQ(tab->panel()->customerField()->lineEdit()->text(), longName);
                }
                screen.shot(QStringLiteral("counter_") + name);
                const QStringList cut = screen.cutAtTheSides(tab);
                EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
            }
        }
        uikit::setCurrentLanguage(uikit::Language::english);
    };
    // An empty cart first, as the counter opens.
    checkFits(QStringLiteral("empty_"));
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(pickProduct(screen, editor, QStringLiteral("Mini")));
    ASSERT_TRUE(focusIs(editor->quantityField()->lineEdit()));
    screen.press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return cart->isVisible() && cart->model()->rowCount() == 1; }));
    // The long-named customer, typed into the customer field and taken with Enter.
    // Once the editor started again after the add (the caret back in the scanner) and the tab's
    // first customer (the general one) shows, the cashier types over it.
    ASSERT_TRUE(waitUntil([&] { return editor->productPicker()->field()->text().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] {
        const parties::Party& shown = tab->cubit().state().customer;
        return !shown.id.isEmpty() && tab->panel()->customerField()->lineEdit()->text() == shown.partyName;
    }));
    screen.click(tab->panel()->customerField()->lineEdit());
    ASSERT_TRUE(focusIs(tab->panel()->customerField()->lineEdit())) << focusName();
    tab->panel()->customerField()->lineEdit()->selectAll();
    screen.press(Qt::Key_Backspace);
    screen.type(QStringLiteral("Abdur"));
    ASSERT_TRUE(waitUntil([&] {
        uikit::SearchDropdownField* customer = tab->panel()->customerField();
        return customer->isMenuShown() && customer->menu()->model()->rowCount() == 1 &&
               customer->menuRowText(0).startsWith(longName);
    })) << tab->panel()->customerField()->lineEdit()->text().toStdString();
    QTest::keyClick(tab->panel()->customerField()->menu(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return tab->cubit().state().customer.id == QStringLiteral("e2e-long"); }));
    checkFits(QString());

    uikit::setCurrentLanguage(uikit::Language::english);
}

TEST_F(CounterOnTheApplication, AQuickSaleOfAnExpressionToACustomerPayingPartLeavesTheDueOnTheServer) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "quick_sale_e2e");
    signUp(screen);
    if (HasFatalFailure()) return;
    const std::string customerType = serverValue("SELECT id FROM party_types WHERE content_key = 'customer'");
    ASSERT_FALSE(customerType.empty());
    upload("other-device-1", {{"parties", common({{"id", "e2e-karim"}, {"name", "Karim Uddin"}, {"company_name", ""},
                                                  {"phone", "01711223344"}, {"address", "Sylhet"},
                                                  {"party_type_id", customerType}})}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return localCount("SELECT COUNT(*) FROM parties WHERE id = 'e2e-karim'") == 1; }, 30000))
        << "the customer came down";

    screen.click(QStringLiteral("quickSaleButton"));
    sales::QuickSaleScreen* quick = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        quick = screen.visible<sales::QuickSaleScreen>(QStringLiteral("quickSaleScreen"));
        return quick && quick->cubit().state().generalCustomer.has_value();
    }, 20000));
    bool offered = false;
    quick->cubit().searchCustomers(QStringLiteral("Karim"), [&](const QList<parties::Party>& found) {
        for (const parties::Party& p : found)
            if (p.id == "e2e-karim") offered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return offered; })) << "the customer is offered";

    // The total as the cashier adds it up.
    screen.click(quick->totalField()->lineEdit());
    screen.type(QStringLiteral("1,200+300"));
    ASSERT_TRUE(waitUntil([&] { return quick->cubit().state().totalAmount == 1500; }))
        << quick->totalField()->text().toStdString() << " = " << quick->cubit().state().totalAmount;

    // The customer: typed, Down into the list, Enter.
    QLineEdit* customer = quick->customerField()->lineEdit();
    screen.click(customer);
    customer->selectAll();
    screen.press(Qt::Key_Backspace);
    screen.type(QStringLiteral("Karim"));
    // The menu lists the answer for the typed text once it arrives from the database.
    QAbstractItemView* menu = quick->customerField()->menu();
    ASSERT_TRUE(waitUntil([&] {
        return quick->customerField()->isMenuShown() && menu->model()->rowCount() == 1 &&
               menu->model()->index(0, 0).data().toString().contains(QStringLiteral("Karim"));
    }));
    QTest::keyClick(menu, Qt::Key_Down);
    if (!menu->currentIndex().isValid()) QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return quick->cubit().state().party && quick->cubit().state().party->id == "e2e-karim"; }));

    // Paid 1,000 of it.
    screen.click(quick->paidField()->lineEdit());
    quick->paidField()->lineEdit()->selectAll();
    screen.press(Qt::Key_Backspace);
    screen.type(QStringLiteral("1000"));
    ASSERT_TRUE(waitUntil([&] { return quick->dueField()->text() == "500"; })) << quick->dueField()->text().toStdString();
    EXPECT_EQ(quick->totalField()->text(), "1,500");
    screen.shot(QStringLiteral("quick_sale_before_save"));
    screen.click(quick->saveButton());
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Sale successfully")));

    const QVariantList sale = localRow(QStringLiteral(
        "SELECT id, total_invoice_amount, total_paid, due_collection, advance_collection, customer_id, is_quick_sale "
        "FROM sales"));
    ASSERT_EQ(sale.size(), 7);
    EXPECT_EQ(sale.mid(1), (QVariantList{1500.0, 1000.0, 500.0, 0.0, "e2e-karim", 1}));
    EXPECT_EQ(localCount("SELECT COUNT(*) FROM sale_details"), 0);
    EXPECT_EQ(localRow("SELECT t.total_amount, t.cash, t.receivable FROM \"transaction\" t JOIN transaction_type tt ON "
                       "tt.id = t.transaction_type_id WHERE tt.content_key = 'sale' AND t.reference_no = ?",
                       {sale[0]}),
              (QVariantList{1500.0, 1000.0, 500.0}));

    ASSERT_TRUE(waitUntil([&] { return uploadQueue() == 0; }, 30000)) << uploadQueue();
    ASSERT_TRUE(waitUntil([&] {
        return serverValue("SELECT net_receivable FROM party_balance_summary WHERE party_id = 'e2e-karim'") == json(500.0);
    }, 30000)) << serverValue("SELECT net_receivable FROM party_balance_summary WHERE party_id = 'e2e-karim'").dump();
    EXPECT_EQ(serverValue("SELECT total_receivable FROM party_balance_summary WHERE party_id = 'e2e-karim'"), json(500.0));
}

}  // namespace

// A sale rung up while the server cannot be reached waits in the upload queue; the server comes
// back, another device adds stock, and the application is started again on the same database.
// After the PIN the queued sale goes up, the write checkpoint that follows lets the download
// apply, and the stock list shows the server's stock within seconds; Sync Info says synced only
// once the queue is empty and the download is no longer held.
TEST_F(CounterOnTheApplication, AnOfflineSaleGoesUpAfterARestartAndTheServersStockComesDown) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sale_offline_restart_e2e");
    sales::SaleEntryTabFrame* tab = openCounterWithRice(screen);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tab);
    const std::string riceStock = "SELECT current_stock FROM product_stock_summary WHERE product_id = 'e2e-rice'";

    const testing_support::ServerMasterIds server = serverMasterIds(signedUp_.business);
    // Offline: two of rice sold, paid in full; the sale waits in the queue.
    launcher->goOffline();
    ASSERT_NO_FATAL_FAILURE(pickProduct(screen, tab->editor(), QStringLiteral("Mini")));
    QLineEdit* quantity = tab->editor()->quantityField()->lineEdit();
    ASSERT_TRUE(waitUntil([&] { return quantity->hasFocus() && quantity->selectedText() == quantity->text(); }));
    screen.type(QStringLiteral("2"));
    screen.press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return tab->cubit().state().lines.size() == 1; }));
    // The editor empties itself a turn after the line is in and gives its entry the focus back.
    ASSERT_TRUE(focusIs(tab->focusTarget())) << focusName();
    screen.press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return tab->panel()->paidField()->text() == "120"; }));
    // Ctrl+F moves the focus to the paid field after writing it: Return is for that field.
    ASSERT_TRUE(focusIs(tab->panel()->paidField()->lineEdit())) << focusName();
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(focusIs(tab->panel()->cashReceivedField()->lineEdit())) << focusName();
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Sale added successfully"); }, 20000))
        << toasts().join(" | ").toStdString();
    ASSERT_GT(uploadQueue(), 0) << "the sale waits for the server";

    // Closed; the server back online, where another device brings five more.
    restartApplication([&] {
        launcher->comeBackOnline();
        upload("other-device-2",
               {{"transaction", common(testing_support::openingEntry("e2e-open-2", server.openingType,
                                                                     QDateTime::currentMSecsSinceEpoch()))},
                {"transaction_detail", common(testing_support::openingLine("e2e-open-2", 1, "e2e-rice", 5, 50, 250))}});
        ASSERT_TRUE(waitUntil([&] { return serverValue(riceStock) == json(15.0); }, 30000)) << serverValue(riceStock).dump();
    });
    if (HasFatalFailure()) return;
    // The download is held while `target_checkpoint_request_id` is at its maximum.
    const auto gateHeld = [&] {
        return localValue(QStringLiteral("SELECT value FROM ps_kv WHERE key = 'target_checkpoint_request_id'"))
                   .toString() == QString::number(std::numeric_limits<qint64>::max());
    };
    // Every state Sync Info shows, from the start on: synced only with nothing waiting or held.
    ASSERT_TRUE(waitUntil([&] { return view() && view()->appState(); }, 20000));
    QStringList syncedTooEarly;
    const core::Subscription syncWatch = view()->appState()->subscribe([&](const settings::AppState& state) {
        if (screen.visible<QWidget>(QStringLiteral("SyncInfoButton")) &&
            state.syncState.status == core::LocalSyncStatus::synced && (uploadQueue() != 0 || gateHeld()))
            syncedTooEarly << QStringLiteral("synced with %1 waiting, gate %2")
                                  .arg(uploadQueue())
                                  .arg(gateHeld() ? "held" : "open");
    });
    ASSERT_NO_FATAL_FAILURE(unlockWithPin(screen, testing_support::road_accounts::saleEntry.pin,
                                          testing_support::road_accounts::saleEntry.business));
    testing_support::openFromPanel(screen, "stock", "stock");
    auto* list = screen.find<stock::StockListPage>("stockListPage");
    ASSERT_TRUE(list);
    const auto riceShown = [&] {
        auto* model = list->table()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->cellAt(r, 1).text.startsWith(QStringLiteral("Miniket Rice"))) return model->cellAt(r, 4).text;
        return QString();
    };
    // The server counts the sale: 10 + 5 - 2.
    EXPECT_TRUE(waitUntil([&] { return serverValue(riceStock) == json(13.0); }, 30000)) << serverValue(riceStock).dump();
    EXPECT_TRUE(waitUntil([&] {
        return riceShown().section(' ', 0, 0) == QStringLiteral("13") && uploadQueue() == 0 && !gateHeld();
    }, 20000)) << "shown " << riceShown().toStdString() << ", queue " << uploadQueue() << ", gate "
               << (gateHeld() ? "held" : "open");
    screen.shot(QStringLiteral("stock_after_restart"));
    EXPECT_TRUE(waitUntil([&] { return view()->appState()->state().syncState.status == core::LocalSyncStatus::synced; }))
        << "Sync Info never says synced";
    EXPECT_TRUE(syncedTooEarly.isEmpty()) << syncedTooEarly.join(" | ").toStdString();
}
