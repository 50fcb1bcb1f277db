#pragma once
// What every entry's figure fields take from the keyboard, tested the same way for each voucher
// kind: a Bangla digit counts as its Latin digit, a minus, a letter and a thirteenth whole digit are
// refused with a word under the field, and a clicked field's figure is replaced by the first key.
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/text_fields.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace testing_support {

// A figure field of an entry and the figure the entry's state keeps of it.
struct FigureField {
    const char* name;
    uikit::LabeledTextField* field;
    std::function<double()> kept;
};

// Types into each of `fields` (its text first replaced by `retype(field, text)`, the caret then
// taken away to `elsewhere` and brought back by a click): what the field keeps is what the state
// reads, never a number the database cannot hold exactly.
template <class Retype>
void expectEachFigureFieldKeepsWhatTheEntryCan(const ScreenDriver& screen, QWidget* elsewhere,
                                               const std::vector<FigureField>& fields, Retype retype) {
    for (const FigureField& f : fields) {
        SCOPED_TRACE(f.name);
        QLineEdit* line = f.field->lineEdit();
        ASSERT_TRUE(line->isVisible());
        // The figure it shows is replaced by the first key.
        retype(f.field, QStringLiteral("1"));
        ASSERT_TRUE(waitUntil([&] { return f.field->text() == QStringLiteral("1"); }));
        screen.click(elsewhere);
        screen.click(line);
        ASSERT_TRUE(waitUntil([&] { return line->hasSelectedText() && line->selectedText() == line->text(); }));
        screen.type(QString::fromUtf8("৭.৫"));
        EXPECT_TRUE(waitUntil([&] { return f.field->text() == QStringLiteral("7.5"); }))
            << f.field->text().toStdString();
        EXPECT_TRUE(waitUntil([&] { return f.kept() == 7.5; })) << f.kept();
        // A minus and a letter are refused, each with its word.
        screen.press(Qt::Key_Home);
        screen.type(QStringLiteral("-"));
        EXPECT_EQ(f.field->text(), QStringLiteral("7.5"));
        EXPECT_EQ(f.field->errorText(), QStringLiteral("Amount can not be negative"));
        EXPECT_TRUE(f.field->errorLabel()->isVisible());
        screen.type(QStringLiteral("x"));
        EXPECT_EQ(f.field->text(), QStringLiteral("7.5"));
        EXPECT_EQ(f.field->errorText(), QStringLiteral("Only digits and one decimal point are allowed"));
        // Thirty digits: twelve are kept, as the figure they make.
        line->selectAll();
        screen.type(QStringLiteral("123456789012345678901234567890"));
        EXPECT_EQ(f.field->errorText(), QStringLiteral("At most 12 digits before the decimal point"));
        EXPECT_EQ(f.field->text(), QStringLiteral("123456789012"));
        EXPECT_TRUE(waitUntil([&] { return f.kept() == 123456789012.0; })) << f.kept();
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.field->text().contains(QLatin1Char('e'))) << f.field->text().toStdString();
    }
}

}  // namespace testing_support
