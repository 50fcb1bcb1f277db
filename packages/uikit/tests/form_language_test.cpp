/*
 * Checks that a live form follows a language switch, and that two text helpers act on a field at
 * the right moment. The first test binds a form's widgets to text pairs, flips the language back
 * and forth and reads the widgets after each switch, while the typed name and cursor stay put. The
 * second drives the helpers on bare fields, where a deferred write lands once the event loop runs.
 * The current language outlives a test, so the first one puts back the value it found.
 */
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "uikit/l10n.h"
#include "uikit/validators.h"

using namespace uikit;

namespace {
constexpr Tx kName{"Product name", "পণ্যের নাম"};
constexpr Tx kSave{"Save", "সংরক্ষণ"};
constexpr Tx kNamePlaceholder{"Type a name", "নাম লিখুন"};

// A small form as a page builds it: labels bound to pairs, one validated field.
struct Form {
    QWidget page;
    QLabel* label = new QLabel(&page);
    QLineEdit* name = new QLineEdit(&page);
    QLabel* error = new QLabel(&page);
    QPushButton* save = new QPushButton(&page);
    Form() {
        auto* layout = new QFormLayout(&page);
        layout->addRow(label, name);
        layout->addRow(error);
        layout->addRow(save);
        bindText(label, kName);
        bindText(save, kSave);
        bindPlaceholder(name, kNamePlaceholder);
        // The message is computed, not bound to a pair, so a switch has to run the validator
        // again; nullopt, meaning no error, becomes an empty label. The callback also runs at
        // registration, as the test finds the message right after construction.
        onLanguageChanged(error, [this] { error->setText(productNameValidator(name->text()).value_or(QString())); });
    }
};
}  // namespace

TEST(LanguageSwitch, RelabelsAFormAndKeepsItsText) {
    const Language saved = currentLanguage();
    setCurrentLanguage(Language::english);
    auto form = std::make_unique<Form>();
    EXPECT_EQ(form->label->text(), "Product name");
    EXPECT_EQ(form->error->text(), "Product name is required!");
    form->name->setText(QStringLiteral("Rice 5kg"));
    form->name->setCursorPosition(3);

    setCurrentLanguage(Language::bengali);
    EXPECT_EQ(form->label->text(), QString::fromUtf8(kName.bn));
    EXPECT_EQ(form->save->text(), QString::fromUtf8(kSave.bn));
    EXPECT_EQ(form->name->placeholderText(), QString::fromUtf8(kNamePlaceholder.bn));
    EXPECT_EQ(form->name->text(), "Rice 5kg");
    EXPECT_EQ(form->name->cursorPosition(), 3);
    EXPECT_EQ(form->error->text(), "");

    // The form does not connect edits to the validator, so the cleared name is judged at the next
    // switch.
    form->name->clear();
    setCurrentLanguage(Language::english);
    EXPECT_EQ(form->error->text(), "Product name is required!");
    setCurrentLanguage(Language::bengali);
    EXPECT_EQ(form->error->text(), QString::fromUtf8("পণ্যের নাম দিতে হবে"));

    form.reset();  // bound widgets are gone; a later switch must not touch them
    setCurrentLanguage(Language::english);
    setCurrentLanguage(saved);
}

#include "testing/event_loop.h"
#include "uikit/text_fields.h"

TEST(FieldRoutines, SelectAllAndSetAfterTheCurrentEvent) {
    QLineEdit field;
    selectAllText(&field);
    // An empty field has nothing to select, so the call leaves no selection behind.
    EXPECT_FALSE(field.hasSelectedText());
    field.setText(QStringLiteral("Chair"));
    field.setCursorPosition(2);
    selectAllText(&field);
    EXPECT_EQ(field.selectionStart(), 0);
    EXPECT_EQ(field.selectedText(), "Chair");

    setTextAfterFrame(&field, QStringLiteral("Table"));
    // The old text is still there because the write waits for the event loop, which waitUntil then
    // runs.
    EXPECT_EQ(field.text(), "Chair");
    EXPECT_TRUE(testing_support::waitUntil([&] { return field.text() == QLatin1String("Table"); }));

    auto doomed = std::make_unique<QLineEdit>();
    setTextAfterFrame(doomed.get(), QStringLiteral("late"));
    doomed.reset();
    QCoreApplication::processEvents();  // the pending write finds no field and does nothing
}
