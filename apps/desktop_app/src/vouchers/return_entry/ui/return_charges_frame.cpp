/*
 * Builds a dialog of charge fields that grows with the return's charges and hands each edit
 * straight to the kind's hooks, so closing has nothing left to commit. The constructor lays out an
 * empty list; fields appear once follow() runs addMissingFields(), which then runs again on each
 * published state. Done and Escape both just emit doneRequested, which showReturnChargesFrame()
 * ties to closing the overlay.
 */
#include "vouchers/return_entry/ui/return_charges_frame.h"

#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/number_format.h"
#include "uikit/screen_blocks.h"
#include "uikit/small_views.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "vouchers/entry/ui/scrolled_column.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vouchers {

ReturnChargesFrame::ReturnChargesFrame(ReturnChargesLook look, ReturnChargesHooks hooks, OpenChargeEntry openChargeEntry,
                                       QWidget* parent)
    : QFrame(parent),
      look_(std::move(look)),
      hooks_(std::move(hooks)),
      openChargeEntry_(std::move(openChargeEntry)) {
    // Read from look_, since the parameter has been moved from by now.
    const QString& p = look_.prefix;
    setObjectName(p + QStringLiteral("ChargesDialog"));
    setStyleSheet(QStringLiteral("#%1ChargesDialog { background: white; border-radius: 12px; }").arg(p));
    setFixedWidth(540);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    auto* title = new QLabel(this);
    title->setObjectName(p + QStringLiteral("ChargesTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(uikit::appFont(16, 600));
    title->setWordWrap(look_.titleWraps);
    uikit::bindText(title, look_.title);
    column->addWidget(title);

    const entry::ScrolledColumn scrolled = entry::scrolledColumn(this);
    scrolled.scroll->setFixedHeight(200);
    list_ = scrolled.column;
    list_->setSpacing(8);
    // The stretch stays the last item, keeping the fields at the top; addMissingFields() counts on
    // it being there.
    list_->addStretch(1);
    column->addWidget(scrolled.scroll);

    auto* addNew = new QPushButton(this);
    addNew->setObjectName(p + QStringLiteral("AddNewCharge"));
    addNew->setFlat(true);
    addNew->setCursor(Qt::PointingHandCursor);
    addNew->setStyleSheet(QStringLiteral("color: %1; text-align: left;").arg(uikit::css(uikit::colors::primary)));
    uikit::bindText(addNew, look_.addNew);
    // Without this flag the button stays visible even with no charge entry, and a click then does
    // nothing.
    if (look_.addNewNeedsEntry) addNew->setVisible(bool(openChargeEntry_));
    connect(addNew, &QPushButton::clicked, this, [this] {
        if (openChargeEntry_) openChargeEntry_(window());
    });
    column->addWidget(addNew);

    auto* done = new uikit::PrimaryButton(
        look_.done, [this] { emit doneRequested(); }, this);
    done->setObjectName(p + QStringLiteral("ChargesDone"));
    column->addWidget(done);
}

// Only appends: with 2 fields and 3 charges it makes just the field for index 2, and with as many
// or fewer charges it does nothing. Existing fields are never rewritten, so a state published by a
// keystroke leaves the text being typed alone. Fields pair with charges by position, so the hook
// must keep their order and put new ones last.
void ReturnChargesFrame::addMissingFields() {
    const std::vector<ReturnChargeRow> charges = hooks_.charges();
    for (std::size_t i = fields_.size(); i < charges.size(); ++i) {
        const ReturnChargeRow& charge = charges[i];
        const bool percent = charge.percent;
        uikit::LabeledTextField::Options options;
        options.keyboard = uikit::KeyboardType::number;
        options.initialValue = uikit::formatNumberForDisplay(charge.amount);
        auto* field = new uikit::LabeledTextField(charge.name, options, this);
        field->setObjectName(look_.prefix + QStringLiteral("Charge_%1").arg(i));
        // A charge of 2.5 % or 12.50: the number keyboard alone takes whole numbers only.
        uikit::applyDigitsInput(field->lineEdit());
        field->setPrefixWidget(
            new uikit::IconBoxPrefix(percent ? uikit::kPercentBoxAsset : uikit::kTakaBoxAsset, field));
        field->setValidator([this, percent](const QString& text) { return hooks_.check(text, percent); });
        field->setAutovalidate(true);
        const int index = int(i);
        // Connected after the field got its initial value, so filling it in does not count as
        // typing.
        connect(field, &uikit::LabeledTextField::textChanged, this,
                [this, index, percent](const QString& text) { hooks_.typed(index, text, percent); });
        // Goes in just before the stretch: with two fields the count is 3, so the third lands at
        // index 2.
        list_->insertWidget(list_->count() - 1, field);
        fields_.push_back(field);
    }
}

void ReturnChargesFrame::keyPressEvent(QKeyEvent* event) {
    if (!uikit::closeOnEscape(event, [this] { emit doneRequested(); })) QFrame::keyPressEvent(event);
}

uikit::ModalOverlay* showReturnChargesFrame(ReturnChargesFrame* dialog, QWidget* context, const QString& overlayName) {
    auto* overlay = new uikit::ModalOverlay(context, dialog, false);
    overlay->setObjectName(overlayName);
    // With the overlay as context, the connection ends when the overlay is destroyed.
    QObject::connect(dialog, &ReturnChargesFrame::doneRequested, overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

}  // namespace vouchers
