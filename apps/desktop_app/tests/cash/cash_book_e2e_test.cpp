// The cash book as the owner reaches it: the whole application against the stand-in server,
// signed up into a new business. From the navigation panel an owner cash in of 1,000, a transfer
// of 500 from cash to the bank and an owner cash out of 200, typed into their forms; then the cash
// in hand of cash and of the bank (as the dashboard's tiles open them) and the cash flow show the
// figures, and the cash out list opens the owner cash out's details.
#include "app/application_view.h"
#include "app/root_view.h"
#include "cash/ui/cash_entry_pages.h"
#include "cash/ui/cash_list_pages.h"
#include "cash/ui/cash_summary_pages.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "uikit/choice_fields.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/list_views.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using testing_support::ScreenDriver;
using testing_support::signUpIntoANewBusiness;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::cashBook;

class CashBookOnTheApplication : public testing_support::ApplicationOnStandIn {
protected:
    qint64 count(const QString& sql) { return local().select(sql).rows.at(0).at(0).toLongLong(); }
    QLineEdit* line(ScreenDriver& screen, const QString& name) { return testing_support::shownLine(screen, name); }
    // Types the choice into the picker and confirms it with Enter, as a person picks from it.
    void choose(ScreenDriver& screen, const QString& picker, const QString& text) {
        testing_support::chooseInField(screen, picker, text);
    }
    // The panel's entry as it reads when the panel is open.
    QString menuTileText(const QString& key) {
        for (auto* tile : root->findChildren<QPushButton*>(QStringLiteral("menuTile_") + key))
            if (!tile->text().trimmed().isEmpty()) return tile->text().trimmed();
        return {};
    }
    static QString tileValue(QWidget* page, const char* name) {
        auto* tile = page->findChild<uikit::SummaryAmountTile*>(QString::fromLatin1(name));
        return tile ? tile->valueLabel()->text() : QString();
    }
    void ownerCash(ScreenDriver& screen, const QString& tile, const QString& amount) {
        testing_support::openFromPanel(screen, "cash_box", tile);
        auto* list = screen.find<cash::OwnerCashInOutListPage>("ownerCashListPage");
        ASSERT_TRUE(list);
        screen.click(list->findChild<QWidget*>("headerAdd"));
        ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("ownerCashEntryPage") != nullptr; }));
        auto* entry = screen.visible<cash::OwnerCashInOutEntryPage>("ownerCashEntryPage");
        // The cash pay mode is chosen by itself once the pay modes are read.
        ASSERT_TRUE(waitUntil([&] {
            return screen.visible<uikit::LabeledDropdownField>("ownerCashPayMode")->comboBox()->currentText() == "Cash";
        }));
        screen.typeInto(line(screen, "ownerCashAmount"), amount);
        ASSERT_TRUE(waitUntil([&] { return entry->cubit().state().amount == amount.toDouble(); }));
        screen.shot(tile + "_entry");
        screen.click("ownerCashSave");
        ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("ownerCashListPage") != nullptr; }, 20000));
    }
};

TEST_F(CashBookOnTheApplication, OwnerCashAndATransferShowInCashInHandCashFlowAndTheCashOutList) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "cash_book_e2e");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil(
        [&] {
            return count("SELECT COUNT(*) FROM transaction_type WHERE content_key IN ('cash_in', 'cash_out', "
                         "'fund_transfer_cash_out')") == 3 &&
                   count("SELECT COUNT(*) FROM mst_tbl_payment_mode") == 4;
        },
        30000));
    ASSERT_TRUE(waitUntil(
        [&] { return screen.visible<QWidget>("menuGroup_cash_box") || screen.visible<QWidget>("menuIcon_cash_box"); },
        20000));

    ownerCash(screen, "owner_cash_in", "1000");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM transaction_cash_in") == 1; }));

    // A transfer of 500 from cash to the bank.
    testing_support::openFromPanel(screen, "cash_box", "fund_transfer");
    auto* transfers = screen.find<cash::FundTransferListPage>("fundTransferListPage");
    ASSERT_TRUE(transfers);
    screen.click(transfers->findChild<QWidget*>("headerAdd"));
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("fundTransferEntryPage") != nullptr; }));
    auto* entry = screen.visible<cash::FundTransferEntryPage>("fundTransferEntryPage");
    choose(screen, "transferFrom", "Cash");
    ASSERT_TRUE(waitUntil([&] { return entry->cubit().state().from.has_value(); }));
    ASSERT_TRUE(screen.waitForText("Current Balance: 1000.00"));
    choose(screen, "transferTo", "Bank");
    ASSERT_TRUE(waitUntil([&] { return entry->cubit().state().to.has_value(); }));
    screen.typeInto(line(screen, "transferAmount"), "500");
    screen.shot("fund_transfer_entry");
    screen.click("transferSave");
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("fundTransferListPage") != nullptr; }, 20000));
    ASSERT_TRUE(screen.waitForText("Total Fund Transfer:1"));

    ownerCash(screen, "owner_cash_out", "200");
    if (HasFatalFailure()) return;

    // The cash in hand of cash, then of the bank, as the dashboard's tiles open them.
    view()->navigator().push(QStringLiteral("cash_in_hand"),
                             core::RouteExtras::map({{QStringLiteral("mode"), QStringLiteral("cash")}}));
    auto cashPage = [&] { return screen.visible<cash::CashInHandPage>("cashInHandPage"); };
    ASSERT_TRUE(waitUntil([&] { return cashPage() && tileValue(cashPage(), "totalOwnerCashIn") == "৳ 1,000"; }));
    EXPECT_TRUE(waitUntil([&] { return tileValue(cashPage(), "totalOwnerCashOut") == "৳ 200"; }));
    EXPECT_EQ(tileValue(cashPage(), "totalCashOutToOther"), "৳ 500");
    EXPECT_TRUE(screen.shownText("৳ 300"));
    screen.shot("cash_in_hand_cash");
    view()->navigator().push(QStringLiteral("cash_in_hand"),
                             core::RouteExtras::map({{QStringLiteral("mode"), QStringLiteral("bank")}}));
    ASSERT_TRUE(waitUntil([&] {
        auto* page = cashPage();
        return page && page->cubit().state().mode == "bank" && tileValue(page, "totalCashInFromOther") == "৳ 500";
    }));
    EXPECT_FALSE(cashPage()->findChild<QWidget*>("totalOwnerCashIn"));
    screen.shot("cash_in_hand_bank");

    testing_support::openFromPanel(screen, "cash_box", "cash_flow");
    auto flow = [&] { return screen.visible<cash::CashFlowPage>("cashFlowPage"); };
    ASSERT_TRUE(waitUntil([&] { return flow() && tileValue(flow(), "totalReceive") == "৳ 1,000"; }));
    EXPECT_EQ(tileValue(flow(), "totalPaid"), "৳ 200");
    // The menu entry reads as the title of the page it opens.
    EXPECT_EQ(menuTileText("cash_flow"), "Cash Flow");
    EXPECT_TRUE(waitUntil([&] { return screen.find<QLabel>("appBarTitle")->text() == "Cash Flow"; }));
    EXPECT_TRUE(screen.shownText("৳ 800"));
    screen.shot("cash_flow");

    // Total Paid opens the cash out list; its owner cash out row opens its details.
    screen.click(flow()->findChild<QWidget*>("totalPaid"));
    auto outList = [&] { return screen.visible<cash::CashMovementListBody>("cashOutListBody"); };
    ASSERT_TRUE(waitUntil([&] { return outList() && outList()->table()->view()->model()->rowCount() == 1; }));
    screen.shot("cash_out_list");
    uikit::FlexTable* table = outList()->table();
    const QRect viewAction = table->rowActionRect(0, "View");
    ASSERT_TRUE(viewAction.isValid());
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, Qt::NoModifier, viewAction.center());
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("ownerCashDetailsPage") != nullptr; }));
    ASSERT_TRUE(screen.waitForText("Owner Cash Out Details"));
    EXPECT_TRUE(screen.shownText("৳ 200"));
    screen.shot("owner_cash_out_details");

    // The cash book's screens in Bangla, opened again from the panel.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    testing_support::openFromPanel(screen, "cash_box", "cash_flow");
    EXPECT_TRUE(screen.waitForText(QStringLiteral("মোট প্রদান")));
    screen.shot("cash_flow_bn");
    testing_support::openFromPanel(screen, "cash_box", "fund_transfer");
    ASSERT_TRUE(screen.find<cash::FundTransferListPage>("fundTransferListPage"));
    screen.shot("fund_transfer_list_bn");
    testing_support::openFromPanel(screen, "cash_box", "owner_cash_in");
    ASSERT_TRUE(screen.find<cash::OwnerCashInOutListPage>("ownerCashListPage"));
    screen.shot("owner_cash_in_list_bn");
    uikit::setCurrentLanguage(uikit::Language::english);
}

}  // namespace
