// A due collection as the owner makes it: the whole application against the stand-in server. A
// customer with an opening due synced back from the server opens from its details into the
// payment entry; 500 collected is uploaded and the server's balance comes back 500 lower; today's
// payment list shows it, and deleting it there restores the balance after the sync.
#include "app/application_view.h"
#include "app/root_view.h"
#include "parties/ui/party_details_page.h"
#include "parties/ui/party_list_page.h"
#include "parties/ui/payment_entry_page.h"
#include "parties/ui/payment_list_pages.h"
#include "party_road.h"
#include "settings/state/app_state.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "uikit/headers.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using testing_support::ScreenDriver;
using testing_support::signUpIntoANewBusiness;
using testing_support::waitUntil;

namespace payment_screens_e2e {

const testing_support::NewAccount& kPaymentAccount = testing_support::road_accounts::paymentScreens;

class PaymentScreensOnTheApplication : public parties_road::PartiesOnTheApplication {
protected:
    QVariant value(const QString& sql, const QVariantList& params = {}) {
        const auto result = local().select(sql, params);
        return result.rows.empty() ? QVariant() : result.rows.at(0).at(0);
    }
    // The customer's receivable as the server's summary gives it, once synced down.
    double serverDue(const QString& name) {
        return value("SELECT s.net_receivable - COALESCE(s.net_payable, 0) FROM party_balance_summary s "
                     "JOIN parties p ON p.id = s.party_id WHERE p.name = ?",
                     {name})
            .toDouble();
    }
    template <typename Page>
    static void press(Page* page, int row, const QString& action) {
        for (const auto& item : page->rowActions(row))
            if (item.text == action) return item.press();
        FAIL() << "no row action " << action.toStdString();
    }
    void openDetailsOf(ScreenDriver& screen, const QString& name) {
        testing_support::openFromPanel(screen, "party", "party_list");
        if (HasFatalFailure()) return;
        auto* list = screen.find<parties::PartyListPage>("partyListPage");
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitUntil([&] { return rowOf(list->table(), 1, name) >= 0; }, 20000));
        bool viewed = false;
        for (const auto& item : list->rowActions(rowOf(list->table(), 1, name)))
            if (item.text == "View") {
                item.press();
                viewed = true;
            }
        ASSERT_TRUE(viewed);
        ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("partyDetailsPage") != nullptr; }));
        QTest::mouseMove(screen.visible<QWidget>("partyDetailsPage"),
                         screen.visible<QWidget>("partyDetailsPage")->rect().center());
    }
};

TEST_F(PaymentScreensOnTheApplication, ACollectionLowersTheServersDueAndItsDeleteRestoresIt) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "payment_screens_e2e");
    signUpIntoANewBusiness(screen, *launcher, kPaymentAccount);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(hasTransactionTypes({"customer_opening", "payment_received"}));
    awaitPartyMenu(screen);
    if (HasFatalFailure()) return;

    // A customer owing 1,500 from the start.
    parties::PartyListPage* list = nullptr;
    addCustomerOwing(screen, list, "Nasir Uddin", "01812345671", "1500");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return serverDue("Nasir Uddin") == 1500; }, 30000));

    // From its details into the payment entry, the customer already chosen.
    openDetailsOf(screen, "Nasir Uddin");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return screen.shownText("৳ 1,500") != nullptr; }, 20000));
    screen.click("partyInfoPayment");
    auto* page = screen.find<parties::PaymentEntryPage>("paymentEntryPage");
    ASSERT_TRUE(waitUntil([&] { return (page = screen.visible<parties::PaymentEntryPage>("paymentEntryPage")); }));
    ASSERT_TRUE(waitUntil([&] { return screen.shownText("Previous Receivable: ৳ 1,500") != nullptr; }, 20000));
    parties::PaymentEntryForm* form = page->form();
    screen.typeInto(form->amountField()->lineEdit(), "500");
    ASSERT_TRUE(waitUntil([&] { return screen.shownText("Current Due :৳ 1,000") != nullptr; }));
    screen.shot("payment_entry_filled");
    screen.click(form->saveButton());
    // Saved: a fresh, empty form for the next payment; uploaded, and the server's due is 500 lower.
    ASSERT_TRUE(waitUntil([&] { return page->form() != form && page->form()->amountField()->text().isEmpty(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return value("SELECT COUNT(*) FROM party_receive_payments").toInt() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return serverDue("Nasir Uddin") == 1000; }, 30000));
    openDetailsOf(screen, "Nasir Uddin");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return screen.shownText("৳ 1,000") != nullptr; }, 20000));

    // Today's due collections list it; deleting it there brings the due back.
    testing_support::openFromPanel(screen, "party", "payment_receive");
    if (HasFatalFailure()) return;
    parties::PaymentListPage* payments = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (payments = screen.visible<parties::PaymentListPage>("paymentListPage")); }));
    ASSERT_TRUE(waitUntil([&] { return rowOf(payments->table(), 2, "Nasir Uddin") == 0; }, 20000));
    EXPECT_EQ(cell(payments->table(), 0, 4), "৳ 500");
    screen.shot("payment_list_today");
    press(payments, 0, "Delete");
    if (HasFatalFailure()) return;
    screen.click("confirmationYes");
    ASSERT_TRUE(waitUntil([&] { return value("SELECT COUNT(*) FROM party_receive_payments").toInt() == 0; }));
    ASSERT_TRUE(waitUntil([&] { return payments->table()->view()->model()->rowCount() == 0 || !payments->table()->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return serverDue("Nasir Uddin") == 1500; }, 30000));
    openDetailsOf(screen, "Nasir Uddin");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return screen.shownText("৳ 1,500") != nullptr; }, 20000));
}

}  // namespace payment_screens_e2e
