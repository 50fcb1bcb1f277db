/*
 * Checks how the invoice notes of a business are edited and saved, first on InvoiceTemplateCubit
 * alone and then through InvoiceTemplatePage. A fake store passes each profile straight to the
 * cubit through the listener it kept, and records each profile the cubit writes back. A test has
 * to send a profile before it starts an edit, because the form takes its texts from it. The fake
 * does not echo a write, so a test that wants to see saved texts sends the written profile itself.
 */
#include "settings/state/invoice_template_cubit.h"
#include "settings/ui/invoice_template_page.h"

#include "testing/event_loop.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace settings;

namespace {

// The business store as the test drives it: it keeps the listener and answers the set failure.
class FakeBusinessStore : public accounts::BusinessProfileStore {
public:
    // Ending the subscription empties the listener. A test that calls it after the cubit is gone
    // gets std::bad_function_call instead of reaching a destroyed object.
    core::Subscription watchBusinessProfile(const QString& id,
                                            std::function<void(const accounts::Business&)> l) override {
        watchedId = id;
        listener = std::move(l);
        return core::Subscription([this] { listener = nullptr; });
    }
    // Records the profile before looking at the failure, so written counts attempts, including
    // those that fail.
    database::RepositoryResult<> updateBusinessProfile(const accounts::Business& b) override {
        written.push_back(b);
        if (failure) return database::RepositoryFailure{*failure};
        return {};
    }

    QString watchedId;
    std::function<void(const accounts::Business&)> listener;
    std::vector<accounts::Business> written;
    // Absent means the update succeeds; a text makes it fail with that message.
    std::optional<QString> failure;
};

class InvoiceTemplateTest : public ::testing::Test {
protected:
    // Each note may be absent, which is not the same as empty. The profile's note is the text the
    // cubit holds as warrantyPolicy.
    static accounts::Business business(std::optional<QString> note, std::optional<QString> top,
                                       std::optional<QString> footer) {
        accounts::Business b;
        b.id = "b-1";
        b.businessName = "Shop";
        b.note = note;
        b.invoiceTopNote = top;
        b.invoiceFooterNote = footer;
        return b;
    }

    FakeBusinessStore store;
};

}  // namespace

TEST_F(InvoiceTemplateTest, UnchangedTextsCloseTheFormWithoutWriting) {
    InvoiceTemplateCubit cubit("b-1", store);
    EXPECT_EQ(store.watchedId, "b-1");
    EXPECT_EQ(cubit.state().status, InvoiceTemplateStatus::loading);
    store.listener(business("w", "t", "f"));
    EXPECT_EQ(cubit.state().status, InvoiceTemplateStatus::initial);
    cubit.startInvoiceTemplateEdit();
    EXPECT_TRUE(cubit.state().isEditing);
    EXPECT_EQ(cubit.state().warrantyPolicy, "w");
    // All three texts are present and equal to the profile, so saving just closes the form. The
    // status stays initial rather than success, since nothing was written.
    cubit.saveInvoiceTemplate();
    EXPECT_FALSE(cubit.state().isEditing);
    EXPECT_TRUE(store.written.empty());
    EXPECT_EQ(cubit.state().status, InvoiceTemplateStatus::initial);
}

TEST_F(InvoiceTemplateTest, AnAbsentNoteIsWrittenAsAnEmptyText) {
    InvoiceTemplateCubit cubit("b-1", store);
    store.listener(business("w", std::nullopt, "f"));
    cubit.startInvoiceTemplateEdit();
    // Nobody typed anything, yet this writes: the form holds an empty text for the absent top
    // note, and an empty text differs from an absent one. Compare the test above, where all three
    // notes are present.
    cubit.saveInvoiceTemplate();
    ASSERT_EQ(store.written.size(), 1u);
    EXPECT_EQ(store.written[0].invoiceTopNote, std::optional<QString>(""));
    EXPECT_EQ(store.written[0].note, std::optional<QString>("w"));
    EXPECT_EQ(store.written[0].businessName, "Shop");  // the rest of the profile goes back as it was
    EXPECT_EQ(cubit.state().status, InvoiceTemplateStatus::success);
    EXPECT_EQ(cubit.state().message, "Update successfully");
    EXPECT_FALSE(cubit.state().isEditing);
}

TEST_F(InvoiceTemplateTest, AFailedWriteKeepsTheFormAndTheTypedTexts) {
    store.failure = QStringLiteral("Couldn't Update Business Profile!");
    InvoiceTemplateCubit cubit("b-1", store);
    store.listener(business(std::nullopt, std::nullopt, std::nullopt));
    cubit.startInvoiceTemplateEdit();
    // The arguments are warranty policy, top note and footer note; an absent one leaves its text
    // alone. Only the top note changes here.
    cubit.changeInvoiceTemplateText(std::nullopt, QString("Welcome"), std::nullopt);
    cubit.saveInvoiceTemplate();
    EXPECT_EQ(cubit.state().status, InvoiceTemplateStatus::failure);
    EXPECT_EQ(cubit.state().message, "Couldn't Update Business Profile!");
    EXPECT_TRUE(cubit.state().isEditing);
    EXPECT_EQ(cubit.state().invoiceTopNote, "Welcome");
    // The business stream does not touch the typed texts.
    store.listener(business("x", "y", "z"));
    EXPECT_EQ(cubit.state().invoiceTopNote, "Welcome");
    // The new profile does clear the failure status, although it leaves the typed text alone.
    EXPECT_EQ(cubit.state().status, InvoiceTemplateStatus::initial);
}

TEST_F(InvoiceTemplateTest, PageShowsNotApplicableThenTheFormAndTheSavedTexts) {
    auto cubit = std::make_unique<InvoiceTemplateCubit>("b-1", store);
    // The page takes over the cubit, so from here on it is reached through page.cubit().
    InvoiceTemplatePage page(std::move(cubit));
    page.resize(800, 600);
    page.show();
    store.listener(business(std::nullopt, std::nullopt, std::nullopt));
    QTest::qWait(30);
    int na = 0;
    for (auto* label : page.findChildren<QLabel*>())
        if (label->text() == "N/A") ++na;
    EXPECT_EQ(na, 3);
    page.grab().save(testing_support::testOutputDir("settings") + "/invoice_template_view.png");

    page.findChild<QToolButton*>("invoiceTemplateEdit")->click();
    auto* top = page.findChild<uikit::MultilineTextField*>("invoiceTopNoteField");
    ASSERT_TRUE(top);
    // Sets 600 characters in one go, without key presses, so the limit of 500 has to hold for text
    // that arrives as a whole too.
    top->textEdit()->setPlainText(QString(600, QChar('a')));
    EXPECT_LE(page.cubit().state().invoiceTopNote.size(), 500);
    top->textEdit()->setPlainText("Thank you");
    EXPECT_EQ(page.cubit().state().invoiceTopNote, "Thank you");
    // Typing keeps the same field on screen.
    EXPECT_EQ(page.findChild<uikit::MultilineTextField*>("invoiceTopNoteField"), top);
    QTest::qWait(30);
    page.grab().save(testing_support::testOutputDir("settings") + "/invoice_template_form.png");

    page.findChild<QPushButton*>("invoiceTemplateUpdate")->click();
    ASSERT_EQ(store.written.size(), 1u);
    store.listener(store.written[0]);  // the stored row comes back through the stream
    QTest::qWait(30);
    // The label must come from the profile sent back above, as the page has left its form by now.
    bool shown = false;
    for (auto* label : page.findChildren<QLabel*>())
        if (label->text() == "Thank you") shown = true;
    EXPECT_TRUE(shown);
}

// The edit form's three notes stand as "Warranty Policy", "Invoice Top Note" and "Invoice Footer
// Note", top to bottom, and what is typed into each goes to its own text.
TEST_F(InvoiceTemplateTest, TheThreeNoteFieldsStandInOrderAndEachTakesItsOwnText) {
    auto cubit = std::make_unique<InvoiceTemplateCubit>("b-1", store);
    InvoiceTemplatePage page(std::move(cubit));
    page.resize(800, 700);
    page.show();
    store.listener(business(std::nullopt, std::nullopt, std::nullopt));
    auto* edit = page.findChild<QToolButton*>("invoiceTemplateEdit");
    // A real mouse click needs a visible button, and the button's visibility is waited for after
    // the profile arrives.
    ASSERT_TRUE(testing_support::waitUntil([&] { return edit && edit->isVisible(); }));
    QTest::mouseClick(edit, Qt::LeftButton);
    const struct {
        const char* name;
        const char* heading;
        const char* typed;
    } fields[] = {
        {"warrantyPolicyField", "Warranty Policy", "One year"},
        {"invoiceTopNoteField", "Invoice Top Note", "Welcome"},
        {"invoiceFooterNoteField", "Invoice Footer Note", "Come again"},
    };
    // Starts below zero so that a first heading at the very top of the page still counts as lying
    // under the previous field.
    int lastTop = -1;
    for (const auto& f : fields) {
        auto* field = page.findChild<uikit::MultilineTextField*>(f.name);
        ASSERT_TRUE(testing_support::waitUntil([&] { return field && field->isVisible(); })) << f.name;
        // Mapped to the page, because positions inside different parent widgets cannot be
        // compared.
        const int top = field->mapTo(&page, QPoint()).y();
        bool headed = false;
        for (auto* label : page.findChildren<QLabel*>()) {
            const int y = label->mapTo(&page, QPoint()).y();
            // The heading must lie between the previous field and this one. With field tops at 100
            // and 200, the second heading has to start between 101 and 199.
            if (label->text() == f.heading && label->isVisible() && y < top && y > lastTop) headed = true;
        }
        EXPECT_TRUE(headed) << f.heading;
        EXPECT_GT(top, lastTop) << f.name;
        lastTop = top;
        // Clicks the viewport, the part of a text edit that receives the mouse, and then waits for
        // focus before typing.
        QTest::mouseClick(field->textEdit()->viewport(), Qt::LeftButton);
        ASSERT_TRUE(testing_support::waitUntil([&] { return field->textEdit()->hasFocus(); })) << f.name;
        QTest::keyClicks(field->textEdit(), f.typed);
    }
    const auto& s = page.cubit().state();
    // The three typed texts differ, so a field wired to the wrong text would show up here.
    EXPECT_EQ(s.warrantyPolicy, "One year");
    EXPECT_EQ(s.invoiceTopNote, "Welcome");
    EXPECT_EQ(s.invoiceFooterNote, "Come again");
}
