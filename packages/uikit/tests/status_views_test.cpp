/*
 * Checks the status message and progress views: their text, language, size and indicator options.
 * A message made from a type looks up its text for the current language and follows a later
 * switch, while a given message stays as it is. The language is shared by the whole program, so
 * the test that switches it saves it first and restores it last.
 */
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <QLabel>
#include <memory>

#include "uikit/l10n.h"
#include "uikit/status_views.h"

using namespace uikit;

TEST(StatusMessageView, TextByTypeFollowsTheLanguageUnlessAMessageIsGiven) {
    const Language saved = currentLanguage();
    setCurrentLanguage(Language::english);
    std::unique_ptr<QWidget> byType(statusMessageView(nullptr, true, StatusTextType::loading));
    std::unique_ptr<QWidget> given(
        statusMessageView(nullptr, false, StatusTextType::error, QStringLiteral("Nothing yet")));
    // Finds the label by its object name, so that name is something the view must keep.
    auto text = [](QWidget* view) { return view->findChild<QLabel*>(QStringLiteral("statusMessageText"))->text(); };
    EXPECT_EQ(text(byType.get()), "Data Loading...");
    EXPECT_EQ(text(given.get()), "Nothing yet");
    setCurrentLanguage(Language::bengali);
    // The view was built in English and is not built again; the switch alone must change its
    // label.
    EXPECT_EQ(text(byType.get()), QString::fromUtf8("ডেটা লোড হচ্ছে..."));
    EXPECT_EQ(text(given.get()), "Nothing yet");
    const QLabel* label = given->findChild<QLabel*>(QStringLiteral("statusMessageText"));
    EXPECT_EQ(given->sizeHint().height(), label->sizeHint().height());
    // The second argument decides the height: with true the view is 56 taller than its label, with
    // false exactly as tall.
    EXPECT_EQ(byType->sizeHint().height(),
              byType->findChild<QLabel*>(QStringLiteral("statusMessageText"))->sizeHint().height() + 56);
    setCurrentLanguage(saved);
}

TEST(StatusMessageView, EveryTypeHasBothTexts) {
    // Walks the enum by number from 0 to its last value, so a type added after
    // unavailableBluetoothDevice is not covered until this bound moves.
    for (int i = 0; i <= int(StatusTextType::unavailableBluetoothDevice); ++i) {
        const Tx tx = statusText(StatusTextType(i));
        EXPECT_GT(strlen(tx.en), 0u);
        EXPECT_GT(strlen(tx.bn), 0u);
        EXPECT_STRNE(tx.en, tx.bn);
    }
    // Seven line breaks make eight lines, and both languages must have the same number.
    EXPECT_EQ(QString::fromUtf8(statusText(StatusTextType::unavailableBluetoothDevice).en).count('\n'), 7);
    EXPECT_EQ(QString::fromUtf8(statusText(StatusTextType::unavailableBluetoothDevice).bn).count('\n'), 7);
}

TEST(ProgressStatusView, ShapesAndValues) {
    ProgressStatusView linear({QColor(Qt::red), 0.5, false, false, {}, ProgressIndicatorType::linear, 4});
    EXPECT_EQ(linear.indicator()->height(), 4);
    // An empty value is allowed after a number was set, and it must replace the old 0.5.
    linear.setValue(std::nullopt);
    EXPECT_FALSE(linear.value().has_value());
    ProgressStatusView loading(ProgressStatusView::loading());
    EXPECT_EQ(loading.options().type, ProgressIndicatorType::circular);
    EXPECT_EQ(loading.options().color, QColor(0x38, 0x59, 0xE1));
    EXPECT_EQ(loading.findChild<QLabel*>(), nullptr);
    ProgressStatusView labelled(
        {QColor(Qt::blue), std::nullopt, true, true, QStringLiteral("Printing"), ProgressIndicatorType::circular, 0});
    ASSERT_NE(labelled.findChild<QLabel*>(QStringLiteral("statusMessageText")), nullptr);
    EXPECT_EQ(labelled.findChild<QLabel*>(QStringLiteral("statusMessageText"))->text(), "Printing");
}
