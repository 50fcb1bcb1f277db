/*
 * Builds the page on which products are collected as label lines, and the sheet for choosing their
 * serial numbers. Both widgets subscribe to the same BarcodeProductEntryCubit: clicks and typed
 * text call the cubit, and render() copies the resulting state back into the widgets. State
 * therefore moves in a circle, and what render() writes must not return as user input, nor
 * overwrite what is being typed. Finished lines are drawn as cards by renderLines(), and Generate
 * hands the collected entry to the caller's action.
 */
#include "labels/ui/label_entry_page.h"

#include "stock/data/serial_numbers.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/product_pick_sheet.h"
#include "uikit/screen_blocks.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "labels/ui/label_entry_page_texts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace labels {

namespace {
QToolButton* labelIconButton(uikit::KitIcon icon, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(uikit::kitIcon(icon, uikit::colors::primary));
    button->setAutoRaise(true);
    return button;
}

// "[A1, A2]", or "n/a" without serial numbers.
QString labelSerialListText(const QStringList& serials) {
    if (serials.isEmpty()) return QStringLiteral("n/a");
    return QStringLiteral("[") + serials.join(QStringLiteral(", ")) + QStringLiteral("]");
}

// Brings a choice field in line with the state. The combo's signals are blocked meanwhile, so that
// a change made here is not taken for a choice by the user and sent back to the cubit. The items
// are replaced only when they differ, which spares a rebuild on each render. The index is set
// either way, and -1 leaves nothing selected.
void setLabelChoiceItems(uikit::LabeledChoiceField* field, const QStringList& items, int selected) {
    QComboBox* combo = field->comboBox();
    const QSignalBlocker block(combo);
    QStringList current;
    for (int i = 0; i < combo->count(); ++i) current << combo->itemText(i);
    if (current != items) {
        combo->clear();
        combo->addItems(items);
    }
    combo->setCurrentIndex(selected);
}

}  // namespace

// The first failing check decides the message. With A1 and A2 offered and A1 chosen, " A1 " is
// trimmed and refused as already in the list, "a1" is refused as not existing because the
// comparison is case-sensitive, and "A2" passes. A chosen number that is no longer offered is
// still reported as chosen, since that check comes first.
std::optional<QString> labelSerialProblem(const QString& typed, const QStringList& offered, const QStringList& chosen) {
    const QString serial = typed.trimmed();
    if (serial.isEmpty()) return QStringLiteral("Please give serial no!");
    if (chosen.contains(serial)) return QStringLiteral("This serial Number already existed in your Sale list!");
    if (!offered.contains(serial)) return QStringLiteral("This serial Number dose not exist!");
    return std::nullopt;
}

// Only a missing batch gives "N/A". A batch whose number is empty still shows its stock, so the
// text then begins with the blank and the bracket, as in " (5 pc)".
QString labelBatchText(const std::optional<products::BatchStock>& batch, const QString& unitShortName) {
    if (!batch) return QStringLiteral("N/A");
    return batch->batchNo + QStringLiteral(" (") + uikit::formatNumberOnScreen(batch->currentStock) +
           QStringLiteral(" ") + unitShortName + QStringLiteral(")");
}

// ---- LabelSerialSheet ----

LabelSerialSheet::LabelSerialSheet(BarcodeProductEntryCubit& cubit, QWidget* parent) : QFrame(parent), cubit_(cubit) {
    uikit::styleRoundedSheet(this, QStringLiteral("labelSerialSheet"));
    auto* layout = new QVBoxLayout(this);
    auto* entry = new QHBoxLayout;
    field_ = new uikit::LabeledTextField(kSerialNo, uikit::LabeledTextField::Options{.autofocus = true}, this);
    entry->addWidget(field_, 1);
    add_ = labelIconButton(uikit::KitIcon::plus, "labelSerialAdd", this);
    entry->addWidget(add_);
    layout->addLayout(entry);
    problem_ = uikit::hiddenProblemLabel(this, QStringLiteral("labelSerialProblem"), true);
    layout->addWidget(problem_);
    selected_ = new QLabel(this);
    layout->addWidget(selected_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("labelSerialList"));
    layout->addWidget(list_, 1);
    auto* close = labelIconButton(uikit::KitIcon::arrowDown, "labelSerialClose", this);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    connect(close, &QToolButton::clicked, this, &LabelSerialSheet::closeRequested);
    // The button and the field's submit signal share submit(), so both ways of entering a typed
    // number pass the same checks.
    connect(add_, &QToolButton::clicked, this, [this] { submit(); });
    connect(field_, &uikit::LabeledTextField::submitted, this, [this](const QString&) { submit(); });
    // A tap only adds: on a chosen row it does nothing, and the row's own close button takes the
    // number out again. The number comes from the item's data because the item itself has no text.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString serial = item->data(Qt::UserRole).toString();
        if (!cubit_.state().selectedSerials.contains(serial)) cubit_.addLabelSerial(serial);
    });
    // The first fill comes from the current state, so the sheet does not depend on a change
    // arriving. The callback uses this, which is why its handle is kept as a member of the sheet.
    render(cubit_.state());
    watch_ = cubit_.subscribe([this](const BarcodeProductEntryState& state) { render(state); });
}

// Reads the cubit directly instead of taking a state. render() calls it during a notification, so
// the cubit must already hold the new state by then, or the list would not match the selection
// drawn over it. Without a selected batch the filter receives an empty batch number.
QStringList LabelSerialSheet::offered() const {
    const BarcodeProductEntryState& s = cubit_.state();
    const QString batch = s.selectedBatch ? s.selectedBatch->batchNo : QString();
    return stock::serialNumbersOf(stock::serialsOfBatch(s.availableSerials, batch));
}

// Refused text stays in the field so that it can be corrected, with the reason shown below it. An
// accepted number hides an earlier message, goes to the cubit trimmed, just as it was checked, and
// leaves the field empty for the next one.
void LabelSerialSheet::submit() {
    const std::optional<QString> problem =
        labelSerialProblem(field_->text(), offered(), cubit_.state().selectedSerials);
    problem_->setText(problem.value_or(QString()));
    problem_->setVisible(problem.has_value());
    if (problem) return;
    cubit_.addLabelSerial(field_->text().trimmed());
    field_->setText(QString());
}

void LabelSerialSheet::render(const BarcodeProductEntryState& state) {
    selected_->setText(QStringLiteral("Selected : ") + QString::number(state.selectedSerials.size()));
    const QStringList serials = offered();
    // The rows are rebuilt from scratch on every state change, so nothing outside render() may
    // hold on to an item or a row widget.
    list_->clear();
    for (int i = 0; i < serials.size(); ++i) {
        const QString serial = serials[i];
        auto* item = new QListWidgetItem(list_);
        // The visible text sits in a separate row widget, so the number is stored here for the
        // itemClicked handler.
        item->setData(Qt::UserRole, serial);
        auto* row = new QWidget(list_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 2, 8, 2);
        line->addWidget(new QLabel(uikit::formatCountOnScreen(i + 1), row));
        line->addWidget(new QLabel(serial, row), 1);
        if (state.selectedSerials.contains(serial)) {
            row->setStyleSheet(QStringLiteral("background: %1;").arg(uikit::css(uikit::colors::pictureBackground)));
            auto* remove = labelIconButton(uikit::KitIcon::close, "labelSerialRemove", row);
            // The number is captured by value, because the handler runs long after this loop has
            // ended.
            connect(remove, &QToolButton::clicked, this, [this, serial] {
                cubit_.removeLabelSerial(serial);
                field_->setText(QString());
            });
            line->addWidget(remove);
        }
        // A list item does not take its height from the widget placed on it, so the row's size has
        // to be passed on or the labels and button could be cut off.
        item->setSizeHint(row->sizeHint());
        list_->setItemWidget(item, row);
    }
}

// Escape and Ctrl+Enter, on either Enter key, ask for closing and go no further. Enter without
// Ctrl is left to the base class and does not close the sheet.
void LabelSerialSheet::keyPressEvent(QKeyEvent* event) {
    const bool ctrlEnter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                           (event->modifiers() & Qt::ControlModifier);
    if (event->key() == Qt::Key_Escape || ctrlEnter) {
        emit closeRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

// The sheet keeps a reference to the cubit, so the cubit must outlive the overlay. The sheet only
// emits closeRequested, and the connection made here turns that into closing the overlay. Focus is
// set last, once the sheet has been placed in the overlay.
uikit::ModalOverlay* showLabelSerialSheet(QWidget* context, BarcodeProductEntryCubit& cubit) {
    auto* sheet = new LabelSerialSheet(cubit);
    auto* overlay = uikit::openSheetOverlay(context, sheet, 280, 0.8, QStringLiteral("labelSerialOverlay"));
    QObject::connect(sheet, &LabelSerialSheet::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    sheet->serialField()->lineEdit()->setFocus();
    return overlay;
}

// ---- BarcodeProductEntryPage ----

BarcodeProductEntryPage::BarcodeProductEntryPage(std::unique_ptr<BarcodeProductEntryCubit> cubit,
                                                 LabelEntryPageActions actions, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("barcodeProductEntryPage"));
    body_ = new QStackedLayout(this);
    loading_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this);
    // The order of the pages is fixed: render() selects index 0 for the loading view and index 1
    // for the content.
    body_->addWidget(loading_);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    body_->addWidget(content);

    formCard_ = new QFrame(content);
    formCard_->setObjectName(QStringLiteral("labelEntryForm"));
    formCard_->setStyleSheet(QStringLiteral("#labelEntryForm { background: white; border: 1px solid %1; border-radius: 8px; }")
                                 .arg(uikit::css(uikit::colors::cardBorder)));
    form_ = new QGridLayout(formCard_);
    form_->setHorizontalSpacing(16);
    form_->setVerticalSpacing(10);
    // The rows are only created here. placeFormRows() puts them into the grid, since their cells
    // depend on the page's width.
    for (QWidget*& row : rows_) {
        row = new QWidget(formCard_);
        row->setMinimumHeight(50);
    }

    // Row 1: the product and its quantity or serial count.
    auto* row1 = new QHBoxLayout(rows_[0]);
    row1->setContentsMargins(0, 0, 0, 0);
    product_ = new uikit::SearchDropdownField(kSelectProduct, {}, -1, rows_[0]);
    product_->setObjectName(QStringLiteral("labelProductField"));
    // Typed text goes to the cubit, and the matches come back through render() as search results.
    // The chosen index then refers to the state's stockProducts, which is why render() must list
    // the names in that order.
    product_->setSearch([this](const QString& text) { cubit_->searchLabelProducts(text); });
    connect(product_, &uikit::SearchDropdownField::chosen, this, [this](int index) { choose(index); });
    row1->addWidget(product_, 2);
    productSheet_ = new QPushButton(rows_[0]);
    productSheet_->setObjectName(QStringLiteral("labelProductSheetButton"));
    productSheet_->setIcon(uikit::kitIcon(uikit::KitIcon::search, uikit::colors::primary));
    productSheet_->setToolTip(uikit::tr2(kSelectProduct));
    connect(productSheet_, &QPushButton::clicked, this, [this] { openPickSheet(); });
    row1->addWidget(productSheet_);
    // Holds the quantity box at index 0 and the serial count box at index 1. render() switches
    // between them by whether the state has serial numbers available.
    amount_ = new QStackedWidget(rows_[0]);
    auto* quantityBox = new QWidget(amount_);
    auto* quantityRow = new QHBoxLayout(quantityBox);
    quantityRow->setContentsMargins(0, 0, 0, 0);
    quantity_ = new uikit::LabeledTextField(
        kEntryQuantity, uikit::LabeledTextField::Options{.keyboard = uikit::KeyboardType::number, .initialValue = "1"},
        quantityBox);
    quantity_->setObjectName(QStringLiteral("labelQuantityField"));
    connect(quantity_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // Only whole numbers above zero reach the cubit. With a quantity of 3 in the state, typing
        // "", "0" or "2x" leaves it at 3, and the first render after the field has lost focus
        // writes "3" back.
        if (ok && value > 0) cubit_->setLabelQuantity(value);
    });
    quantityRow->addWidget(quantity_, 1);
    plus_ = labelIconButton(uikit::KitIcon::plus, "labelQuantityPlus", quantityBox);
    minus_ = labelIconButton(uikit::KitIcon::minus, "labelQuantityMinus", quantityBox);
    connect(plus_, &QToolButton::clicked, this, [this] { cubit_->incrementLabelQuantity(); });
    connect(minus_, &QToolButton::clicked, this, [this] { cubit_->decrementLabelQuantity(); });
    quantityRow->addWidget(plus_);
    quantityRow->addWidget(minus_);
    amount_->addWidget(quantityBox);
    auto* serialBox = new QWidget(amount_);
    auto* serialRow = new QHBoxLayout(serialBox);
    serialRow->setContentsMargins(0, 0, 0, 0);
    serial_ = new uikit::LabeledTextField(
        kSerialNumber, uikit::LabeledTextField::Options{.initialValue = "0", .readOnly = true}, serialBox);
    serial_->setObjectName(QStringLiteral("labelSerialCountField"));
    serialRow->addWidget(serial_, 1);
    serialSheet_ = labelIconButton(uikit::KitIcon::plus, "labelSerialSheetButton", serialBox);
    connect(serialSheet_, &QToolButton::clicked, this, [this] { showLabelSerialSheet(this, *cubit_); });
    serialRow->addWidget(serialSheet_);
    amount_->addWidget(serialBox);
    row1->addWidget(amount_, 1);

    // Row 2: the batch and the add button.
    auto* row2 = new QHBoxLayout(rows_[1]);
    row2->setContentsMargins(0, 0, 0, 0);
    batch_ = new uikit::LabeledChoiceField(kSelectBatch, {}, -1, rows_[1]);
    batch_->setObjectName(QStringLiteral("labelBatchField"));
    connect(batch_, &uikit::LabeledChoiceField::chosen, this, [this](int index) {
        const auto& batches = cubit_->state().batches;
        // The index comes from the widget while the batches come from the current state, so it is
        // checked against the list before use.
        if (index >= 0 && index < batches.size()) cubit_->selectLabelBatch(batches[index]);
    });
    row2->addWidget(batch_, 2);
    add_ = new QPushButton(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::onPrimary), QString(), rows_[1]);
    add_->setObjectName(QStringLiteral("labelAddButton"));
    add_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 12px; padding: 8px 16px; }"
                                       "QPushButton:disabled { background: %2; color: %3; }")
                            .arg(uikit::css(uikit::colors::primary), uikit::css(uikit::colors::neutralFill),
                                 uikit::css(uikit::colors::disabledGrey)));
    connect(add_, &QPushButton::clicked, this, [this] {
        // The callback is handed to the cubit and may run when the page is already gone, so it
        // holds a guarded pointer instead of this.
        QPointer<BarcodeProductEntryPage> self(this);
        cubit_->addLabelProduct([self] {
            // The form's texts are cleared after the frame.
            QTimer::singleShot(0, self, [self] {
                if (!self) return;
                self->product_->lineEdit()->clear();
                // An empty text does not parse as a number, so clearing the field leaves the
                // quantity in the cubit as it is.
                self->quantity_->setText(QString());
                self->serial_->setText(QString());
            });
        });
    });
    row2->addWidget(add_, 1);

    // Row 3: paper type, label size, Generate.
    auto* row3 = new QHBoxLayout(rows_[2]);
    row3->setContentsMargins(0, 0, 0, 0);
    paperType_ = new uikit::LabeledChoiceField(
        kPaperType, {paperTypeLabel(BarcodePaperType::thermal), paperTypeLabel(BarcodePaperType::normalA4)}, 0, rows_[2]);
    paperType_->setObjectName(QStringLiteral("labelPaperTypeField"));
    connect(paperType_, &uikit::LabeledChoiceField::chosen, this, [this](int index) {
        // Index 1 is A4 and anything else counts as thermal. The same order is used for the items
        // above and for the index set in render(), so all three must change together.
        cubit_->setLabelPaperType(index == 1 ? BarcodePaperType::normalA4 : BarcodePaperType::thermal);
    });
    QStringList sizes;
    // The texts follow the order of kBarcodeLabelSizes, which lets the handler below use the
    // chosen index directly on that array.
    for (BarcodeLabelSize size : kBarcodeLabelSizes) sizes << labelSizeText(size);
    labelSize_ = new uikit::LabeledChoiceField(kLabelSize, sizes, 0, rows_[2]);
    labelSize_->setObjectName(QStringLiteral("labelSizeField"));
    connect(labelSize_, &uikit::LabeledChoiceField::chosen, this, [this](int index) {
        if (index >= 0 && index < int(kBarcodeLabelSizes.size())) cubit_->setLabelSize(kBarcodeLabelSizes[std::size_t(index)]);
    });
    row3->addWidget(paperType_, 1);
    row3->addWidget(labelSize_, 1);
    generate_ = new QPushButton(uikit::kitIcon(uikit::KitIcon::edit, uikit::colors::onPrimary), QString(), rows_[2]);
    generate_->setObjectName(QStringLiteral("labelGenerateButton"));
    generate_->setStyleSheet(add_->styleSheet());
    uikit::bindText(generate_, kEntryGenerate);
    connect(generate_, &QPushButton::clicked, this, [this] {
        // The button is disabled when nothing can be generated, but the state is asked again at
        // the moment of the click. The action is tested too, because calling an empty
        // std::function throws.
        if (cubit_->state().canGenerateLabels() && actions_.generate) actions_.generate(cubit_->state().entry());
    });
    row3->addWidget(generate_, 1);
    column->addWidget(formCard_);

    // The lines.
    auto* linesHost = new QWidget(content);
    // The pages are added in the order render() relies on: 0 for loading, 1 for the empty view, 2
    // for the cards.
    lines_ = new QStackedLayout(linesHost);
    linesLoading_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), linesHost);
    lines_->addWidget(linesLoading_);
    empty_ = new uikit::EmptyRecordsView(false, uikit::tr2(kNoProductAdded), linesHost);
    empty_->setObjectName(QStringLiteral("labelNoProductAdded"));
    lines_->addWidget(empty_);
    auto* scroll = new QScrollArea(linesHost);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    gridHost_ = new QWidget(scroll);
    auto* gridColumn = new QVBoxLayout(gridHost_);
    grid_ = new QGridLayout;
    grid_->setSpacing(8);
    gridColumn->addLayout(grid_);
    // The stretch takes up the spare height, so a few cards stay at the top instead of spreading
    // over the area.
    gridColumn->addStretch(1);
    scroll->setWidget(gridHost_);
    lines_->addWidget(scroll);
    column->addWidget(linesHost, 1);

    // These steps come last because render() touches nearly every widget created above. The rows
    // are first placed for a wide page, as wide_ starts out true, and the first resize to a
    // narrower width moves them.
    placeFormRows();
    render(cubit_->state());
    watch_ = cubit_->subscribe([this](const BarcodeProductEntryState& state) { render(state); });
}

BarcodeProductEntryPage::~BarcodeProductEntryPage() = default;

QList<QWidget*> BarcodeProductEntryPage::lineCards() const { return cards_; }

void BarcodeProductEntryPage::placeFormRows() {
    // Each row is taken out of the grid before it gets its new cell, otherwise the layout would
    // hold it twice. On the first call there is nothing to remove, which does no harm.
    for (QWidget* row : rows_) form_->removeWidget(row);
    // Two rows to a line on a desktop's width, one otherwise.
    const int perLine = wide_ ? 2 : 1;
    // On a wide page the rows land in cells (0,0), (0,1) and (1,0). On a narrow one they land in
    // (0,0), (1,0) and (2,0).
    for (int i = 0; i < 3; ++i) form_->addWidget(rows_[i], i / perLine, i % perLine);
}

void BarcodeProductEntryPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= 1024;
    // The form and the cards are laid out again only when the width crosses 1024, not on every
    // step of a drag. The widget already has its new size here, so the width read in renderLines()
    // agrees with the event's.
    if (wide != wide_) {
        wide_ = wide;
        placeFormRows();
        renderLines(cubit_->state());
    }
    productSheet_->setVisible(event->size().width() < 640);
}

void BarcodeProductEntryPage::choose(int index) {
    const auto& items = cubit_->state().stockProducts;
    if (index < 0 || index >= items.size()) return;
    // A copy, since items refers into the cubit's state and picking a product may change that
    // state.
    const stock::ProductStockItem item = items[index];
    // A product may have only one line. When it is already listed, the selection stays as it was,
    // and the field gets the selected product's name back in place of the refused one.
    if (cubit_->state().hasLine(item.item.id)) {
        uikit::AppBanners::of(this).toastProductAlreadyAdded();
        product_->lineEdit()->setText(cubit_->state().selectedProduct.item.name);
        return;
    }
    cubit_->pickLabelProduct(item);
}

void BarcodeProductEntryPage::openPickSheet() {
    std::vector<uikit::ProductStockItem> items;
    for (const stock::ProductStockItem& s : cubit_->state().stockProducts)
        items.push_back({s.item.name, s.item.barcode, s.item.mrpPrice, s.currentStock, s.unitShortName, s.minStockLevel,
                         s.brandName});
    QPointer<BarcodeProductEntryPage> self(this);
    // The list is copied when the sheet opens. The index the sheet reports belongs to the items
    // shown in it, while the state's own list can change with a later search.
    const QList<stock::ProductStockItem> offered = cubit_->state().stockProducts;
    uikit::showProductPickSheet(
        this, std::move(items), actions_.showSalePrice,
        {[self, offered](const uikit::ProductStockItem&, int index) {
             if (!self || index < 0 || index >= offered.size()) return;
             // The check is made at the time of the pick, against the lines the cubit holds by
             // then.
             if (self->cubit_->state().hasLine(offered[index].item.id)) {
                 uikit::AppBanners::of(self).toastProductAlreadyAdded();
                 return;
             }
             self->cubit_->pickLabelProduct(offered[index]);
         },
         [self] {
             // The sheet is closed before the action runs, so it does not stay open over this
             // page. The page pointer is tested afterwards, before its actions are used.
             uikit::ModalOverlay::closeTopOverlay(self);
             if (self && self->actions_.addProduct) self->actions_.addProduct();
         }});
}

void BarcodeProductEntryPage::render(const BarcodeProductEntryState& state) {
    // Only the loading status hides the whole form. During productsLoading the form stays in view
    // and just the area of the lines shows progress, as chosen further down.
    body_->setCurrentIndex(state.status == BarcodeProductEntryStatus::loading ? 0 : 1);
    // The product field's menu offers the page answered for the typed text.
    QStringList names;
    for (const auto& item : state.stockProducts) names << item.item.name;
    product_->setSearchResults(state.searchText, names);
    const QString chosenName = state.hasProduct() ? state.selectedProduct.item.name : QString();
    const QString chosenId = state.hasProduct() ? state.selectedProduct.item.id : QString();
    // A newly chosen product shows its name even in the focused field; otherwise the typed text stays.
    if (chosenId != shownProductId_) {
        shownProductId_ = chosenId;
        product_->lineEdit()->setText(chosenName);
    } else if (!product_->lineEdit()->hasFocus() && product_->lineEdit()->text() != chosenName) {
        product_->lineEdit()->setText(chosenName);
    }

    const bool serials = !state.availableSerials.isEmpty();
    amount_->setCurrentIndex(serials ? 1 : 0);
    // The typed text follows the quantity, except while it is being typed.
    if (!serials && !quantity_->lineEdit()->hasFocus() && quantity_->text() != QString::number(state.quantity))
        quantity_->setText(QString::number(state.quantity));
    if (!state.selectedSerials.isEmpty() && serial_->text() != QString::number(state.selectedSerials.size()))
        serial_->setText(QString::number(state.selectedSerials.size()));

    // The batch field: its items, or only the one batch without a number.
    const bool onlyUnnumbered = state.batches.size() == 1 && state.batches.front().batchNo.isEmpty();
    QStringList batchItems;
    const QString unit = state.selectedProduct.unitShortName;
    if (!onlyUnnumbered)
        for (const auto& b : state.batches) batchItems << labelBatchText(b, unit);
    int batchIndex = -1;
    // With B1 and B2 in the list and B2 selected, both are offered and the index is 1. A selected
    // batch that has no number or is not in the list becomes the sole item at index 0, so the
    // field still shows what is selected. Without a selection the index stays -1.
    if (state.selectedBatch && state.hasProduct()) {
        batchIndex = int(state.batches.indexOf(*state.selectedBatch));
        if (onlyUnnumbered || batchIndex < 0) {
            batchItems = {labelBatchText(state.selectedBatch, unit)};
            batchIndex = 0;
        }
    }
    setLabelChoiceItems(batch_, batchItems, batchIndex);
    batch_->setEnabled(!onlyUnnumbered && !state.batches.isEmpty());

    // The caption depends on whether a line is being edited, so it is set on each render instead
    // of being bound once like the one of Generate.
    add_->setText(uikit::tr2(state.isEditing ? kUpdate : kAddProduct));
    add_->setEnabled(state.hasProduct());
    setLabelChoiceItems(paperType_, {paperTypeLabel(BarcodePaperType::thermal), paperTypeLabel(BarcodePaperType::normalA4)},
                        state.paperType == BarcodePaperType::normalA4 ? 1 : 0);
    QStringList sizes;
    for (BarcodeLabelSize size : kBarcodeLabelSizes) sizes << labelSizeText(size);
    setLabelChoiceItems(labelSize_, sizes, labelSizeIndex(state.labelSize));
    paperType_->setEnabled(state.canGenerateLabels());
    labelSize_->setEnabled(state.canGenerateLabels());
    generate_->setEnabled(state.canGenerateLabels());

    if (state.status == BarcodeProductEntryStatus::productsLoading)
        lines_->setCurrentIndex(0);
    else
        lines_->setCurrentIndex(state.labelProducts.empty() ? 1 : 2);
    // Building the cards is the costly part of a render, so it is skipped unless the lines
    // changed. The editing flag counts as well, because it enables or disables the buttons on each
    // card.
    if (state.labelProducts != shownLines_ || state.isEditing != shownEditing_) renderLines(state);
}

void BarcodeProductEntryPage::renderLines(const BarcodeProductEntryState& state) {
    // Remembers what is about to be drawn, so that render() can tell whether the cards are still
    // up to date.
    shownLines_ = state.labelProducts;
    shownEditing_ = state.isEditing;
    // Deleting a card also takes it out of the grid layout, so the cells are free for the new
    // ones. cards_ must be cleared along with it, as its pointers are no longer valid.
    qDeleteAll(cards_);
    cards_.clear();
    const int width = this->width();
    // A page 1200 wide gets three columns, one of 800 gets two and one of 500 gets a single column
    // with slightly lower cards.
    const int columns = width >= 1024 ? 3 : (width >= 640 ? 2 : 1);
    for (std::size_t i = 0; i < state.labelProducts.size(); ++i) {
        // The line is copied because the button handlers keep it. They pass the product itself to
        // the cubit and not its position, which may have shifted by the time of the click.
        const BarcodeLabelProduct line = state.labelProducts[i];
        auto* card = new QFrame(gridHost_);
        card->setObjectName(QStringLiteral("labelProductRow"));
        card->setFixedHeight(columns == 1 ? 72 : 80);
        card->setStyleSheet(QStringLiteral("#labelProductRow { background: white; border: 1px solid %1; border-radius: 8px; }")
                                .arg(uikit::css(uikit::colors::cardBorder)));
        auto* row = new QHBoxLayout(card);
        auto* texts = new QVBoxLayout;
        auto* name = new QLabel(line.name, card);
        name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        texts->addWidget(name);
        auto* detail = new QLabel(card);
        detail->setObjectName(QStringLiteral("labelProductDetail"));
        const QString detailText = uikit::tr2(kEntryQuantity) + QStringLiteral(": ") + uikit::formatCountOnScreen(line.quantity) +
                                   QStringLiteral("   S/N: ") + labelSerialListText(line.serialNumbers);
        // Long lists of serial numbers are cut to 260 pixels with dots at the end, and the tooltip
        // carries the full text.
        detail->setText(detail->fontMetrics().elidedText(detailText, Qt::ElideRight, 260));
        detail->setToolTip(detailText);
        texts->addWidget(detail);
        row->addLayout(texts, 1);
        // Flat buttons: the edit icon in the primary colour, the delete icon in red.
        auto lineButton = [card](uikit::KitIcon icon, const QColor& colour, uikit::Tx text, const char* name) {
            auto* button = new QToolButton(card);
            button->setObjectName(QString::fromLatin1(name));
            button->setIcon(uikit::kitIcon(icon, colour));
            button->setText(uikit::tr2(text));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setAutoRaise(true);
            return button;
        };
        QToolButton* edit = lineButton(uikit::KitIcon::edit, uikit::colors::primary, kEdit, "labelLineEdit");
        QToolButton* remove = lineButton(uikit::KitIcon::deleteOutline, uikit::colors::danger, kDelete, "labelLineDelete");
        // While one line is being edited, no other can be edited or deleted.
        edit->setEnabled(!state.isEditing);
        remove->setEnabled(!state.isEditing);
        connect(edit, &QToolButton::clicked, this, [this, line] { cubit_->editLabelProduct(line); });
        connect(remove, &QToolButton::clicked, this, [this, line] { cubit_->removeLabelProduct(line); });
        row->addWidget(edit);
        row->addWidget(remove);
        // Cards fill the grid row by row: with three columns, the card at index 4 goes to row 1,
        // column 1.
        grid_->addWidget(card, int(i) / columns, int(i) % columns);
        cards_.append(card);
    }
}

}  // namespace labels
