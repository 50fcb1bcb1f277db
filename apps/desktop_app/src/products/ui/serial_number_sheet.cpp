/*
 * Builds the sheet that collects serial numbers and passes accepted ones to the caller's Actions;
 * the sheet keeps no list of its own. Typed and scanned numbers go through the field's rules into
 * a waiting queue, where each is looked up among the stored serials before it is added. Generated
 * numbers skip the queue and are looked up together in one call. Both ways check the entry's rules
 * a second time when the answer arrives, because the list may have changed by then. The rows are
 * drawn again from Actions::listed whenever the entry's state changes.
 */
#include "products/ui/serial_number_sheet.h"

#include "products/ui/product_entry_labels.h"

#include "products/state/product_entry_texts.h"
#include "products/state/product_entry_validators.h"

#include "uikit/buttons.h"
#include "uikit/form_views.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/layout.h"
#include "uikit/layout_row_clearing.h"
#include "uikit/number_format.h"
#include "uikit/scanner.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace products {
namespace {

using namespace entry_labels;


}  // namespace

// The cubit is kept as a reference and the scanner as a plain pointer, so both must outlive the
// sheet. The scanner may be null.
SerialNumberSheet::SerialNumberSheet(ProductEntryCubit& cubit, Actions actions, uikit::BarcodeScanner* scanner,
                                     QWidget* parent)
    : QFrame(parent), cubit_(cubit), actions_(std::move(actions)), scanner_(scanner) {
    setObjectName(QStringLiteral("serialNumberSheet"));
    setStyleSheet(QStringLiteral("#serialNumberSheet { background: white; border-radius: 12px; }"));
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel(this);
    title->setFont(uikit::appFont(16, 600));
    uikit::bindText(title, kTitle);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("serialSheetClose"));
    close->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::onSurface, 20));
    close->setAutoRaise(true);
    uikit::bindToolTip(close, kClose);
    head->addWidget(title, 1);
    head->addWidget(close);
    column->addLayout(head);

    auto* entry = new QHBoxLayout;
    uikit::LabeledTextField::Options options;
    options.autofocus = true;
    field_ = new uikit::LabeledTextField(kTitle, options, this);
    field_->setObjectName(QStringLiteral("serialNumberField"));
    // The listed serials and the state are read at the moment of each check, not when the sheet is
    // built, so a number added a second ago already counts.
    field_->setValidator([this](const QString& text) {
        return serialEntryValidator(text, actions_.listed ? actions_.listed() : QList<ProductSerial>{},
                                    cubit_.state());
    });
    entry->addWidget(field_, 1);
    auto* add = new uikit::PrimaryButton(kAdd, [this] { addTyped(); }, this);
    add->setObjectName(QStringLiteral("serialAdd"));
    entry->addWidget(add);
    column->addLayout(entry);

    auto* tools = new QHBoxLayout;
    auto* generate = new QPushButton(this);
    generate->setObjectName(QStringLiteral("serialGenerate"));
    uikit::bindText(generate, kGenerate);
    auto* scan = new QPushButton(this);
    scan->setObjectName(QStringLiteral("serialScan"));
    uikit::bindText(scan, kScan);
    // Without a scanner the button stays disabled, which keeps the click handler below from
    // opening the scan dialog with a null scanner.
    scan->setEnabled(scanner_ != nullptr);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("serialTotal"));
    tools->addWidget(total_, 1);
    tools->addWidget(generate);
    tools->addWidget(scan);
    column->addLayout(tools);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(200);
    auto* holder = new QWidget(scroll);
    list_ = new QVBoxLayout(holder);
    list_->setContentsMargins(0, 0, 0, 0);
    // This stretch must remain the last item: showList clears the rows before it and inserts new
    // ones above it, which also keeps a short list at the top.
    list_->addStretch(1);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    connect(close, &QToolButton::clicked, this, &SerialNumberSheet::closeRequested);
    connect(field_, &uikit::LabeledTextField::submitted, this, [this] { addTyped(); });
    connect(generate, &QPushButton::clicked, this, [this] {
        // The dialog and the lookup may answer after the sheet is gone, so the callbacks hold a
        // QPointer and stop when it has become null.
        QPointer<SerialNumberSheet> self(this);
        uikit::showGenerateSerialsDialog(this, [self](std::optional<QStringList> numbers) {
            if (!self || !numbers) return;
            // Only the numbers the rules let through and no stored serial has, in the order given.
            QStringList passed;
            // Duplicates are compared after trimming: if the rules accept both "A1" and " A1 ",
            // only one "A1" is kept.
            for (const QString& number : *numbers)
                if (!serialEntryValidator(number, self->actions_.listed(), self->cubit_.state()) &&
                    !passed.contains(number.trimmed()))
                    passed.append(number.trimmed());
            if (passed.isEmpty()) return;
            // One lookup serves the whole batch. The rules then run again for each number just
            // before its add, so every check sees the numbers added earlier in the same loop.
            self->cubit_.checkStoredSerialNos(passed, [self, passed](const std::optional<QStringList>& taken) {
                if (!self || !taken) return;
                for (const QString& number : passed)
                    if (!taken->contains(number) &&
                        !serialEntryValidator(number, self->actions_.listed(), self->cubit_.state()))
                        self->actions_.add(number);
            });
        });
    });
    connect(scan, &QPushButton::clicked, this, [this] {
        QPointer<SerialNumberSheet> self(this);
        uikit::showBarcodeScannerDialog(this, scanner_, [self](std::optional<QString> value) {
            if (!self || !value) return;
            // A scanned value replaces what the field holds and then takes the typed path, so it
            // meets the same rules and the same queue. If the rules refuse it, it stays in the
            // field to be corrected.
            self->field_->setText(*value);
            self->addTyped();
        });
    });
    stateWatch_ = cubit_.subscribe([this](const ProductEntryState&) { showList(); });
    // The total and the remove tooltips are translated once, when the rows are drawn, unlike the
    // texts set with bindText. A change of language therefore needs a redraw.
    uikit::onLanguageChanged(this, [this] { showList(); });
    // The first fill. It has to come after total_ and list_ are created, since showList uses both.
    showList();
}

SerialNumberSheet::~SerialNumberSheet() = default;

void SerialNumberSheet::addTyped() {
    // A refused number leaves here with the field untouched, so the user can correct it.
    if (!field_->validate()) return;
    const QString number = field_->text().trimmed();
    // The field is emptied before the lookup answers, so the next number can be typed or scanned
    // at once.
    field_->setText(QString());
    field_->clearError();
    // Stored serials are looked up beside the window, one number after another in the order typed.
    waiting_.append(number);
    // Only the first waiting number starts a lookup. If B is entered while A is being looked up,
    // the queue holds two and nothing starts here; the answer for A removes A and then starts B.
    if (waiting_.size() == 1) checkNextTyped();
}

// Looks up the front number and leaves it in the queue until the answer comes. Removing it earlier
// would let addTyped find a single waiting number and start a second lookup beside the running
// one.
void SerialNumberSheet::checkNextTyped() {
    if (waiting_.isEmpty()) return;
    const QString number = waiting_.front();
    QPointer<SerialNumberSheet> self(this);
    cubit_.checkStoredSerialNos({number}, [self, number](const std::optional<QStringList>& taken) {
        if (!self) return;
        self->waiting_.removeFirst();
        if (taken && !taken->isEmpty()) {
            // The refused number comes back to the field with its reason, unless another is being typed.
            if (self->field_->text().isEmpty()) {
                self->field_->setText(number);
                self->field_->setErrorText(uikit::tr2(entry_texts::serialExists));
            }
        } else if (taken && self->actions_.add &&
                   !serialEntryValidator(number, self->actions_.listed ? self->actions_.listed() : QList<ProductSerial>{},
                                         self->cubit_.state())) {
            // The entry's own rules again: the same number may have been added meanwhile.
            self->actions_.add(number);
        }
        // Goes on to the next number whatever became of this one, so a refusal cannot hold up the
        // queue. The chain ends at the empty check on top.
        self->checkNextTyped();
    });
}

// Draws the total and all rows anew from what Actions::listed returns, or as an empty list when
// that callback is not set. No row is updated in place.
void SerialNumberSheet::showList() {
    const QList<ProductSerial> serials = actions_.listed ? actions_.listed() : QList<ProductSerial>{};
    total_->setText(uikit::tr2(kTotalItem) + QStringLiteral(": ") + uikit::formatCountOnScreen(serials.size()));
    uikit::clearRowsBeforeStretch(list_);
    int row = 0;
    for (const ProductSerial& serial : serials) {
        // Made without a parent; insertWidget below hands it to the widget that holds the list.
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("serialRow"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(4, 2, 4, 2);
        auto* number = new QLabel(serial.serialNo, line);
        layout->addWidget(number, 1);
        auto* remove = new QToolButton(line);
        remove->setObjectName(QStringLiteral("serialRemove"));
        remove->setProperty("serialNo", serial.serialNo);
        remove->setIcon(uikit::kitIcon(uikit::KitIcon::deleteOutline, uikit::colors::error, 18));
        remove->setAutoRaise(true);
        remove->setToolTip(uikit::tr2(kRemove));
        // The click comes long after this loop and its list have ended, so the handler captures
        // its own copy of the number.
        const QString serialNo = serial.serialNo;
        connect(remove, &QToolButton::clicked, this, [this, serialNo] {
            if (actions_.remove) actions_.remove(serialNo);
        });
        layout->addWidget(remove);
        // Counting up from 0 keeps the order of the list and puts every row ahead of the stretch.
        list_->insertWidget(row++, line);
    }
}

// Puts a new sheet, created without a parent, into a modal overlay over the context widget. The
// sheet only signals that it wants to close; the connection here turns that into closing the
// overlay.
uikit::ModalOverlay* showSerialNumberSheet(QWidget* context, ProductEntryCubit& cubit,
                                           SerialNumberSheet::Actions actions, uikit::BarcodeScanner* scanner) {
    auto* sheet = new SerialNumberSheet(cubit, std::move(actions), scanner);
    auto* overlay = new uikit::ModalOverlay(context, sheet, true);
    QObject::connect(sheet, &SerialNumberSheet::closeRequested, overlay, &uikit::ModalOverlay::closeOverlay);
    return overlay;
}

}  // namespace products
