/*
 * Builds one row for each additional charge in the cubit's state when the dialog is constructed
 * and writes each edit straight back by the row's index. Closing therefore saves nothing: "Done"
 * and Enter in the last field just emit closeRequested, which showSaleAdditionalChargesDialog
 * turns into closing the overlay. The rows are not rebuilt when the state changes, so the charges
 * must keep their number and order while the dialog is open.
 */
#include "sales/ui/sale_charges_dialog.h"

#include "sales/state/sale_panel_rules.h"
#include "sales/state/sale_panel_texts.h"
#include "uikit/amount_input_field.h"
#include "uikit/assets.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/number_format.h"
#include "uikit/small_views.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace sales {

SaleAdditionalChargesDialog::SaleAdditionalChargesDialog(SaleEntryCubit& cubit, QWidget* focusAfter,
                                                         std::function<void()> onAddTemplate, QWidget* parent)
    : QFrame(parent),
      cubit_(cubit),
      focusAfter_(focusAfter) {
    // The style sheet selects by this name. A plain QFrame rule would also reach child frames such
    // as the scroll area and the labels.
    setObjectName(QStringLiteral("saleChargesDialog"));
    // A card of its own: the title and the rows sit on white, not on the dimmed page.
    setStyleSheet(QStringLiteral("QFrame#saleChargesDialog { background: %1; border-radius: 12px; }")
                      .arg(uikit::css(uikit::colors::surface)));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(this);
    uikit::bindText(title, texts::additionalCharges);
    title->setObjectName(QStringLiteral("saleChargesTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    title->setWordWrap(true);
    title->setMinimumHeight(title->fontMetrics().height() + 8);
    column->addWidget(title);

    auto* scroll = new QScrollArea(this);
    // With many charges the rows scroll inside this height instead of making the dialog taller.
    scroll->setFixedHeight(200);
    scroll->setWidgetResizable(true);
    auto* rows = new QWidget(scroll);
    auto* rowsLayout = new QVBoxLayout(rows);
    const std::vector<SaleAdditionalCharge>& charges = cubit_.state().additionalCharges;
    for (int i = 0; i < int(charges.size()); ++i) {
        const SaleAdditionalCharge& charge = charges[size_t(i)];
        // A charge without its template counts as a fixed amount and gets an empty label.
        const bool isPercentage = charge.additionalCharge && charge.additionalCharge->isPercentage;
        const QString name = charge.additionalCharge ? charge.additionalCharge->name : QString();
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel(rows);
        const QString boxAsset = isPercentage ? uikit::kPercentBoxAsset : uikit::kTakaBoxAsset;
        icon->setPixmap(QIcon(uikit::assetPath(boxAsset)).pixmap(32, 32));
        row->addWidget(icon);
        auto* field = new uikit::LabeledTextField(name, {.keyboard = uikit::KeyboardType::number,
                                                         .initialValue = uikit::formatNumberForDisplay(charge.amount)},
                                                  rows);
        field->setObjectName(QStringLiteral("chargeField%1").arg(i));
        // Digits with one point: a charge is never negative.
        uikit::applyDigitsInput(field->lineEdit());
        // The validator only judges the text. The handler below hands what chargeAmountOf reads to
        // the cubit whether or not the text passes.
        field->setValidator([isPercentage](const QString& text) { return validateChargeAmount(text, isPercentage); });
        field->setAutovalidate(true);
        // The expense flag is read from the state at each keystroke, not captured, because the box
        // may have been toggled since the row was built.
        connect(field, &uikit::LabeledTextField::textChanged, this, [this, i](const QString& text) {
            cubit_.updateAdditionalCharge(i, cubit_.state().additionalCharges[size_t(i)].isMyExpense,
                                          chargeAmountOf(text));
        });
        connect(field, &uikit::LabeledTextField::submitted, this, [this, i] { enterOn(i); });
        row->addWidget(field, 1);
        // Kept in row order: enterOn() finds the next field by the charge's index.
        fields_.push_back(field);
        auto* box = new QCheckBox(rows);
        box->setObjectName(QStringLiteral("chargeExpense%1").arg(i));
        // Set before toggled is connected, so filling the box does not write to the cubit.
        box->setChecked(charge.isMyExpense);
        uikit::bindToolTip(box, texts::myExpenseHint);
        auto* hint = new QLabel(rows);
        hint->setWordWrap(true);
        hint->setMaximumWidth(160);
        uikit::bindText(hint, texts::myExpenseHint);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { cubit_.updateAdditionalCharge(i, on); });
        row->addWidget(box);
        row->addWidget(hint);
        boxes_.push_back(box);
        rowsLayout->addLayout(row);
    }
    if (charges.empty()) {
        // An empty box would look broken: it says there is nothing to charge yet.
        auto* none = new QLabel(rows);
        none->setObjectName(QStringLiteral("saleChargesNone"));
        none->setWordWrap(true);
        none->setAlignment(Qt::AlignCenter);
        uikit::bindText(none, texts::noAdditionalCharges);
        rowsLayout->addWidget(none);
    }
    // The scroll area stretches its widget to its own height; the spare space gathers here and a
    // few rows stay at the top.
    rowsLayout->addStretch(1);
    scroll->setWidget(rows);
    column->addWidget(scroll);

    if (onAddTemplate) {
        auto* add = new QPushButton(this);
        add->setObjectName(QStringLiteral("chargeAddTemplate"));
        add->setFlat(true);
        uikit::bindText(add, texts::addNewAdditionalCharge);
        connect(add, &QPushButton::clicked, this, [onAddTemplate] { onAddTemplate(); });
        column->addWidget(add, 0, Qt::AlignLeft);
    }
    auto* done = new uikit::PrimaryButton(texts::done, [this] { emit closeRequested(); }, this);
    done->setObjectName(QStringLiteral("chargeDone"));
    column->addWidget(done, 0, Qt::AlignRight);
    if (!fields_.empty()) {
        uikit::LabeledTextField* first = fields_.front();
        // Runs once the event loop is back, when the caller has had the chance to place the dialog
        // in its overlay. With the field as context, the call is dropped if the field is gone by
        // then.
        QTimer::singleShot(0, first, [first] { first->lineEdit()->setFocus(); });
    }
}

// At least 500 wide: a layout hint of 420 becomes 500, one of 640 stays. The height is the
// layout's.
QSize SaleAdditionalChargesDialog::sizeHint() const {
    const QSize hint = QFrame::sizeHint();
    return {std::max(hint.width(), 500), hint.height()};
}

// With three fields, Enter in row 0 moves to row 1, while in row 2 the test 3 < 3 fails and the
// dialog closes.
void SaleAdditionalChargesDialog::enterOn(int row) {
    if (row + 1 < int(fields_.size())) {
        fields_[size_t(row) + 1]->lineEdit()->setFocus();
        return;
    }
    // Closing comes first, so the focus set next is not given to a field behind an open overlay. A
    // handler of this signal must not delete the dialog at once, since focusAfter_ is read
    // afterwards; it is a QPointer and null if its widget has gone.
    emit closeRequested();
    if (focusAfter_) focusAfter_->setFocus();
}

uikit::ModalOverlay* showSaleAdditionalChargesDialog(QWidget* context, SaleEntryCubit& cubit, QWidget* focusAfter,
                                                     std::function<void()> onAddTemplate) {
    auto* dialog = new SaleAdditionalChargesDialog(cubit, focusAfter, std::move(onAddTemplate));
    auto* overlay = new uikit::ModalOverlay(context, dialog, true);
    // The overlay is the connection's context, so the lambda cannot run after the overlay is
    // destroyed.
    QObject::connect(dialog, &SaleAdditionalChargesDialog::closeRequested, overlay,
                     [overlay] { overlay->closeOverlay(); });
    return overlay;
}

}  // namespace sales
