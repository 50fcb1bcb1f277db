// "Set Installment " on the sale panel opens the installment plan dialog; its Save hands the plan
// back to the entry, and the sale's save writes the installments with the sale's id.
#include <gtest/gtest.h>

#include "sale_panel_fixture.h"

#include "returns/ui/sale_installment_dialog.h"
#include "sales/ui/sale_panel.h"
#include "testing/screen_driver.h"
#include "testing/pay_mode_rows.h"
#include "testing/page_actions.h"
#include "testing/test_window.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace sales;
using namespace sale_line_test;
using testing_support::waitUntil;

namespace {

std::vector<settings::PayMode> payModes() { return testing_support::builtInCashAndDue(); }

// Each test calls open() first, which builds the tab and the panel; the clicks and checks after it
// go through the inherited screen, panel and cubit.
class SaleInstallmentPlanScreen : public SalePanelTest {
protected:
    SaleInstallmentPlanScreen() : SalePanelTest({1000, 900}, QStringLiteral("sales_installment")) {
        shelve(product(QStringLiteral("pr-250"), 250));
    }
    // Closes overlays one at a time until none is left, letting the event loop run between closes.
    // It happens here because the inherited window still exists at this point.
    ~SaleInstallmentPlanScreen() override {
        while (uikit::ModalOverlay::closeTopOverlay(&window)) QTest::qWait(1);
    }
    // A tab with one line of 250 on due for `customer`, the plan dialog wired as the application does.
    void open(const parties::Party& customer) {
        SaleEntryTabSetup s = setup();
        s.generalParty = walkIn();
        s.payModes = payModes();
        // A fatal failure in the helper ends open() here, so no panel is built on a tab that lacks
        // its line.
        ASSERT_NO_FATAL_FAILURE(openTabWithLine(s, QStringLiteral("pr-250"), customer));
        SalePanelHooks hooks;
        hooks.showInstallmentPlanDialog = [](QWidget* over, SaleEntryCubit& entry, double due) {
            returns::InstallmentPlanSetup plan;
            plan.dueAmount = due;
            plan.userId = QStringLiteral("user-abc");
            plan.businessId = sales_test::kBusiness;
            // The entry's current installments go in with the due, so the dialog is given any plan
            // set earlier.
            plan.installments = entry.state().installments;
            // The callback outlives this hook call, so it holds a guarded pointer by value: once
            // the cubit is destroyed the pointer reads null and a late Save does nothing.
            QPointer<SaleEntryCubit> alive(&entry);
            returns::showSaleInstallmentDialog(over, std::move(plan), [alive](const std::vector<SaleInstallment>& list) {
                if (alive) alive->setSaleInstallments(list);
            });
        };
        // The page gets the same general party and pay modes as the tab's setup, so panel and
        // entry agree on both.
        SaleEntryPageState page;
        page.generalParty = walkIn();
        page.payModes = payModes();
        showPanel(new SalePanel(*cubit, {.canWrite = true, .installmentFlag = true}, std::move(hooks), &window), page);
    }
    static parties::Party walkIn() {
        parties::Party p;
        p.id = QStringLiteral("cu-walk-in");
        p.partyName = QStringLiteral("General Customer");
        p.mobileNumber = QStringLiteral("N/A");
        return p;
    }
    QString banner() { return testing_support::currentBannerText(&window); }
};

TEST_F(SaleInstallmentPlanScreen, ThePlanIsHandedBackAndWrittenWithTheSale) {
    open(karim);
    auto* button = screen.find<QPushButton>(QStringLiteral("saleSetInstallment"));
    ASSERT_TRUE(button);
    screen.click(button);
    auto* dialog = screen.find<returns::SaleInstallmentDialog>(QStringLiteral("saleInstallmentDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Due : 250.0 taka")));
    screen.typeInto(dialog->countField()->lineEdit(), QStringLiteral("3"));
    // The rows must be in the dialog's own state before Save is clicked, or the click could come
    // before the typed count has taken effect.
    ASSERT_TRUE(waitUntil([&] { return dialog->cubit().state().installments.size() == 3; }));
    screen.click(QStringLiteral("installmentSave"));
    ASSERT_TRUE(waitUntil([&] { return cubit->state().installments.size() == 3; }));

    screen.click(panel->saveButton());
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == SaleEntryTabStatus::success; }))
        << cubit->state().message.toStdString();
    const QVariantList sale = data.row("SELECT id FROM sales");
    ASSERT_FALSE(sale.isEmpty());
    // Ordering by serial number lets row i be compared with serial i + 1 and amounts[i].
    const auto rows = data.database.client->select(
        QStringLiteral("SELECT sale_id, serial_no, amount FROM sale_installment ORDER BY serial_no"));
    ASSERT_EQ(rows.rows.size(), 3u);
    // 250 / 3 rounds to 83.33; two of those make 166.66, and the last installment takes the
    // remaining 83.34, so the plan adds up to the due.
    const double amounts[] = {83.33, 83.33, 83.34};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows.rows[i].value(0).toString(), sale.value(0).toString());
        EXPECT_EQ(rows.rows[i].value(1).toInt(), int(i + 1));
        EXPECT_DOUBLE_EQ(rows.rows[i].value(2).toDouble(), amounts[i]);
    }
}

TEST_F(SaleInstallmentPlanScreen, TheGeneralCustomerGetsNoPlan) {
    open(walkIn());
    auto* button = screen.find<QPushButton>(QStringLiteral("saleSetInstallment"));
    ASSERT_TRUE(button);
    screen.click(button);
    // The banner is awaited first: it shows the click was handled, so the missing dialog below is
    // not just one that has yet to open.
    ASSERT_TRUE(waitUntil([&] { return banner() == QStringLiteral("Select a Valid Customer"); })) << banner().toStdString();
    EXPECT_EQ(screen.visible<QWidget>(QStringLiteral("saleInstallmentDialog")), nullptr);
}

}  // namespace
