// Installments as a person collects them in the whole application against the stand-in server:
// signed up into a new business, a credit sale with a plan of three comes down from another
// device of the user; the installment list shows the plan, the first is received for another
// amount through the payment dialog, the difference lands on the second, the payment and its
// money row are stored and uploaded, and Unpaid takes the receipt back.
#include "app/application_view.h"
#include "app/root_view.h"
#include "core/navigation/menu_permission.h"
#include "database/engine/database_client.h"
#include "returns/ui/installment_list_page.h"
#include "returns/ui/installment_payment_dialog.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/page_actions.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using testing_support::pressRowAction;
using testing_support::ScreenDriver;
using testing_support::UploadCheck;
using testing_support::waitUntil;
using json = nlohmann::json;

namespace {

class InstallmentsOnTheApplication : public testing_support::ApplicationOnStandIn {
protected:
    std::string localText(const QString& sql) const {
        const QVariantList row = localRow(sql);
        return row.isEmpty() ? std::string() : row[0].toString().toStdString();
    }

};

TEST_F(InstallmentsOnTheApplication, TheFirstInstallmentIsReceivedForLessItsDifferenceCarriedAndThenUnpaid) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "returns_installment_e2e");
    const testing_support::SignedUpBusiness signedUp =
        signUpToNewBusiness(screen, testing_support::road_accounts::installments);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(signedUp.token.empty());
    // The server's master rows come down with the business.
    ASSERT_TRUE(waitUntil([&] {
        return !localText("SELECT id FROM party_types WHERE content_key = 'customer'").empty() &&
               !localText("SELECT id FROM mst_tbl_payment_mode WHERE content_key = 'cash'").empty() &&
               !localText("SELECT id FROM transaction_type WHERE content_key = 'payment_received'").empty();
    }, 30000));
    const std::string customerType = localText("SELECT id FROM party_types WHERE content_key = 'customer'");
    const std::string cash = localText("SELECT id FROM mst_tbl_payment_mode WHERE content_key = 'cash'");

    // A credit sale of 300 to a named customer, in three monthly installments from today.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 today = QDateTime(QDate::currentDate(), QTime(9, 0)).toMSecsSinceEpoch();
    auto common = [&](json data) { return signedUp.owned(std::move(data), now); };
    std::vector<std::pair<std::string, json>> rows{
        {"parties", common({{"id", "e2e-cust"}, {"name", "Nasima"}, {"company_name", ""}, {"phone", "01711999888"},
                            {"address", "Khulna"}, {"party_type_id", customerType}})},
        {"sales", common({{"id", "e2e-sale"}, {"invoice_no", "INV-E2E-47"}, {"invoice_date", now},
                          {"total_invoice_amount", 300}, {"total_paid", 0}, {"due_collection", 300},
                          {"is_quick_sale", 0}, {"customer_id", "e2e-cust"}, {"payment_mode_id", cash}})}};
    for (int serial = 1; serial <= 3; ++serial)
        rows.push_back({"sale_installment",
                        common({{"id", "e2e-in-" + std::to_string(serial)}, {"sale_id", "e2e-sale"},
                                {"installment_number", 3}, {"installment_type", 2}, {"serial_no", serial},
                                {"due_date", today + qint64(serial - 1) * 86400000LL * 30}, {"amount", 100},
                                {"is_collected", 0}, {"phone", "01555000111"}})});
    upload(signedUp.token, "other-device-plan", rows, UploadCheck::accepted);

    // The installment list on "/installment": the stand-in has no menu of its own for it, so it
    // opens under the sales menu, whose rights the router reads for the owner.
    const std::string salesMenu = localText("SELECT id FROM menus WHERE content_key = 'sales'");
    ASSERT_FALSE(salesMenu.empty());
    core::MenuPermission owner;
    owner.menuId = QString::fromStdString(salesMenu);
    view()->navigator().push(QStringLiteral("installment"),
                             core::RouteExtras::map({{QStringLiteral("permission"), owner}}));
    auto* list = screen.find<returns::InstallmentListPage>(QStringLiteral("installmentListPage"));
    ASSERT_TRUE(list);
    // Today's period holds the first installment only.
    auto* model = list->table()->model();
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(model, 1); }, 30000)) << "today's installment came down";
    EXPECT_EQ(model->index(0, 2).data().toString(), "Nasima");
    EXPECT_EQ(model->index(0, 3).data().toString(), "INV-E2E-47 (0/3)");
    EXPECT_EQ(model->index(0, 6).data().toString(), "Due");
    screen.shot(QStringLiteral("installment_list"));

    // Receive the first for 80, typed into the dialog.
    pressRowAction(list->table(), 0, QStringLiteral("Receive Payments"));
    auto* dialog = screen.find<returns::InstallmentPaymentDialog>(QStringLiteral("installmentPaymentDialog"));
    ASSERT_TRUE(dialog);
    auto* amount = dialog->findChild<uikit::LabeledTextField*>(QStringLiteral("installmentPaymentAmount"));
    ASSERT_TRUE(amount);
    auto* payMode = dialog->findChild<uikit::LabeledDropdownField*>(QStringLiteral("installmentPaymentPayMode"));
    ASSERT_TRUE(waitUntil([&] { return payMode->comboBox()->currentText() == "Cash"; }))
        << payMode->comboBox()->currentText().toStdString();
    EXPECT_EQ(amount->text(), "100");
    screen.click(amount->lineEdit());
    amount->lineEdit()->selectAll();
    screen.press(Qt::Key_Backspace);
    screen.type(QStringLiteral("80"));
    screen.shot(QStringLiteral("installment_payment_dialog"));
    screen.click(QStringLiteral("installmentPaymentSave"));
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("installmentPaymentDialog")) == nullptr; }))
        << dialog->cubit().state().message.toStdString();
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 1 && model->index(0, 6).data().toString() == "Paid"; }));
    EXPECT_EQ(model->index(0, 3).data().toString(), "INV-E2E-47 (1/3)");
    EXPECT_TRUE(model->index(0, 5).data().toString().endsWith("80")) << model->index(0, 5).data().toString().toStdString();

    // The carry, the payment and its money row.
    EXPECT_EQ(localRow("SELECT amount, is_collected FROM sale_installment WHERE id = 'e2e-in-2'"), (QVariantList{120.0, 0}));
    EXPECT_EQ(localRow("SELECT amount FROM sale_installment WHERE id = 'e2e-in-3'"), (QVariantList{100.0}));
    const QVariantList payment = localRow(
        "SELECT id, amount, party_id, payment_mode_id, payment_type FROM party_receive_payments WHERE "
        "sale_installment_id = 'e2e-in-1'");
    ASSERT_EQ(payment.size(), 5);
    EXPECT_EQ(payment.mid(1), (QVariantList{80.0, "e2e-cust", QString::fromStdString(cash), 1}));
    const QVariantList money = localRow(
        "SELECT t.cash, t.total_amount, t.customer_id FROM \"transaction\" t JOIN transaction_type tt ON "
        "tt.id = t.transaction_type_id WHERE tt.content_key = 'payment_received' AND t.reference_no = ?",
        {payment[0]});
    EXPECT_EQ(money, (QVariantList{80.0, 80.0, "e2e-cust"}));

    // Unpaid asks first, then takes the receipt back; the carried 20 stays on the second.
    pressRowAction(list->table(), 0, QStringLiteral("Unpaid"));
    ASSERT_TRUE(waitUntil([&] { return !uikit::ModalOverlay::openOverlays(root.get()).isEmpty(); }));
    auto* yes = uikit::ModalOverlay::openOverlays(root.get()).last()->findChild<QPushButton*>("confirmationYes");
    ASSERT_TRUE(yes);
    screen.click(yes);
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 1 && model->index(0, 6).data().toString() == "Due"; }));
    EXPECT_EQ(localRow("SELECT COUNT(*) FROM party_receive_payments"), (QVariantList{0}));
    EXPECT_EQ(localRow("SELECT COUNT(*) FROM \"transaction\" WHERE reference_no = ?", {payment[0]}), (QVariantList{0}));
    EXPECT_EQ(localRow("SELECT amount, is_collected FROM sale_installment WHERE id = 'e2e-in-1'"), (QVariantList{80.0, 0}));
    EXPECT_EQ(localRow("SELECT amount FROM sale_installment WHERE id = 'e2e-in-2'"), (QVariantList{120.0}));
}

}  // namespace
