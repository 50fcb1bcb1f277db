/*
 * Opens the two serial sheets over a real window and works them by mouse and keyboard. The picker
 * sheet reports an added or removed serial through callbacks; the test turns each into a change
 * with the stock functions and applies it to a small cubit, from whose state the sheet reads its
 * serials, batch and chosen items. The second sheet only reads, and must follow the cubit when its
 * serials change. Because the sheets redraw from emitted state, most steps wait for a condition
 * before checking.
 */
#include "stock/ui/serial_sheets.h"

#include "stock/data/serial_numbers.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/test_window.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace stock;
using testing_support::waitUntil;

namespace {

// What the damaged product entry keeps of the picker: the product's serials, the chosen batch,
// the chosen serials and the quantity.
struct PickerState {
    QList<products::ProductSerial> serials;
    QString batchNo;
    QList<DamagedSerialItem> items;
    // Starts at 1 although nothing is chosen; the first change replaces it with the quantity that
    // change carries.
    double quantity = 1;
    bool operator==(const PickerState&) const = default;
};

// Stands in for the entry page's cubit: the state is copied, altered and emitted whole, so a
// listening sheet gets items and quantity from the same change.
class PickerCubit : public core::Cubit<PickerState> {
public:
    explicit PickerCubit(PickerState initial) : core::Cubit<PickerState>(std::move(initial)) {}
    void apply(const DamagedSerialsChange& change) {
        PickerState s = state();
        s.items = change.items;
        s.quantity = change.quantity;
        emitState(s);
    }
    void setSerials(QList<products::ProductSerial> serials) {
        PickerState s = state();
        s.serials = std::move(serials);
        emitState(s);
    }
};

products::ProductSerial serial(const QString& number, const QString& batch) {
    return {.id = number, .serialNo = number, .productId = "p1", .batchNo = batch};
}

class SerialSheetsTest : public ::testing::Test {
protected:
    SerialSheetsTest() {
        testing_support::layOutEnglishWindow(window, {1000, 800});
        window.show();
    }
    // Two serials in the chosen batch "A" and one in "B", so a sheet that forgot to filter by
    // batch would show S9.
    PickerCubit cubit{PickerState{{serial("S1", "A"), serial("S2", "A"), serial("S9", "B")}, "A", {}, 1}};
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("stock_serial_sheets")};
};

TEST_F(SerialSheetsTest, ThePickerAddsByTapOrByTypingAndRemovesDownToNothing) {
    const DamagedSerialOwner owner{"u-7", "biz-1", "p1"};
    // The sheet gets functions rather than values, so each read sees the cubit's current state.
    // They capture the fixture and the local owner by reference, and both outlive the sheet, which
    // is closed before the test ends.
    showDamagedSerialPicker(
        &window, cubit,
        {.availableSerials = [this] { return cubit.state().serials; },
         .batchNo = [this] { return cubit.state().batchNo; },
         .chosenItems = [this] { return cubit.state().items; }},
        [&](const QString& s) { cubit.apply(addDamagedSerial(cubit.state().items, s, owner)); },
        [&](const QString& s) { cubit.apply(removeDamagedSerial(cubit.state().items, s)); });
    auto* picker = screen.find<DamagedSerialPicker>(QStringLiteral("damagedSerialPicker"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->shownSerials(), (QStringList{"S1", "S2"})) << "only the chosen batch's serials";
    EXPECT_EQ(picker->selectedLabel()->text(), "Selected : 0");

    screen.click(picker->rowOf("S1"));
    // The quantity was 1 before the tap as well, so the item count is what proves that the tap
    // arrived.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().quantity == 1 && cubit.state().items.size() == 1; }));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Selected : 1")));
    EXPECT_TRUE(picker->rowOf("S1")->property("chosen").toBool());
    EXPECT_NE(picker->removeButtonOf("S1"), nullptr);
    EXPECT_EQ(picker->removeButtonOf("S2"), nullptr) << "an unchosen row has no remove button";
    screen.click(picker->rowOf("S1"));
    EXPECT_EQ(cubit.state().items.size(), 1) << "tapping a chosen row does nothing";

    struct Typed {
        QString text;
        QString problem;
    };
    // S9 exists but in batch "B", so for this picker it is unknown. " S2" fails because the text
    // is taken as typed, although S2 itself is free.
    for (const Typed& t : {Typed{"S9", kSerialNumberUnknown}, Typed{"S1", kSerialNumberAlreadyChosen},
                           Typed{" S2", kSerialNumberUnknown}, Typed{"   ", kSerialNumberMissing}}) {
        // A rejected text stays in the field, so it is cleared before the next one is typed.
        picker->serialField()->clear();
        screen.typeInto(picker->serialField(), t.text);
        screen.click(picker->addButton());
        ASSERT_TRUE(waitUntil([&] { return picker->problemLabel()->isVisible(); })) << t.text.toStdString();
        EXPECT_EQ(picker->problemLabel()->text(), t.problem) << t.text.toStdString();
        // A rejected entry must leave the choice as it was: still only S1.
        EXPECT_EQ(cubit.state().items.size(), 1);
    }
    picker->serialField()->clear();
    screen.typeInto(picker->serialField(), QStringLiteral("S2"));
    // Return must add S2 and go no further; the overlay count below shows that the sheet did not
    // take the key as a close.
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().items.size() == 2; }));
    EXPECT_EQ(cubit.state().quantity, 2.0);
    EXPECT_TRUE(picker->serialField()->text().isEmpty());
    EXPECT_EQ(uikit::ModalOverlay::openOverlays(&window).size(), 1) << "the field's Enter adds, it does not close";
    screen.shot(QStringLiteral("damaged_serial_picker_en"));

    // A half-typed text is put in first, so that the emptied field after the removal means
    // something.
    screen.typeInto(picker->serialField(), QStringLiteral("S"));
    screen.click(picker->removeButtonOf("S1"));
    ASSERT_TRUE(waitUntil([&] { return cubit.state().items.size() == 1; }));
    EXPECT_TRUE(picker->serialField()->text().isEmpty()) << "a removal empties the field";
    screen.click(picker->removeButtonOf("S2"));
    ASSERT_TRUE(waitUntil([&] { return cubit.state().items.isEmpty(); }));
    // Removing the last serial brings the quantity to 0, not back to the 1 it began with.
    EXPECT_EQ(cubit.state().quantity, 0.0);

    screen.click(QStringLiteral("serialSheetClose"));
    ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
}

TEST_F(SerialSheetsTest, TheAvailableSheetFollowsItsStateAndEnterClosesIt) {
    showAvailableSerialsSheet(
        &window, cubit, [this] { return cubit.state().serials; },
        products::BatchStock{.productId = "p1", .batchNo = "A"});
    auto* sheet = screen.find<AvailableSerialsSheet>(QStringLiteral("availableSerialsSheet"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->totalLabel()->text(), "Total Available Serial : 2");
    EXPECT_EQ(sheet->shownSerials(), (QStringList{"S1", "S2"}));
    // S1 leaves the state while the sheet is open. S9 stays out because of its batch, so the list
    // shrinks to S2 and the total to 1.
    cubit.setSerials({serial("S2", "A"), serial("S9", "B")});
    ASSERT_TRUE(waitUntil([&] { return sheet->shownSerials() == QStringList{"S2"}; }));
    EXPECT_EQ(sheet->totalLabel()->text(), "Total Available Serial : 1");
    // The key goes to the sheet itself, with no text field in between, and here Return does close
    // it.
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
}

}  // namespace
