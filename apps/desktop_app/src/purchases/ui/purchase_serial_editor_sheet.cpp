/*
 * Edits the serial numbers of the purchase line being entered: a bottom sheet to type, generate
 * and remove them, and a small section that shows their count and opens the sheet. Neither widget
 * changes the list itself. Each change goes to the shared PurchaseEntryCubit, and both redraw from
 * its state, so the sheet and the count behind it stay in step. The cubit is held by reference and
 * has to outlive the widgets' use of it.
 */
#include "purchases/ui/purchase_serial_editor_sheet.h"

#include "purchases/state/purchase_line_rules.h"
#include "purchases/ui/purchase_cart_ui_texts.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/layout_row_clearing.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "vouchers/entry/ui/entry_state_follow.h"
#include "vouchers/entry/ui/scrolled_column.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace purchases {

PurchaseSerialEditorSheet::PurchaseSerialEditorSheet(PurchaseEntryCubit& cubit, QWidget* parent)
    : QFrame(parent), cubit_(cubit) {
    setObjectName(QStringLiteral("purchaseSerialSheet"));
    setStyleSheet(QStringLiteral("#purchaseSerialSheet { background: white; border-top-left-radius: 12px; "
                                 "border-top-right-radius: 12px; }"));
    setMinimumWidth(460);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(10);

    auto* entry = new QHBoxLayout;
    uikit::LabeledTextField::Options options;
    options.autofocus = true;
    field_ = new uikit::LabeledTextField(texts::serialNoLabel, options, this);
    field_->setObjectName(QStringLiteral("purchaseSerialField"));
    // Reads the cubit's state at each check, not once at construction, so a serial added a moment
    // ago already counts against the next one.
    field_->setValidator([this](const QString& text) {
        return serialNoValidator(text, cubit_.state().editorSerials, cubit_.state().serialNumbers);
    });
    entry->addWidget(field_, 1);
    add_ = new QToolButton(this);
    add_->setObjectName(QStringLiteral("purchaseSerialAdd"));
    add_->setFixedSize(48, 48);
    add_->setIcon(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::onPrimary, 22));
    add_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 6px; }")
                            .arg(uikit::css(uikit::colors::primary)));
    uikit::bindToolTip(add_, texts::serialAddTip);
    entry->addWidget(add_, 0, Qt::AlignTop);
    column->addLayout(entry);

    auto* rule = new QFrame(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(uikit::css(uikit::colors::cartRowInEditor)));
    column->addWidget(rule);

    auto* tools = new QHBoxLayout;
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("purchaseSerialTotal"));
    tools->addWidget(total_, 1);
    auto* generate = new QPushButton(uikit::tr2(texts::serialGenerate), this);
    generate->setObjectName(QStringLiteral("purchaseSerialGenerate"));
    generate->setFlat(true);
    generate_ = generate;
    tools->addWidget(generate);
    column->addLayout(tools);

    const vouchers::entry::ScrolledColumn scrolled = vouchers::entry::scrolledColumn(this);
    scrolled.scroll->setMinimumHeight(220);
    list_ = scrolled.column;
    // The stretch stays the last item of the column: it keeps the rows at the top, and showList()
    // relies on it when it clears and inserts rows.
    list_->addStretch(1);
    column->addWidget(scrolled.scroll, 1);

    auto* down = new QToolButton(this);
    down->setObjectName(QStringLiteral("purchaseSerialSheetClose"));
    down->setFixedSize(36, 36);
    down->setAutoRaise(true);
    down->setIcon(uikit::kitIcon(uikit::KitIcon::arrowDown, uikit::colors::onSurface, 24));
    uikit::bindToolTip(down, texts::serialCloseTip);
    column->addWidget(down, 0, Qt::AlignHCenter);

    connect(down, &QToolButton::clicked, this, &PurchaseSerialEditorSheet::closeRequested);
    // The click moves the focus to the button, so it is given back to the field whether or not the
    // serial was accepted, and the next one can be typed at once.
    connect(add_, &QToolButton::clicked, this, [this] {
        addTyped();
        field_->lineEdit()->setFocus();
    });
    connect(field_, &uikit::LabeledTextField::submitted, this, [this] { addTyped(); });
    connect(generate, &QPushButton::clicked, this, [this] {
        // The dialog answers later, when the sheet may be gone; the guarded pointer then turns the
        // answer into nothing. No serials in the answer also leaves the list as it is.
        QPointer<PurchaseSerialEditorSheet> self(this);
        uikit::showGenerateSerialsDialog(this, [self](std::optional<QStringList> serials) {
            if (self && serials) self->addGenerated(*serials);
        });
    });
    // The subscription reports later changes; the direct call below draws the serials the line
    // already has.
    stateWatch_ = cubit_.subscribe([this](const PurchaseEntryState& s) { showList(s); });
    showList(cubit_.state());
}

// Returns true only when a serial went to the cubit. The validator sees the raw text, but the
// trimmed text is stored, so " A1 " goes in as "A1". Text that trims to nothing is refused here
// even if the validator let it pass.
bool PurchaseSerialEditorSheet::addTyped() {
    if (!field_->validate()) return false;
    const QString serial = field_->text().trimmed();
    if (serial.isEmpty()) return false;
    cubit_.addPurchaseSerial(serial);
    field_->setText(QString());
    // Cleared after the text, so that the emptied field does not keep an error on show.
    field_->clearError();
    return true;
}

// newPurchaseSerials() is called once, before the first add, with both lists of the state as they
// stand then. The loop does not read the state again, although each add may change it.
void PurchaseSerialEditorSheet::addGenerated(const QStringList& serials) {
    const PurchaseEntryState& s = cubit_.state();
    for (const QString& serial : newPurchaseSerials(serials, s.editorSerials, s.serialNumbers))
        cubit_.addPurchaseSerial(serial);
}

// Runs for every state the cubit reports, also for changes that have nothing to do with serials.
void PurchaseSerialEditorSheet::showList(const PurchaseEntryState& s) {
    // "Total: " is English in both languages: its count stays in Latin digits.
    total_->setText(uikit::tr2(texts::serialTotal) + QString::number(s.editorSerials.size()));
    // Unchanged serials keep their row widgets, so other edits of the entry do not rebuild the
    // list. On the first call with no serials both sides are empty, and only the total above is
    // set.
    if (s.editorSerials == shown_) return;
    shown_ = s.editorSerials;
    uikit::clearRowsBeforeStretch(list_);
    // Serves as the insert position and, plus one, as the number shown. Inserting at 0, 1, 2 and
    // so on keeps the order and leaves the stretch at the end.
    int row = 0;
    for (const products::ProductSerial& serial : shown_) {
        // Made without a parent; the layout gives it one when it is inserted.
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("purchaseSerialRow"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->addWidget(new QLabel(uikit::formatCountOnScreen(row + 1), line));
        layout->addWidget(new QLabel(serial.serialNo, line), 1);
        auto* remove = new QToolButton(line);
        remove->setObjectName(QStringLiteral("purchaseSerialRemove"));
        remove->setProperty("serialNo", serial.serialNo);
        remove->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::error, 18));
        remove->setAutoRaise(true);
        // The row is tied to its serial number and not to its position, because positions shift
        // whenever a serial is removed.
        const QString serialNo = serial.serialNo;
        connect(remove, &QToolButton::clicked, this, [this, serialNo] {
            // A serial without a number cannot be named to the cubit, so its button does nothing.
            // Otherwise the typed text is dropped as well.
            if (serialNo.isEmpty()) return;
            cubit_.removePurchaseSerial(serialNo);
            field_->setText(QString());
        });
        layout->addWidget(remove);
        list_->insertWidget(row++, line);
    }
}

// The sheet is created without a parent and handed to the overlay, which shows it. The sheet only
// asks to be closed; the connection lets the overlay do it.
uikit::ModalOverlay* showPurchaseSerialEditorSheet(QWidget* context, PurchaseEntryCubit& cubit) {
    auto* sheet = new PurchaseSerialEditorSheet(cubit);
    auto* overlay = new uikit::ModalOverlay(context, sheet, true);
    QObject::connect(sheet, &PurchaseSerialEditorSheet::closeRequested, overlay, &uikit::ModalOverlay::closeOverlay);
    overlay->show();
    overlay->raise();
    return overlay;
}

PurchaseSerialSection::PurchaseSerialSection(PurchaseEntryCubit& cubit, QWidget* parent)
    : QWidget(parent), cubit_(cubit), alive_(&cubit) {
    setObjectName(QStringLiteral("purchaseSerialSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The card starts from the state's flag, and a toggle goes to the cubit, so whether the
    // section is open is part of the entry and not of this widget.
    card_ = new uikit::SectionCard(texts::serialSectionTitle, cubit.state().editorSerialsOn,
                                   [this] { cubit_.toggleSerialSection(); }, this);
    column->addWidget(card_);
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    count_ = new QLabel(body);
    count_->setObjectName(QStringLiteral("purchaseLineSerialCount"));
    row->addWidget(count_, 1);
    open_ = new QToolButton(body);
    open_->setObjectName(QStringLiteral("purchaseSerialOpen"));
    open_->setIcon(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::primary, 20));
    open_->setAutoRaise(true);
    uikit::bindToolTip(open_, texts::serialAddTip);
    row->addWidget(open_);
    card_->addChild(body);
    connect(open_, &QToolButton::clicked, this, [this] { openSheet(); });
    // alive_ goes along so that the helper can tell whether the cubit still exists.
    stateWatch_ = vouchers::followEntryState(this, cubit_, alive_, [this](const PurchaseEntryState& s) { render(s); });
    render(cubit_.state());
}

uikit::ModalOverlay* PurchaseSerialSection::openSheet() { return showPurchaseSerialEditorSheet(this, cubit_); }

// The count is updated while the card is closed too, so it is right when the card opens. Adding 2
// serials to 3 in the sheet makes it 5 here at the same state change.
void PurchaseSerialSection::render(const PurchaseEntryState& s) {
    // The card is touched only when it disagrees with the state, for example after the flag was
    // changed from elsewhere.
    if (card_->isExpanded() != s.editorSerialsOn) card_->setExpanded(s.editorSerialsOn);
    count_->setText(uikit::tr2(texts::serialTotalItem) + QStringLiteral(": ") + uikit::formatCountOnScreen(s.editorSerials.size()));
}

}  // namespace purchases
