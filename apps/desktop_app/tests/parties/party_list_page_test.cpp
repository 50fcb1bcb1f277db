/*
 * Runs the party list page in a real window over a temporary shop database and checks what a user
 * sees and can do there. The fixture fills the database first, then each test calls open(), which
 * builds the page and waits for the five seeded rows. Page callbacks don't lead to other screens:
 * they append short strings to a shared list, which the tests compare. Rows are read beside the
 * window, so a test must wait for them after a search, filter or commit before it looks at cells.
 */
#include "parties/ui/party_list_page.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/master_rows.h"
#include "testing/shop_database_test.h"
#include "testing/test_window.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QJsonObject>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace parties;
using testing_support::waitUntil;

namespace party_list_page_test {
namespace {

class PartyListPageTest : public testing_support::ShopDatabaseTest {
protected:
    // Due minus advance gives each balance: 500, -200, 0, 50 and 0. The footer therefore shows 550
    // receivable and 200 payable, and several tests rely on these sums and on the five rows.
    PartyListPageTest() {
        // The types come before the parties, because a party without a type row is not listed.
        testing_support::downloadPartyTypes(database, {"customer"});
        add("p-karim", "Karim Uddin", "01712345678", 500, 0);
        add("p-rahim", "Rahim Traders", "01812345678", 0, 200);
        add("p-zero", "Zero Balance", "01912345678", 0, 0);
        add("p-open", "Opening Due", "01512345678", 50, 0, 50);
        add("p-general", "General", "N/A", 0, 0);
        // This sale is what makes the later delete of Zero Balance fail; its balance of 0 and lack
        // of an opening balance would not stop it.
        database.download("sales", "sale-1", {{"customer_id", "p-zero"}});
        testing_support::layOutEnglishWindow(window, {1280, 800});
        window.show();
    }
    // The body runs before the members are destroyed, so overlays close while their window still
    // exists. The language is shared by the whole process and must return to English for the next
    // test.
    ~PartyListPageTest() override {
        for (auto* o : uikit::ModalOverlay::openOverlays(&window)) o->closeOverlay();
        uikit::setCurrentLanguage(uikit::Language::english);
    }
    // Calling this again with a known id changes that party instead of adding one, which is how a
    // test makes a commit to a shown row.
    void add(const QString& id, const QString& name, const QString& phone, double due, double advance,
             double opening = 0) {
        downloadOwn("parties", id,
                    {{"name", name},
                     {"company_name", ""},
                     {"phone", phone},
                     {"address", "Dhaka"},
                     {"opening_balance", opening},
                     {"party_type_id", "pt-customer"}});
        downloadBalance(id, due, advance);
    }
    void open(core::MenuPermission permission = {"m", "party_list", true, true, true, true, "r", "m"}) {
        PartyListPage::Actions actions;
        // An entry without a party is a new one, recorded as "entry:new"; editing Karim records
        // "entry:p-karim".
        actions.openEntry = [this](const std::optional<Party>& p) { opened << (p ? "entry:" + p->id : "entry:new"); };
        actions.openDetails = [this](const Party& p) { opened << "details:" + p.id; };
        actions.sendDueSms = [this](const QList<Party>& list) {
            QStringList ids;
            for (const Party& p : list) ids << p.id;
            opened << "sms:" + ids.join(',');
        };
        // The window is the page's parent and deletes it, so the raw pointer kept here must not be
        // deleted by a test.
        page = new PartyListPage(std::make_unique<PartyListCubit>(parties, transactions, kBusiness), permission,
                                 std::move(actions), &window);
        window.layout()->addWidget(page);
        page->show();
        ASSERT_TRUE(waitUntil([&] { return shownRows(5); }));
    }
    int rows() const { return page->table()->view()->model()->rowCount(); }
    // The list holds `count` rows and each has arrived (the pages are read beside the window).
    bool shownRows(int count) const {
        // The row count can be right before the page of rows is read, so the name in column 1 must
        // also be filled in each row.
        if (rows() != count) return false;
        for (int r = 0; r < count; ++r)
            if (cell(r, 1).isEmpty()) return false;
        return true;
    }
    QString cell(int row, int column) const {
        auto* model = page->table()->view()->model();
        return model->data(model->index(row, column)).toString();
    }
    // Gives the first row with this name, or -1 when none has arrived, so callers wait for the
    // rows first.
    int row(const QString& name) const {
        for (int r = 0; r < rows(); ++r)
            if (cell(r, 1) == name) return r;
        return -1;
    }
    void runAction(int r, const QString& name) {
        for (const auto& item : page->rowActions(r))
            if (item.text == name) return item.press();
        // A missing action marks the test as failed but lets it go on, so later checks still
        // report.
        ADD_FAILURE() << "no action " << name.toStdString();
    }

    PartyRepository parties{*database.client};
    books::TransactionRepository transactions{*database.client};
    // Declared after the repositories, so it is destroyed before them, and the page and its cubit
    // go with it.
    QWidget window;
    PartyListPage* page = nullptr;
    QStringList opened;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("parties")};
};

TEST_F(PartyListPageTest, SearchAndFilterNarrowTheTableWhileTheFooterStays) {
    open();
    ASSERT_TRUE(screen.waitForText("Total Party"));
    // Column 5 words the sign of the balance: 500 - 0 is receivable, 0 - 200 is payable, and 0
    // leaves the cell empty.
    EXPECT_EQ(cell(row("Karim Uddin"), 5), "Receivable: ৳ 500");
    EXPECT_EQ(cell(row("Rahim Traders"), 5), "Payable: ৳ 200");
    EXPECT_EQ(cell(row("Zero Balance"), 5), "");
    screen.shot("party_list_en");
    ASSERT_TRUE(screen.waitForText("550"));
    ASSERT_TRUE(screen.waitForText("200"));

    screen.typeInto(page->header()->searchField(), "rahim");
    ASSERT_TRUE(waitUntil([&] { return shownRows(1); }));
    EXPECT_EQ(cell(0, 1), "Rahim Traders");
    EXPECT_TRUE(screen.shownText("550")) << "the footer ignores the search";
    page->header()->searchField()->clear();
    ASSERT_TRUE(waitUntil([&] { return shownRows(5); }));
    screen.typeInto(page->header()->searchField(), "nobody");
    ASSERT_TRUE(screen.waitForText("No matched data"));
    page->header()->searchField()->clear();
    ASSERT_TRUE(waitUntil([&] { return shownRows(5); }));

    page->cubit().applyPartyFilter(uikit::OptionKey::due, QString());
    // Karim with 500 and Opening Due with 50 are left. The filter stays on for the Bengali check
    // below, whose allowed English words cover just these two rows.
    ASSERT_TRUE(waitUntil([&] { return shownRows(2); }));
    EXPECT_TRUE(screen.shownText("550"));

    uikit::setCurrentLanguage(uikit::Language::bengali);
    ASSERT_TRUE(screen.waitForText("মোট পার্টি"));
    ASSERT_TRUE(screen.waitForText("প্রাপ্য"));
    screen.shot("party_list_bn");
    const QStringList left = testing_support::englishLeftovers(
        &window, {"Karim", "Uddin", "Opening", "Due", "SN", "N/A", "Dhaka", "01712345678", "01512345678"});
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
}

// A commit re-shows its changed row through the list's own re-read, the rows and the count read
// together (not after the state's count); a new party is counted.
TEST_F(PartyListPageTest, ACommitReShowsItsChangedRowWithTheListsOwnCountAndTheCountFollows) {
    open();
    // Both values are taken before the commit. The new name still sorts between Opening Due and
    // Zero Balance, so the row index stays valid.
    const int counted = page->model()->countsRead();
    const int rahim = row("Rahim Traders");
    ASSERT_GE(rahim, 0);
    add("p-rahim", "Rahim Traders Ltd", "01812345678", 0, 200);
    ASSERT_TRUE(waitUntil([&] { return cell(rahim, 1) == "Rahim Traders Ltd" && page->model()->countsRead() > counted; }))
        << cell(rahim, 1).toStdString() << " counts read " << page->model()->countsRead();
    add("p-new", "Zahir Stores", "01612345678", 10, 0);
    ASSERT_TRUE(waitUntil([&] { return shownRows(6) && row("Zahir Stores") >= 0; })) << rows();
    // The state's count is a watch of its own: it follows the rows, maybe a turn later.
    EXPECT_TRUE(waitUntil([&] { return page->cubit().state().summary.count == 6; }))
        << page->cubit().state().summary.count;
}

TEST_F(PartyListPageTest, RowActionsFollowTheRulesOfEachParty) {
    open();
    EXPECT_TRUE(page->rowActions(row("General")).empty());
    QStringList names;
    for (const auto& item : page->rowActions(row("Karim Uddin"))) names << item.text;
    EXPECT_EQ(names, (QStringList{"send Due message", "View", "Edit", "Delete"}));

    runAction(row("Karim Uddin"), "View");
    runAction(row("Karim Uddin"), "Edit");
    runAction(row("Karim Uddin"), "send Due message");
    // Unlike the row action, this button takes every owing party, so it records
    // "sms:p-karim,p-open" in name order.
    screen.click("partySendDueSms");
    // The owing parties are read on the database's workers.
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 4; })) << opened.join(" ").toStdString();
    EXPECT_EQ(opened, (QStringList{"details:p-karim", "entry:p-karim", "sms:p-karim", "sms:p-karim,p-open"}));

    // Rahim's 200 is an advance, not a due, so the page answers with a message.
    runAction(row("Rahim Traders"), "send Due message");
    ASSERT_TRUE(screen.waitForText("Send message is available for party with due only"));
    // The next check expects no open overlay at all, so any left by the steps above must go first.
    for (auto* o : uikit::ModalOverlay::openOverlays(&window)) o->closeOverlay();

    // An opening balance of 50 refuses the delete before the user is asked to confirm.
    runAction(row("Opening Due"), "Delete");
    ASSERT_TRUE(screen.waitForText("Couldn't delete party with opening balance!"));
    EXPECT_TRUE(uikit::ModalOverlay::openOverlays(&window).isEmpty()) << "no dialog for an opening balance";

    // With no opening balance the question does open, and the refusal comes only after "Yes", when
    // the sale is found.
    runAction(row("Zero Balance"), "Delete");
    ASSERT_TRUE(waitUntil([&] { return !uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    ASSERT_TRUE(screen.waitForText("Yes"));
    screen.click(qobject_cast<QWidget*>(screen.shownText("Yes")));
    ASSERT_TRUE(screen.waitForText("You have transactions with this party, cannot be deleted"));
    EXPECT_EQ(page->cubit().state().status, PartyListStatus::failure);
    EXPECT_EQ(rows(), 5) << "the list stays usable";
}

TEST_F(PartyListPageTest, WithoutRightsEditAndDeleteAreRefusedAndAddDoesNothing) {
    // The last three rights are off; the list itself still opens with its five rows.
    open(core::MenuPermission{"m", "party_list", true, false, false, false, "r", "m"});
    page->header()->addButton()->click();
    runAction(row("Karim Uddin"), "Edit");
    ASSERT_TRUE(screen.waitForText("You don't have edit access!"));
    runAction(row("Zero Balance"), "Delete");
    ASSERT_TRUE(screen.waitForText("You don't have delete access!"));
    // Checked after both messages have been waited for, so an entry opened late by the add button
    // would show here too.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PartyListPageTest, AHeldArrowKeyMovesTheSelectionOnce) {
    open();
    QTableView* view = page->table()->view();
    view->setFocus();
    // Focus alone highlights row 0, and the key steps below count from there.
    ASSERT_TRUE(waitUntil([&] { return page->table()->navigation().highlighted() == 0; }));
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(page->table()->navigation().highlighted(), 1);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the press as an auto-repeat, as a held key sends it; keyClick
        // would send a fresh press each time.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(view, &repeat);
    }
    EXPECT_EQ(page->table()->navigation().highlighted(), 1);
    QTest::keyClick(view, Qt::Key_Up);
    // The first Up goes from 1 to 0 and the second stays at 0, so the selection doesn't wrap to
    // the last row.
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(page->table()->navigation().highlighted(), 0);
}

}  // namespace
}  // namespace party_list_page_test
