/*
 * Checks the sheet where the serials of a sold line are picked for return. The fixture chooses the
 * serialised sold line before the sheet opens, and the sheet then offers that line's serials.
 * Typing and tapping both end in the state object's returnSerials, which the test reads beside the
 * count on screen.
 */
#include "return_entry_widget_fixture.h"

#include "returns/ui/return_serial_sheet.h"
#include "testing/screen_driver.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/text_fields.h"

#include <QLineEdit>

using namespace returns;
using namespace returns_test;
using testing_support::waitUntil;

namespace {

class ReturnSerialSheetTest : public ReturnEntryWidgetTest {
protected:
    void SetUp() override {
        window.resize(1280, 800);
        window.show();
        makeEntry();
        chooseTheSale();
        // A failed ASSERT leaves only chooseTheSale, so SetUp has to stop by itself.
        if (HasFatalFailure()) return;
        for (const sales::SaleLine& l : cubit->state().saleLines)
            if (l.id == "sd-sn") cubit->chooseSoldLine(l);
    }
    // Joined in the order of the state, so one string shows both which serials are chosen and how
    // many.
    QString chosen() {
        QStringList out;
        for (const SaleReturnProductSerial& s : cubit->state().returnSerials) out << s.serialNo;
        return out.join(",");
    }
};

}  // namespace

TEST_F(ReturnSerialSheetTest, SerialsAreTypedOrTappedAndTakenOutAgain) {
    showReturnSerialSheet(*cubit, &window);
    auto* field = screen.find<uikit::LabeledTextField>(QStringLiteral("returnSerialField"));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Selected : 0")));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("SN-2")));

    // SN-9 was not sold, so it is refused and nothing is chosen.
    screen.typeInto(field->lineEdit(), QStringLiteral("SN-9"));
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(screen.waitForText(QStringLiteral("This serial Number dose not exist!")));
    EXPECT_EQ(chosen(), "");
    field->lineEdit()->selectAll();
    // The blanks are trimmed before the lookup, so this matches SN-1.
    screen.type(QStringLiteral(" SN-1 "));
    screen.click(QStringLiteral("returnSerialAdd"));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Selected : 1")));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(chosen(), "SN-1");
    screen.find(QStringLiteral("returnSerialRemove_SN-1"));

    screen.click(QStringLiteral("returnSerialRow_SN-2"));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Selected : 2")));
    screen.shot(QStringLiteral("return_serial_sheet_en"));
    screen.click(QStringLiteral("returnSerialRemove_SN-1"));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Selected : 1")));
    EXPECT_EQ(chosen(), "SN-2");

    uikit::LanguageController::instance().setLanguage(uikit::Language::bengali);
    // The field's label is painted on its outline.
    ASSERT_TRUE(waitUntil([&] { return field->labelText() == QStringLiteral("সিরিয়াল নং"); }));
    screen.shot(QStringLiteral("return_serial_sheet_bn"));
    screen.click(field->lineEdit());
    screen.press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("returnSerialSheet")) == nullptr; }));
}
