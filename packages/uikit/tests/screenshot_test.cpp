/*
 * Builds a Bangla form from the kit's fonts, theme, labels, validators and status views, then
 * saves pictures of it with and without an alert and a toast on top. Fonts, theme and language
 * must be set before the widgets are made, because several texts are worked out once during
 * construction. Besides saving the pictures, it checks the font family in use, that the label has
 * ink and that the two pictures differ.
 */
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "testing/event_loop.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/validators.h"

using namespace uikit;

namespace {
constexpr Tx kTitle{"New product", "নতুন পণ্য"};
constexpr Tx kShotName{"Product name", "পণ্যের নাম"};
constexpr Tx kPrice{"Sale price", "বিক্রয় মূল্য"};
constexpr Tx kShotSave{"Save", "সংরক্ষণ করুন"};

// Pending events are handled first, so that layout and changes made just before the call are in
// the picture.
QImage grabWindow(QWidget& window) {
    QCoreApplication::processEvents();
    return window.grab().toImage();
}

// Takes the top left pixel of the area as background and counts the pixels that differ from it.
// That corner must therefore be free of text, and the area must lie inside the image. QRect's
// bottom and right are inclusive, hence the <= in both loops.
int inkedPixels(const QImage& image, QRect area) {
    int count = 0;
    const QRgb background = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) != background;
    return count;
}
}  // namespace

TEST(Screenshots, BanglaAlertToastAndForm) {
    ASSERT_TRUE(loadKitFonts());
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Noto Sans Bengali")));
    applyAppTheme(*qApp);
    // The language is shared by the whole process, so it is kept here and put back at the end for
    // the tests that follow.
    const Language saved = currentLanguage();
    setCurrentLanguage(Language::bengali);

    QWidget window;
    window.resize(720, 560);
    auto* layout = new QVBoxLayout(&window);
    auto* title = new QLabel(&window);
    title->setFont(appFont(20, 500));
    bindText(title, kTitle);
    layout->addWidget(title);
    auto* form = new QFormLayout();
    auto* nameLabel = new QLabel(&window);
    bindText(nameLabel, kShotName);
    auto* name = new QLineEdit(&window);
    // An empty name makes the validator return its message, so the form shows a real error text.
    // value_or turns the optional into the plain string the label needs.
    auto* nameError = new QLabel(productNameValidator(QString()).value_or(QString()), &window);
    nameError->setProperty("role", QStringLiteral("fieldError"));
    form->addRow(nameLabel, name);
    form->addRow(QString(), nameError);
    auto* priceLabel = new QLabel(&window);
    bindText(priceLabel, kPrice);
    // The amount is formatted for the locale in force at this moment, so the language switch above
    // has to come first.
    auto* price = new QLineEdit(formatTakaAmount(1234.5, currentLocale()), &window);
    form->addRow(priceLabel, price);
    auto* kind = new QLabel(
        contentKeyLabel(QStringLiteral("grocery_shop")) + QStringLiteral(" · ") + enumLabel(OptionKey::thisMonth),
        &window);
    form->addRow(QString(), kind);
    layout->addLayout(form);
    auto* save = new QPushButton(&window);
    bindText(save, kShotSave);
    layout->addWidget(save, 0, Qt::AlignRight);
    layout->addWidget(statusMessageView(&window, false, StatusTextType::emptyOrNull));
    layout->addStretch(1);
    window.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.isVisible(); }));

    // The Bangla label is drawn in the bundled Bangla face, not in boxes of a Latin one. (Qt 6.4's
    // QFontInfo::exactMatch reads past a family list whose first family is installed.)
    EXPECT_EQ(QFontInfo(nameLabel->font()).family(), QStringLiteral("Brivano Bangla"));
    const QString dir = testing_support::testOutputDir(QStringLiteral("uikit"));
    const QImage formImage = grabWindow(window);
    EXPECT_TRUE(formImage.save(dir + QStringLiteral("/bangla_form.png")));
    // An undrawn label would be one flat colour and count 0.
    EXPECT_GT(inkedPixels(formImage, nameLabel->geometry()), 40);

    StatusAlert alert =
        StatusAlert::error(productNameValidator(QString()).value_or(QString()), QString::fromUtf8("সংরক্ষণ হয়নি"));
    alert.closeType = AlertCloseType::button;
    // The call returns with the alert still open, so the toast can be added and both be caught by
    // one grab. The grab covers the window and its children, so both have to be drawn inside it to
    // show.
    showStatusAlertDialog(alert, &window);
    showStatusToast(&window, QString::fromUtf8("পণ্য সংরক্ষণ করা হয়েছে"), std::nullopt, ScaffoldStatus::success);
    const QImage alertImage = grabWindow(window);
    EXPECT_TRUE(alertImage.save(dir + QStringLiteral("/bangla_alert_and_toast.png")));
    EXPECT_EQ(alertImage.size(), formImage.size() * window.devicePixelRatio());
    EXPECT_NE(alertImage, formImage);

    // Takes the alert off again before the window, a local, is destroyed.
    popTopRoute(&window);
    setCurrentLanguage(saved);
}
