/*
 * Provides the widgets of a return line's editor and the methods that write values into them. The
 * constructor makes only two empty columns; addSerialRow and addAmounts then create the labels and
 * buttons. Each has to run before the show methods that use its widgets: addSerialRow before
 * showSerials, addAmounts before showAmounts and showSubmit. The show methods do no arithmetic on
 * the line and display the figures they are given, while clicks are passed on to openSerials and
 * submit.
 */
#include "vouchers/return_entry/ui/return_editor_frame.h"

#include "uikit/buttons.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "vouchers/entry/ui/entry_rule.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vouchers {

// Blank text, spaces included, gives nullopt rather than 0, so a caller can tell an empty field
// from a typed zero. Other text is left to parseAmountText with the given number of decimals.
std::optional<double> returnNumberIn(const QString& text, int decimals) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return uikit::parseAmountText(trimmed, decimals);
}

// The stretch factors 2 and 1 give the left column about two thirds of the spare width. Both
// columns are made without a parent and become owned by the layout when added.
ReturnEditorFrame::ReturnEditorFrame(ReturnEditorLook look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(12, 12, 12, 12);
    columns->setSpacing(16);
    left_ = new QVBoxLayout;
    left_->setSpacing(8);
    right_ = new QVBoxLayout;
    right_->setSpacing(6);
    columns->addLayout(left_, 2);
    columns->addLayout(right_, 1);
}

// Creates the label without placing it in a layout; the caller has to add it.
QLabel* ReturnEditorFrame::line(const QString& name, bool wraps, int size, int weight) {
    auto* label = new QLabel(this);
    label->setObjectName(look_.prefix + name);
    label->setFont(uikit::appFont(size, weight));
    if (wraps) label->setWordWrap(true);
    return label;
}

void ReturnEditorFrame::addSerialRow(QBoxLayout* into, bool buttonAtEnd) {
    auto* serialRow = new QHBoxLayout;
    serialLabel_ = line(QStringLiteral("SerialLabel"), look_.wrapAll);
    serialCount_ = line(QStringLiteral("SerialCount"), look_.wrapAll);
    serialAdd_ = new QToolButton(this);
    serialAdd_->setObjectName(look_.prefix + QStringLiteral("SerialAdd"));
    serialAdd_->setIcon(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::primary, 20));
    serialAdd_->setAutoRaise(true);
    serialRow->addWidget(serialLabel_);
    serialRow->addWidget(serialCount_);
    // The stretch takes up the spare width: before the button it pushes the button to the far
    // edge, after it the button stays next to the count.
    if (buttonAtEnd) serialRow->addStretch(1);
    serialRow->addWidget(serialAdd_);
    if (!buttonAtEnd) serialRow->addStretch(1);
    into->addLayout(serialRow);
    connect(serialAdd_, &QToolButton::clicked, this, [this] { openSerials(); });
}

void ReturnEditorFrame::addAmounts(bool vatLine) {
    subTotal_ = line(QStringLiteral("LineSubTotal"), true);
    subTotal_->setTextFormat(Qt::RichText);  // the unit name inside is escaped
    discountLine_ = line(QStringLiteral("LineDiscountLine"), true);
    if (vatLine) vatLine_ = line(QStringLiteral("LineVatLine"), true);
    // `vatLine_` is created only on request, hence the null test; the order in the braces is the
    // order on screen.
    for (QLabel* l : {subTotal_, discountLine_, vatLine_})
        if (l) right_->addWidget(l);
    vouchers::entry::addRule(right_, this);
    total_ = line(QStringLiteral("LineTotal"), look_.wrapAll, 14, 600);
    right_->addWidget(total_);
    // Pushes the submit button to the bottom of the column.
    right_->addStretch(1);
    submit_ = new uikit::PrimaryButton(
        look_.addProduct, [this] { submit(); }, this);
    submit_->setObjectName(look_.prefix + QStringLiteral("LineSubmit"));
    submit_->setMinimumHeight(40);
    right_->addWidget(submit_);
}

// Without serials the row stays visible but is greyed, and its button is disabled.
void ReturnEditorFrame::showSerials(bool hasSerials, std::size_t chosen) {
    const QString serialColour = uikit::css(hasSerials ? uikit::colors::onSurface : uikit::colors::secondaryText);
    serialLabel_->setText(uikit::tr2(look_.productSerialNumber) + QStringLiteral(": "));
    serialLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(serialColour));
    serialCount_->setText(uikit::formatCountOnScreen(chosen));
    serialCount_->setStyleSheet(QStringLiteral("color: %1;").arg(serialColour));
    serialAdd_->setEnabled(hasSerials);
}

// `gross` and `total` are shown as passed, not worked out from the other arguments: quantity 3,
// price 50 and gross 150 give "3 unit * 50" in small type, then 150. The VAT line isn't touched
// here.
void ReturnEditorFrame::showAmounts(double quantity, const QString& unitName, double price, double gross,
                                    double discountAmount, double total) {
    const QLocale locale = uikit::currentLocale();
    // One arg() call with all five values fills the markers in a single pass, so a "%1" inside a
    // unit name is not replaced in turn.
    subTotal_->setText(QStringLiteral("%1: <small>(%2 %3 * %4)</small> %5")
                           .arg(uikit::tr2(look_.subTotal), uikit::formatNumberOnScreen(quantity),
                                unitName.toHtmlEscaped(), uikit::formatTakaAmount(price, locale),
                                uikit::formatTakaAmount(gross, locale)));
    // A discount below 1, such as 0.5, hides the line, though its text is still set.
    discountLine_->setVisible(discountAmount >= 1);
    discountLine_->setText(uikit::tr2(look_.discount) + QStringLiteral(": -") +
                           uikit::formatTakaAmount(discountAmount, locale));
    // A negative total shows as 0: -20 becomes 0 on screen, while the caller's value is unchanged.
    total_->setText(uikit::tr2(look_.totalPrice) + QStringLiteral(": ") +
                    uikit::formatTakaAmount(total > 0 ? total : 0, locale));
}

void ReturnEditorFrame::showSubmit(bool editing) { submit_->setText(uikit::tr2(editing ? look_.update : look_.addProduct)); }

}  // namespace vouchers
