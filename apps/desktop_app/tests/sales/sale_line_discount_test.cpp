// The line discount as the cashier types it: quantities, discount amounts and percentages typed
// key by key (or pasted) into the real line editor, and the line and sale the tab would save,
// against figures worked out by hand.
#include <gtest/gtest.h>

#include "sale_line_fixture.h"

#include "sales/state/sale_entry_checks.h"
#include "sales/state/sale_totals.h"
#include "sales/ui/sale_line_editor.h"
#include "testing/screen_driver.h"
#include "testing/test_window.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"

#include <QLineEdit>
#include <QTest>

using namespace sales;
using namespace sale_line_test;
using testing_support::waitUntil;

namespace {

enum class Field { quantity, discountAmount, discountPercent };
enum class Way { keys, paste };

struct Typed {
    Field field;
    QString text;
    Way way = Way::keys;
};

struct LineCase {
    const char* name;
    double mrp;
    double productDiscount;  // the product's own discount amount
    double vat;
    std::vector<Typed> typing;
    double discount;  // the saved line's
    double percentage;
    double invoice;  // the saved sale's
};

// What a typed sale comes to: its line's figures and the sale's invoice amount.
struct SavedSale {
    double quantity = 0;
    double discount = 0;
    double percentage = 0;
    double invoice = 0;
    bool operator==(const SavedSale&) const = default;
};

bool shownAs(const uikit::LabeledTextField* field, double value) {
    const std::optional<double> shown = uikit::parseNumberOrNull(field->text());
    return shown && uikit::formatNumberForDisplay(*shown) == uikit::formatNumberForDisplay(value);
}

class SaleLineDiscount : public ::testing::Test, public LineTab {
protected:
    SaleLineDiscount() { testing_support::layOutEnglishWindow(window, {1280, 800}); }

    SavedSale typeSale(const LineCase& c) {
        products::Product p = product("pr-d", c.mrp);
        p.discountAmount = c.productDiscount;
        p.discountPercentage = c.productDiscount / c.mrp * 100;
        p.vat = c.vat;
        source.products[p.id] = p;
        source.batchLists[p.id] = {batch(p.id, "", 100000)};
        source.units[p.unitId] = {*p.unit};

        auto cubit = tab();
        auto* editor = new SaleLineEditor(*cubit, {.itemWiseDiscount = true, .itemWiseVat = true}, &window);
        window.layout()->addWidget(editor);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        cubit->selectLineProduct(pick(p));
        EXPECT_TRUE(waitUntil([&] {
            const SaleEntryState& s = cubit->state();
            return !s.isLoadingLineStock && s.lineSalePrice == c.mrp && !s.lineUnit.id.isEmpty();
        }));
        auto* pair = editor->findChild<uikit::LineEditorFields*>(QStringLiteral("lineDiscountFields"));
        for (const Typed& t : c.typing) {
            uikit::LabeledTextField* field = t.field == Field::quantity         ? editor->quantityField()
                                             : t.field == Field::discountAmount ? pair->amountField()
                                                                                : pair->percentField();
            screen.click(field->lineEdit());
            field->lineEdit()->selectAll();
            if (t.way == Way::paste)
                screen.paste(t.text);
            else
                screen.type(t.text);
            // The pair shows the state again: its late writes have come.
            EXPECT_TRUE(waitUntil([&] {
                const SaleEntryState& s = cubit->state();
                return shownAs(pair->percentField(), s.lineDiscountPercentage) &&
                       shownAs(pair->amountField(), s.lineDiscountAmount);
            })) << c.name;
        }
        screen.press(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return cubit->state().lines.size() == 1; })) << c.name;
        SavedSale saved;
        if (cubit->state().lines.size() != 1) return saved;
        const Sale sale = buildSaleFromEntry(cubit->state(), std::nullopt, std::nullopt,
                                             {.businessId = sales_test::kBusiness, .userId = "user-abc", .now = 1});
        const SaleLine& line = sale.lines->front();
        saved = {line.quantity, line.discount.value_or(-1), line.discountPercentage.value_or(-1),
                 sale.totalInvoiceAmount};
        delete editor;
        return saved;
    }

    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("sales_line_discount")};
};

// MRP 60 with a product discount of 5 (8.333 %): each quantity keeps the percentage, the amount
// is p / 100 × the gross. 3 × 150 with VAT 10: a typed amount keeps its value and the
// percentage follows it; a typed percentage gives the amount.
TEST_F(SaleLineDiscount, EveryWayOfTypingSavesTheFiguresWorkedOutByHand) {
    const Field q = Field::quantity;
    const Field a = Field::discountAmount;
    const Field pc = Field::discountPercent;
    const std::vector<LineCase> cases{
        {"quantity 1", 60, 5, 0, {{q, "1"}}, 5, 8.33, 55},
        {"quantity 10", 60, 5, 0, {{q, "10"}}, 50, 8.33, 550},
        {"quantity 1000", 60, 5, 0, {{q, "1000"}}, 5000, 8.33, 55000},
        {"quantity 1000 pasted", 60, 5, 0, {{q, "1000", Way::paste}}, 5000, 8.33, 55000},
        {"quantity 1.75", 60, 5, 0, {{q, "1.75"}}, 8.75, 8.33, 96.25},
        {"quantity 0.01", 60, 5, 0, {{q, "0.01"}}, 0.05, 8.33, 0.55},
        {"quantity 25", 60, 5, 0, {{q, "25"}}, 125, 8.33, 1375},
        {"quantity 25 over 1000", 60, 5, 0, {{q, "1000"}, {q, "25"}}, 125, 8.33, 1375},
        {"amount 30 on 3 x 150", 150, 0, 10, {{q, "3"}, {a, "30"}}, 30, 6.67, 465},
        {"amount 30 pasted", 150, 0, 10, {{q, "3"}, {a, "30", Way::paste}}, 30, 6.67, 465},
        {"amount 2.5 on 3 x 150", 150, 0, 10, {{q, "3"}, {a, "2.5"}}, 2.5, 0.56, 492.5},
        {"amount then quantity", 150, 0, 10, {{a, "30"}, {q, "3"}}, 90, 20, 405},
        {"percent 10 on 3 x 150", 150, 0, 10, {{q, "3"}, {pc, "10"}}, 45, 10, 450},
        {"percent 12.5 on 3 x 150", 150, 0, 10, {{q, "3"}, {pc, "12.5"}}, 56.25, 12.5, 438.75},
    };
    for (const LineCase& c : cases) {
        const SavedSale first = typeSale(c);
        EXPECT_DOUBLE_EQ(first.discount, c.discount) << c.name;
        EXPECT_DOUBLE_EQ(first.percentage, c.percentage) << c.name;
        EXPECT_DOUBLE_EQ(first.invoice, c.invoice) << c.name;
        // The same sale typed again saves the same rows.
        EXPECT_EQ(typeSale(c), first) << c.name;
        if (HasFatalFailure()) return;
    }
}

}  // namespace
