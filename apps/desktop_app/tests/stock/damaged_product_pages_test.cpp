/*
 * Works the damaged product entry page and list page with simulated clicks and keys, over one test
 * database. A submitted damage passes from the fields through the entry's cubit into the tables,
 * and the list page shows it from there. Much of this reaches the screen later than the input that
 * caused it, so the steps wait for a state or a text before they go on.
 */
#include "stock/ui/damaged_product_entry_page.h"
#include "stock/ui/damaged_product_list_page.h"

#include "stock_state_fixture.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/test_window.h"
#include "uikit/l10n.h"
#include "uikit/choice_fields.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>

#include "uikit/dates.h"
#include "uikit/l10n.h"

#include <QDateTime>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace stock;
using stock_testing::kBusiness;
using testing_support::waitUntil;

namespace {

class DamagedProductPagesTest : public ::testing::Test {
protected:
    DamagedProductPagesTest() {
        fixture.writeLocally("open-1", "product_opening_entry", "p1", 13, QString("B1"), 20);
        // Gives the window its layout, which the tests need before they can add pages through
        // window.layout().
        testing_support::layOutEnglishRow(window, {1400, 800});
    }
    // Returns a bare pointer: adding the page to the window's layout makes the window its parent,
    // which then deletes it. Each page gets a cubit of its own.
    DamagedProductEntryPage* entryPage(std::function<void()> onClose, std::optional<DamagedProduct> entry = {}) {
        return new DamagedProductEntryPage(
            std::make_unique<DamagedProductEntryCubit>(
                DamagedProductEntryRepositories{units, damages, transactions, stock},
                DamagedProductEntryContext{.userId = "user-1", .businessId = kBusiness, .manageStock = true,
                                           .canWrite = true},
                std::move(entry)),
            std::move(onClose));
    }

    // Members are destroyed in reverse order, so the window and the pages inside it go before the
    // repositories and the database that their cubits use.
    stock_testing::StockStateDatabase fixture;
    catalogue::UnitRepository units{*fixture.database.client};
    DamagedProductRepository damages{*fixture.database.client};
    books::TransactionRepository transactions{*fixture.database.client};
    StockRepository stock{*fixture.database.client};
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("stock_damage")};
};

TEST_F(DamagedProductPagesTest, ADamageTypedIntoTheEntryShowsInTheList) {
    int closed = 0;
    auto* list = new DamagedProductListPage(
        std::make_unique<DamagedProductListCubit>(damages, transactions, kBusiness, true), {true, true, true}, {});
    auto* entry = entryPage([&] { ++closed; });
    window.layout()->addWidget(list);
    window.layout()->addWidget(entry);
    window.show();

    // Nothing chosen: the checks speak at the first submit.
    screen.click(QStringLiteral("damagedSubmitButton"));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Product is required!")));
    // The date starts as today, so it is never missing; the calendar box shows its icon.
    EXPECT_FALSE(screen.shownText(QStringLiteral("Date is required!")));
    // The expected text comes from the date formatter with the current locale, so the check does
    // not tie the field to one written pattern.
    EXPECT_EQ(entry->dateField()->text(),
              uikit::formatDateByType(uikit::currentLocale(), QDateTime(QDate::currentDate(), QTime(0, 0))));
    EXPECT_FALSE(entry->dateButton()->icon().isNull());

    auto* product = screen.find<QLineEdit>(QStringLiteral("damagedProductField"));
    // The picker's products must have arrived before anything is typed, or there would be nothing
    // to match.
    ASSERT_TRUE(waitUntil([&] { return !entry->cubit()->state().pickerProducts.isEmpty(); }));
    screen.typeInto(product, QStringLiteral("Ri"));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Rice")));
    screen.press(Qt::Key_Down);
    // Return has to reach the list, not the text field, so the test waits until the Down key has
    // moved the focus.
    ASSERT_TRUE(waitUntil([&] { return entry->productField()->listView()->hasFocus(); }));
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return entry->cubit()->state().product.has_value(); }));
    // B1 is chosen without a click, and its label carries the 13 in stock from the opening entry.
    ASSERT_TRUE(waitUntil([&] { return entry->batchField()->comboBox()->currentText() == "B1 (13 pc)"; }))
        << entry->batchField()->comboBox()->currentText().toStdString();

    // More than the batch holds is refused with what it holds, in the chosen unit.
    auto* quantity = screen.find<QLineEdit>(QStringLiteral("damagedQuantityField"));
    // Selecting the old text first makes the typing replace it; otherwise the new digits would be
    // added to the old ones.
    const auto retype = [&](QLineEdit* field, const QString& text) {
        screen.click(field);
        screen.press(Qt::Key_A, Qt::ControlModifier);
        screen.type(text);
    };
    // 20 is above the 13 in B1, so the field's check must refuse it; the 2 typed next is within
    // stock.
    retype(quantity, QStringLiteral("20"));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Quantity exceeds the available stock 13.0 pc!")));
    retype(quantity, QStringLiteral("2"));
    auto* price = screen.find<QLineEdit>(QStringLiteral("damagedPriceField"));
    // A price with paisa is taken as typed, Bangla digits as their Latin digits.
    retype(price, QString::fromUtf8("৪.২৫"));
    EXPECT_EQ(price->text(), QStringLiteral("4.25"));
    ASSERT_TRUE(waitUntil([&] { return entry->totalLabel()->text().contains(QStringLiteral("4.25")); }))
        << entry->totalLabel()->text().toStdString();
    // Shows that the field keeps a fraction. The quantity then goes back to 2 and the price to 4,
    // the figures that are submitted.
    retype(quantity, QStringLiteral("2.5"));
    EXPECT_EQ(quantity->text(), QStringLiteral("2.5"));
    retype(quantity, QStringLiteral("2"));
    retype(price, QStringLiteral("4"));
    entry->setDate(QDate::currentDate());
    // The total is drawn from the entered figures, so waiting for it makes sure the quantity of 2
    // has been taken in before the submit.
    ASSERT_TRUE(waitUntil([&] { return entry->totalLabel()->text().contains("(2 Piece * "); }))
        << entry->totalLabel()->text().toStdString() << " / " << quantity->text().toStdString() << " / "
        << price->text().toStdString();
    screen.shot(QStringLiteral("damaged_product_entry_en"));
    screen.click(QStringLiteral("damagedSubmitButton"));
    // The close callback marks a finished save; if it never comes, the cubit's message tells why.
    ASSERT_TRUE(waitUntil([&] { return closed == 1; })) << entry->cubit()->state().message.toStdString();
    EXPECT_EQ(fixture.database.count("product_damages"), 1);
    // Nothing here tells the list page to reload; it must pick up the new damage by itself. Stock
    // then reads 13 - 2 = 11.
    ASSERT_TRUE(waitUntil([&] { return list->table()->model()->rowCount() == 1; }));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("2 pc")));
    EXPECT_DOUBLE_EQ(stock.readBatchWiseStock(kBusiness, "p1").value().front().currentStock, 11);
    screen.shot(QStringLiteral("damaged_product_list_en"));
}

TEST_F(DamagedProductPagesTest, TheEntryReadsInBangla) {
    auto* entry = entryPage([] {});
    window.layout()->addWidget(entry);
    window.show();
    // The language changes after the page is shown, so texts already drawn must be translated in
    // place.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    ASSERT_TRUE(screen.waitForText(QString::fromUtf8("সাবমিট")));
    // Kept outside the lambda so that the leftovers of the last try can be printed when the wait
    // runs out.
    QStringList left;
    const bool bangla = waitUntil([&] {
        left = testing_support::englishLeftovers(&window, {});
        return left.isEmpty();
    });
    EXPECT_TRUE(bangla) << left.join(" | ").toStdString();
    screen.shot(QStringLiteral("damaged_product_entry_bn"));
    // The language is set for the whole program and not for this window, so it is put back for the
    // tests that follow.
    uikit::setCurrentLanguage(uikit::Language::english);
}

}  // namespace
