// Names that look like markup, as a shop may type them or another device may sync them: the
// business (typed at sign-up) and its address, a customer and its address, a product. The app bar
// and every details page that shows them shows them as written; a label that reads one of them as
// rich text fails the road.
#include "app/root_view.h"
#include "testing/application_road.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_data.h"
#include "testing/visible_texts.h"
#include "uikit/tables.h"
#include "uikit/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

using testing_support::ScreenDriver;
using testing_support::UploadCheck;
using testing_support::waitUntil;
using json = nlohmann::json;

const QString kBusiness = QStringLiteral("Rahim <b>Store</b>");
const QString kBusinessAddress = QStringLiteral("<a href=x>Sylhet</a>");
const QString kCustomer = QStringLiteral("<font color=red size=7>Karim</font>");
const QString kCustomerAddress = QStringLiteral("<a href=x>Road 1</a>");
const QString kProduct = QStringLiteral("Rahim <b>Rice</b>");
const QString kSaleNote = QStringLiteral("<font color=red size=7>999</font>");

class NamesAsWritten : public testing_support::SignedUpRoad {
protected:
    static QStringList labelsReadingMarkup(const QWidget* page) {
        return testing_support::labelsReadingAsMarkup(
            page, {kBusiness, kBusinessAddress, kCustomer, kCustomerAddress, kProduct, kSaleNote});
    }
    // Each text is on `page` as written, in a label, a field or a table's cell, and no label reads markup.
    static void expectShownAsWritten(const QWidget* page, const QStringList& texts) {
        const auto shown = [page] {
            return (testing_support::visibleTexts(page) + testing_support::visibleCellTexts(page)).join(QLatin1Char('\n'));
        };
        for (const QString& text : texts)
            EXPECT_TRUE(waitUntil([&] { return shown().contains(text); }))
                << text.toStdString() << " is not shown as written on " << page->objectName().toStdString() << ":\n"
                << shown().toStdString();
        EXPECT_TRUE(labelsReadingMarkup(page).isEmpty())
            << page->objectName().toStdString() << ": " << labelsReadingMarkup(page).join(" | ").toStdString();
    }
    // The list opened from the panel, its row showing `name` once its page has come, and its "View".
    static void viewRowOf(ScreenDriver& screen, const QString& group, const QString& tile, const QString& name) {
        testing_support::openFromPanel(screen, group, tile);
        uikit::FlexTable* table = nullptr;
        int row = -1;
        ASSERT_TRUE(waitUntil(
            [&] {
                for (uikit::FlexTable* t : screen.window()->findChildren<uikit::FlexTable*>()) {
                    if (!t->isVisible()) continue;
                    for (int r = 0; r < t->model()->rowCount(); ++r)
                        for (int c = 0; c < t->model()->columnCount(); ++c)
                            if (t->model()->data(t->model()->index(r, c), Qt::DisplayRole).toString() == name) {
                                table = t;
                                row = r;
                                return true;
                            }
                }
                return false;
            },
            30000))
            << tile.toStdString() << " lists " << name.toStdString();
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(row, "View").center());
    }
};

TEST_F(NamesAsWritten, OnTheAppBarAndEveryDetailsPage) {
    uikit::applyAppTheme(*qApp);  // as main() dresses the application: the plain-text guard with it
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "plain_names_e2e");
    using Ids = testing_support::ServerMasterIds;
    signUpWithMasters(screen, {"1711000061", "Rahim", "2468", kBusiness, kBusinessAddress},
                      {&Ids::cash, &Ids::saleType, &Ids::openingType, &Ids::unit});
    if (HasFatalFailure()) return;
    auto* name = screen.visible<QLabel>(QStringLiteral("appBarBusinessName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(testing_support::shownLabelText(name), kBusiness);

    // From another device: the customer, the product with an opening stock, and a sale of it to him.
    const std::string customerType = serverValue("SELECT id FROM party_types WHERE content_key = 'customer'");
    ASSERT_FALSE(customerType.empty());
    upload(signedUp.token, "other-device-1",
           {{"parties", common({{"id", "e2e-karim"}, {"name", kCustomer.toStdString()}, {"company_name", ""},
                                {"phone", "01711223344"}, {"address", kCustomerAddress.toStdString()},
                                {"party_type_id", customerType}})},
            {"product_categories", common({{"id", "e2e-cat"}, {"name", "Grains"}, {"is_global", 0}, {"is_parent", 0}})},
            {"products", common(testing_support::stockProduct("e2e-rice", "890100", kProduct.toStdString(), "e2e-cat",
                                                              server.unit,
                                                              {{"purchase_price", 50}, {"mrp_price", 60}, {"sale_price", 60},
                                                               {"vat", 0}, {"discount_percentage", 0}, {"discount_amount", 0},
                                                               {"min_stock_level", 0}}))},
            {"transaction", common(testing_support::openingEntry("e2e-open", server.openingType, now - 1000))},
            {"transaction_detail", common(testing_support::openingLine("e2e-open", 1, "e2e-rice", 10, 50, 500))}},
           UploadCheck::accepted);
    testing_support::UploadedSale sale = testing_support::walkInCashSale(server, "INV-E2E-1", "e2e-rice", 3, 60, now);
    sale.sale["customer_id"] = "e2e-karim";
    sale.sale["note"] = kSaleNote.toStdString();
    sale.entry["customer_id"] = "e2e-karim";
    upload(signedUp.token, "other-device-2", saleRows(sale), UploadCheck::accepted);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return localCount("SELECT COUNT(*) FROM sales WHERE id = 'e2e-sale'") == 1; }, 30000))
        << "the sale came down";

    // The customer's details: the name and the address.
    ASSERT_NO_FATAL_FAILURE(viewRowOf(screen, "party", "party_list", kCustomer));
    QWidget* page = screen.find("partyDetailsPage");
    ASSERT_TRUE(page);
    expectShownAsWritten(page, {kCustomer, kCustomerAddress});
    screen.shot("party_details");

    // The product's details: its name.
    ASSERT_NO_FATAL_FAILURE(viewRowOf(screen, "stock", "product_name", kProduct));
    page = screen.find("productDetailsPage");
    ASSERT_TRUE(page);
    expectShownAsWritten(page, {kProduct});
    screen.shot("product_details");

    // The sale's details: the customer, the product in its lines and the sale's note.
    ASSERT_NO_FATAL_FAILURE(viewRowOf(screen, "sales", "sales", QStringLiteral("INV-E2E-1")));
    page = screen.find("saleDetailsView");
    ASSERT_TRUE(page);
    expectShownAsWritten(page, {kCustomer, kProduct});
    screen.shot("sale_details");

    // The app bar still names the business as written.
    EXPECT_TRUE(labelsReadingMarkup(root.get()).isEmpty()) << labelsReadingMarkup(root.get()).join(" | ").toStdString();
}

}  // namespace
