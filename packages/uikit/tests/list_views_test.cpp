/*
 * Checks list widgets and the plain functions behind them. Tests without a fixture call the
 * functions with boundary numbers; the others put a widget into the ViewTest window with add, show
 * it where layout, focus or visibility matters, and read the result through its accessors. The
 * category tests share a fixture whose callbacks write to a string log, so the order of calls can
 * be compared as well. The discount pair writes its fields after setState has returned, so its
 * tests go through waitUntil before they read a new text.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProgressBar>

#include "uikit/buttons.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

// The sign of the first amount minus the second picks the word and the colour, and the text
// carries the amount without its sign: 0 - 120.5 = -120.5 reads "Payable" with 120.5, 700 - 200 =
// 500 reads "Receivable" with 500. Equal amounts give an empty text.
TEST(PartyBalance, NetBalanceTextAndColour) {
    const QLocale en = localeOf(Language::english);
    EXPECT_TRUE(partyBalanceText(500, 500, en).text.isEmpty());
    const PartyBalanceText payable = partyBalanceText(0, 120.5, en);
    EXPECT_EQ(payable.text, "Payable = " + formatTakaAmount(120.5, en));
    EXPECT_EQ(payable.colour, QColor(0xFF, 0x5A, 0x60));
    const PartyBalanceText receivable = partyBalanceText(700, 200, en);
    EXPECT_EQ(receivable.text, "Receivable = " + formatTakaAmount(500, en));
    EXPECT_EQ(receivable.colour, QColor(0x2E, 0xD3, 0x8C));
    // A balance that rounds to nothing shows nothing (no "-৳ 0").
    EXPECT_TRUE(partyBalanceText(0, 0.001, en).text.isEmpty());
}

// 12 of 10 is held at 1.0, and a total of 0 gives 0.0 instead of a division by zero.
TEST(Progress, FractionIsKeptInRange) {
    EXPECT_DOUBLE_EQ(progressFraction(3, 10), 0.3);
    EXPECT_DOUBLE_EQ(progressFraction(12, 10), 1.0);
    EXPECT_DOUBLE_EQ(progressFraction(5, 0), 0.0);
    EXPECT_EQ(generationProgressText(3, 10), "(3/10) Generating...");
}

// Each step belongs to the wider layout: 640 already gives index 1 and 1024 already gives index 2.
TEST(ResponsiveSwitch, StepsAt640And1024) {
    EXPECT_EQ(ResponsiveLayoutSwitch::indexForWidth(639), 0);
    EXPECT_EQ(ResponsiveLayoutSwitch::indexForWidth(640), 1);
    EXPECT_EQ(ResponsiveLayoutSwitch::indexForWidth(1023), 1);
    EXPECT_EQ(ResponsiveLayoutSwitch::indexForWidth(1024), 2);
}

TEST_F(ViewTest, GenerationProgressBarStaysFull) {
    auto* view = add(new GenerationProgressView);
    view->setProgress(12, 10);
    EXPECT_EQ(view->bar()->value(), view->bar()->maximum());
    view->setProgress(3, 10);
    // The bar counts in thousandths: 3 / 10 = 0.3 is shown as 300. Going from 12 of 10 back to 3
    // of 10 also shows that a full bar can fall again.
    EXPECT_EQ(view->bar()->value(), 300);
    EXPECT_EQ(view->text(), "(3/10) Generating...");
}

TEST_F(ViewTest, TableDropdownHeaderOnlyWithTwoColumns) {
    auto* single = add(new SupplierTableDropdown(txSame("Brand*"), {{"Name", 200, [](int) { return QString("x"); }}}));
    auto* multi = add(new SupplierTableDropdown(txSame("Supplier*"),
                                                {{"Name", 160, [](int i) { return QStringLiteral("S%1").arg(i); }},
                                                 {"Address", 160, [](int) { return QString("Dhaka"); }},
                                                 {"Phone", 110, [](int) { return QString("017"); }}}));
    // With a single column headerRow is null, so callers have to check it before use.
    EXPECT_EQ(single->headerRow(), nullptr);
    ASSERT_NE(multi->headerRow(), nullptr);
    // Widths are rounded to whole pixels, not cut off: 159.6 becomes 160 and 110.4 becomes 110.
    EXPECT_EQ(SupplierTableDropdown::columnShares({{"a", 159.6, {}}, {"b", 110.4, {}}}), (std::vector<int>{160, 110}));
    multi->dropdown()->setEntries({{"Acme", "0171", true}});
    // The popup row is built from the column functions, called with the entry's index and joined
    // by tabs. That is why entry 0 reads "S0" and not the "Acme" it was given.
    EXPECT_EQ(multi->dropdown()->listView()->model()->index(0, 0).data().toString(), "S0\tDhaka\t017");
}

class CategoryTreeTest : public ViewTest {
protected:
    void SetUp() override {
        // The base SetUp has to be called by hand, because googletest runs just the most derived
        // override.
        ViewTest::SetUp();
        // Food (id 1) is the global category and the parent of Rice, whose last value is "1";
        // Drinks is a top-level category without children. The tests refer to these by index, so
        // the order matters.
        categories = {{"1", "Food", true, ""}, {"2", "Rice", false, "1"}, {"3", "Drinks", false, ""}};
    }
    CategoryTreeView* makeTree(RowPermissions permission) {
        // Each callback leaves its own text in the log, with the node's id where it gets one, so a
        // test can tell an action that ran from a refusal.
        CategoryTreeView::Callbacks callbacks;
        callbacks.onEdit = [this](const CategoryNode& n) { log << "edit " + n.id; };
        callbacks.onDelete = [this](const CategoryNode& n) { log << "delete " + n.id; };
        callbacks.onAddChild = [this](const CategoryNode& n) { log << "add " + n.id; };
        callbacks.onNoEditAccess = [this] { log << "no edit access"; };
        callbacks.onNoDeleteAccess = [this] { log << "no delete access"; };
        auto* tree = add(new CategoryTreeView(permission, callbacks));
        tree->setCategories(categories);
        return tree;
    }
    std::vector<CategoryNode> categories;
    QStringList log;
};

TEST_F(CategoryTreeTest, GlobalCategoryOffersOnlyAddSubcategory) {
    // The global Food gets one action, while the ordinary Rice gets three.
    EXPECT_EQ(CategoryTreeView::nodeActions(categories[0]), std::vector<OptionKey>{OptionKey::addChild});
    EXPECT_EQ(CategoryTreeView::nodeActions(categories[1]).size(), 3u);
    auto* tree = makeTree(RowPermissions{true, true, true, true});
    showWindow();
    // The menu button is found by its object name, "categoryMenu_" followed by the category's id.
    auto* menu = tree->findChild<FormSettingMenu*>("categoryMenu_1");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->popup()->actions().size(), 1);
    menu->popup()->actions()[0]->trigger();
    EXPECT_EQ(log, QStringList{"add 1"});
}

TEST_F(CategoryTreeTest, MissingRightsGiveTheWarningsOnly) {
    // The rights not named here keep their defaults, and the test expects those to refuse.
    // runAction is called directly, so the check is proved to sit behind the menu and not just in
    // what the menu offers.
    auto* tree = makeTree(RowPermissions{.isRead = true});
    tree->runAction(categories[2], OptionKey::addChild);
    tree->runAction(categories[2], OptionKey::edit);
    tree->runAction(categories[2], OptionKey::delete_);
    // Adding a subcategory counts as editing, so it gives the same warning as edit; delete has its
    // own.
    EXPECT_EQ(log, (QStringList{"no edit access", "no edit access", "no delete access"}));
}

TEST_F(CategoryTreeTest, ExpandingRebuildsChildrenFromTheCurrentList) {
    auto* tree = makeTree(RowPermissions{true, true, true, true});
    showWindow();
    // Three categories make two top-level items, since Rice hangs below Food.
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* food = tree->itemFor("1");
    ASSERT_NE(food, nullptr);
    tree->expandItem(food);
    ASSERT_EQ(food->childCount(), 1);
    EXPECT_EQ(food->child(0)->text(0), "Rice");
    // Closed first so that the later expandItem is a real expansion; expanding an item that is
    // already open signals nothing.
    tree->collapseItem(food);
    // A subcategory added elsewhere: the screen hands over the new list without a rebuild.
    categories.push_back({"4", "Flour", false, "1"});
    tree->setCategories(categories);
    // The item is looked up again because setCategories may have replaced it, so the pointer from
    // before must not be relied on.
    food = tree->itemFor("1");
    tree->expandItem(food);
    ASSERT_EQ(food->childCount(), 2);
    EXPECT_EQ(food->child(1)->text(0), "Flour");
}

TEST_F(ViewTest, DiscountPairFollowsTheStateAfterTheFrame) {
    auto* pair = add(new LineEditorFields);
    showWindow();
    // The arguments are percent, amount and sub total. With a sub total of 0 the amount field is
    // disabled; 250 enables it again.
    pair->setState(0, 0, 0);
    EXPECT_FALSE(pair->amountField()->isEnabled());
    pair->setState(10, 25, 250);
    EXPECT_TRUE(pair->amountField()->isEnabled());
    EXPECT_TRUE(pair->amountField()->text().isEmpty());  // not during the call
    ASSERT_TRUE(waitUntil([&] { return pair->amountField()->text() == "25"; }));
    EXPECT_EQ(pair->percentField()->text(), "10");

    // Clearing a field whose state value is 0 puts 0 back.
    pair->setState(0, 25, 250);
    ASSERT_TRUE(waitUntil([&] { return pair->percentField()->text() == "0"; }));
    pair->percentField()->setText(QString());
    // The same state as before is sent on purpose: the pair must compare with what the field
    // shows, not with the last state, or the emptied field would stay empty.
    pair->setState(0, 25, 250);
    EXPECT_TRUE(waitUntil([&] { return pair->percentField()->text() == "0"; }));

    pair->percentField()->lineEdit()->setFocus();
    pair->percentField()->lineEdit()->clear();
    // The field drops the minus, the letter and each dot after the first while typing, so "-5.a5."
    // leaves "5.5".
    QTest::keyClicks(pair->percentField()->lineEdit(), "-5.a5.");
    EXPECT_EQ(pair->percentField()->text(), "5.5");

    // The limits themselves are allowed: an amount of 250 passes against the sub total of 250 and
    // 250.5 fails. For the percent, 100.01 is already too much.
    pair->amountField()->setText("250.5");
    EXPECT_FALSE(pair->amountField()->validate());
    EXPECT_EQ(pair->amountField()->errorText(), QStringLiteral("Discount price can not greater than sub total price"));
    pair->amountField()->setText("250");
    EXPECT_TRUE(pair->amountField()->validate());
    pair->percentField()->setText("100.01");
    EXPECT_FALSE(pair->percentField()->validate());
}

// The pair over a state that takes what is typed: an emptied percent shows the state's 0 again,
// selected, so the next key replaces it; the pair's own writes are never reported.
TEST_F(ViewTest, AnEmptiedDiscountFieldShowsZeroThatTheNextKeyReplaces) {
    auto* pair = add(new LineEditorFields);
    QStringList reported;
    double percent = 0;
    // Plays the part of the owning screen: each typed text becomes the new state, which is handed
    // back from inside the signal. An empty text converts to 0, and that is where the "0" shown
    // after Backspace comes from.
    QObject::connect(pair, &LineEditorFields::percentChanged, [&](const QString& t) {
        reported << t;
        percent = t.toDouble();
        pair->setState(percent, percent / 100 * 200, 200);
    });
    showWindow();
    pair->setState(0, 0, 200);
    ASSERT_TRUE(waitUntil([&] { return pair->percentField()->text() == "0"; }));
    QLineEdit* edit = pair->percentField()->lineEdit();
    edit->setFocus();
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    // Selects the "0" so that the typed 5 replaces it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, "5");
    // 5 / 100 * 200 = 10. Waiting for it makes sure the pair's delayed write is done before the
    // next key arrives.
    ASSERT_TRUE(waitUntil([&] { return pair->amountField()->text() == "10"; }));
    QTest::keyClick(edit, Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return edit->text() == "0"; }));
    QTest::keyClicks(edit, "7");
    EXPECT_EQ(edit->text(), "7");
    ASSERT_TRUE(waitUntil([&] { return pair->amountField()->text() == "14"; }));
    // Neither the "0" the pair put back nor its first "0" is in the list; had it reported its own
    // writes, they would loop through the callback into setState.
    EXPECT_EQ(reported, (QStringList{"5", "", "7"}));
}

TEST_F(ViewTest, PdfProgressCoversWhileBusy) {
    auto* dialog = add(new PdfProgressDialog(new QLabel("report")));
    showWindow();
    EXPECT_FALSE(dialog->isBusy());
    dialog->setBusy(true);
    EXPECT_TRUE(dialog->barrier()->isVisible());
    // The barrier has to match the dialog's whole rectangle, otherwise part of the report would
    // stay uncovered while busy.
    EXPECT_EQ(dialog->barrier()->geometry(), dialog->rect());
    dialog->setBusy(false);
    EXPECT_FALSE(dialog->isBusy());
}

TEST_F(ViewTest, PartyBalanceLineShowsTheBalance) {
    auto* line = add(new PartyBalanceLine("Karim", "0171", 0, 120.5));
    auto* balance = line->findChild<QLabel*>("partyBalance");
    ASSERT_NE(balance, nullptr);
    // 0 - 120.5 is negative, hence "Payable". The start of the text is enough here, as the
    // amount's format is compared in the partyBalanceText test.
    EXPECT_TRUE(balance->text().startsWith("Payable = "));
}

}  // namespace
