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

namespace {

// The add and Generate buttons' look: white on the primary colour, grey when disabled.
QString labelEntryButtonStyle() {
    return QStringLiteral(
               "QPushButton { background: %1; color: white; border-radius: 12px; padding: 8px 16px; }"
               "QPushButton:disabled { background: %2; color: %3; }")
        .arg(uikit::css(uikit::colors::primary), uikit::css(uikit::colors::neutralFill),
             uikit::css(uikit::colors::disabledGrey));
}

QStringList paperTypeItems() {
    return {paperTypeLabel(BarcodePaperType::thermal), paperTypeLabel(BarcodePaperType::normalA4)};
}

QStringList labelSizeItems() {
    QStringList sizes;
    for (BarcodeLabelSize size : kBarcodeLabelSizes) sizes << labelSizeText(size);
    return sizes;
}

}  // namespace

LabelEntryForm::LabelEntryForm(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("labelEntryForm"));
    setStyleSheet(QStringLiteral("#labelEntryForm { background: white; border: 1px solid %1; border-radius: 8px; }")
                      .arg(uikit::css(uikit::colors::cardBorder)));
    grid_ = new QGridLayout(this);
    grid_->setHorizontalSpacing(16);
    grid_->setVerticalSpacing(10);
    for (QWidget*& row : rows_) {
        row = new QWidget(this);
        row->setMinimumHeight(50);
    }
}

void LabelEntryForm::placeRows(bool wide) {
    for (QWidget* row : rows_) grid_->removeWidget(row);
    const int perLine = wide ? 2 : 1;
    for (int i = 0; i < 3; ++i) grid_->addWidget(rows_[i], i / perLine, i % perLine);
}

LabelProductPicker::LabelProductPicker(BarcodeProductEntryCubit& cubit, QWidget* parent)
    : uikit::SearchDropdownField(kSelectProduct, {}, -1, parent) {
    setObjectName(QStringLiteral("labelProductField"));
    setSearch([&cubit](const QString& text) { cubit.searchLabelProducts(text); });
}

void LabelProductPicker::show(const BarcodeProductEntryState& state) {
    // The menu offers the page answered for the typed text.
    QStringList names;
    for (const auto& item : state.stockProducts) names << item.item.name;
    setSearchResults(state.searchText, names);
    const QString chosenName = state.hasProduct() ? state.selectedProduct.item.name : QString();
    const QString chosenId = state.hasProduct() ? state.selectedProduct.item.id : QString();
    // A newly chosen product shows its name even in the focused field; otherwise the typed text stays.
    if (chosenId != shownProductId_) {
        shownProductId_ = chosenId;
        lineEdit()->setText(chosenName);
    } else if (!lineEdit()->hasFocus() && lineEdit()->text() != chosenName) {
        lineEdit()->setText(chosenName);
    }
}

LabelQuantityField::LabelQuantityField(BarcodeProductEntryCubit& cubit, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    field_ = new uikit::LabeledTextField(
        kEntryQuantity, uikit::LabeledTextField::Options{.keyboard = uikit::KeyboardType::number, .initialValue = "1"},
        this);
    field_->setObjectName(QStringLiteral("labelQuantityField"));
    connect(field_, &uikit::LabeledTextField::textChanged, this, [&cubit](const QString& text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok && value > 0) cubit.setLabelQuantity(value);
    });
    row->addWidget(field_, 1);
    plus_ = labelIconButton(uikit::KitIcon::plus, "labelQuantityPlus", this);
    minus_ = labelIconButton(uikit::KitIcon::minus, "labelQuantityMinus", this);
    connect(plus_, &QToolButton::clicked, this, [&cubit] { cubit.incrementLabelQuantity(); });
    connect(minus_, &QToolButton::clicked, this, [&cubit] { cubit.decrementLabelQuantity(); });
    row->addWidget(plus_);
    row->addWidget(minus_);
}

void LabelQuantityField::show(const BarcodeProductEntryState& state) {
    // The typed text follows the quantity, except while it is being typed.
    if (state.availableSerials.isEmpty() && !field_->lineEdit()->hasFocus() &&
        field_->text() != QString::number(state.quantity))
        field_->setText(QString::number(state.quantity));
}

LabelSerialField::LabelSerialField(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    field_ = new uikit::LabeledTextField(kSerialNumber,
                                         uikit::LabeledTextField::Options{.initialValue = "0", .readOnly = true}, this);
    field_->setObjectName(QStringLiteral("labelSerialCountField"));
    row->addWidget(field_, 1);
    sheet_ = labelIconButton(uikit::KitIcon::plus, "labelSerialSheetButton", this);
    row->addWidget(sheet_);
}

void LabelSerialField::show(const BarcodeProductEntryState& state) {
    if (!state.selectedSerials.isEmpty() && field_->text() != QString::number(state.selectedSerials.size()))
        field_->setText(QString::number(state.selectedSerials.size()));
}

LabelBatchPicker::LabelBatchPicker(BarcodeProductEntryCubit& cubit, QWidget* parent)
    : uikit::LabeledChoiceField(kSelectBatch, {}, -1, parent) {
    setObjectName(QStringLiteral("labelBatchField"));
    connect(this, &uikit::LabeledChoiceField::chosen, this, [&cubit](int index) {
        const auto& batches = cubit.state().batches;
        if (index >= 0 && index < batches.size()) cubit.selectLabelBatch(batches[index]);
    });
}

void LabelBatchPicker::show(const BarcodeProductEntryState& state) {
    const bool onlyUnnumbered = state.batches.size() == 1 && state.batches.front().batchNo.isEmpty();
    QStringList batchItems;
    const QString unit = state.selectedProduct.unitShortName;
    if (!onlyUnnumbered)
        for (const auto& b : state.batches) batchItems << labelBatchText(b, unit);
    int batchIndex = -1;
    if (state.selectedBatch && state.hasProduct()) {
        batchIndex = int(state.batches.indexOf(*state.selectedBatch));
        if (onlyUnnumbered || batchIndex < 0) {
            batchItems = {labelBatchText(state.selectedBatch, unit)};
            batchIndex = 0;
        }
    }
    setLabelChoiceItems(this, batchItems, batchIndex);
    setEnabled(!onlyUnnumbered && !state.batches.isEmpty());
}

LabelEntryAddButton::LabelEntryAddButton(BarcodeProductEntryCubit& cubit, std::function<void()> onAdded,
                                         QWidget* parent)
    : QPushButton(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::onPrimary), QString(), parent) {
    setObjectName(QStringLiteral("labelAddButton"));
    setStyleSheet(labelEntryButtonStyle());
    connect(this, &QPushButton::clicked, this, [&cubit, onAdded] { cubit.addLabelProduct(onAdded); });
}

void LabelEntryAddButton::show(const BarcodeProductEntryState& state) {
    setText(uikit::tr2(state.isEditing ? kUpdate : kAddProduct));
    setEnabled(state.hasProduct());
}

LabelPaperTypeField::LabelPaperTypeField(BarcodeProductEntryCubit& cubit, QWidget* parent)
    : uikit::LabeledChoiceField(kPaperType, paperTypeItems(), 0, parent) {
    setObjectName(QStringLiteral("labelPaperTypeField"));
    connect(this, &uikit::LabeledChoiceField::chosen, this, [&cubit](int index) {
        cubit.setLabelPaperType(index == 1 ? BarcodePaperType::normalA4 : BarcodePaperType::thermal);
    });
}

void LabelPaperTypeField::show(const BarcodeProductEntryState& state) {
    setLabelChoiceItems(this, paperTypeItems(), state.paperType == BarcodePaperType::normalA4 ? 1 : 0);
    setEnabled(state.canGenerateLabels());
}

LabelSizeField::LabelSizeField(BarcodeProductEntryCubit& cubit, QWidget* parent)
    : uikit::LabeledChoiceField(kLabelSize, labelSizeItems(), 0, parent) {
    setObjectName(QStringLiteral("labelSizeField"));
    connect(this, &uikit::LabeledChoiceField::chosen, this, [&cubit](int index) {
        if (index >= 0 && index < int(kBarcodeLabelSizes.size()))
            cubit.setLabelSize(kBarcodeLabelSizes[std::size_t(index)]);
    });
}

void LabelSizeField::show(const BarcodeProductEntryState& state) {
    setLabelChoiceItems(this, labelSizeItems(), labelSizeIndex(state.labelSize));
    setEnabled(state.canGenerateLabels());
}

LabelGenerateButton::LabelGenerateButton(BarcodeProductEntryCubit& cubit,
                                         std::function<void(const BarcodeLabelEntry&)> generate, QWidget* parent)
    : QPushButton(uikit::kitIcon(uikit::KitIcon::edit, uikit::colors::onPrimary), QString(), parent) {
    setObjectName(QStringLiteral("labelGenerateButton"));
    setStyleSheet(labelEntryButtonStyle());
    uikit::bindText(this, kEntryGenerate);
    connect(this, &QPushButton::clicked, this, [&cubit, generate] {
        if (cubit.state().canGenerateLabels() && generate) generate(cubit.state().entry());
    });
}

void LabelGenerateButton::show(const BarcodeProductEntryState& state) { setEnabled(state.canGenerateLabels()); }

LabelProductRow::LabelProductRow(const BarcodeLabelProduct& line, bool editing, int height, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("labelProductRow"));
    setFixedHeight(height);
    setStyleSheet(QStringLiteral("#labelProductRow { background: white; border: 1px solid %1; border-radius: 8px; }")
                      .arg(uikit::css(uikit::colors::cardBorder)));
    auto* row = new QHBoxLayout(this);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(line.name, this);
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    texts->addWidget(name);
    auto* detail = new QLabel(this);
    detail->setObjectName(QStringLiteral("labelProductDetail"));
    const QString detailText = uikit::tr2(kEntryQuantity) + QStringLiteral(": ") +
                               uikit::formatCountOnScreen(line.quantity) + QStringLiteral("   S/N: ") +
                               labelSerialListText(line.serialNumbers);
    detail->setText(detail->fontMetrics().elidedText(detailText, Qt::ElideRight, 260));
    detail->setToolTip(detailText);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    // Flat buttons: the edit icon in the primary colour, the delete icon in red.
    auto lineButton = [this](uikit::KitIcon icon, const QColor& colour, uikit::Tx text, const char* key) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(key));
        button->setIcon(uikit::kitIcon(icon, colour));
        button->setText(uikit::tr2(text));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        return button;
    };
    edit_ = lineButton(uikit::KitIcon::edit, uikit::colors::primary, kEdit, "labelLineEdit");
    remove_ = lineButton(uikit::KitIcon::deleteOutline, uikit::colors::danger, kDelete, "labelLineDelete");
    edit_->setEnabled(!editing);
    remove_->setEnabled(!editing);
    row->addWidget(edit_);
    row->addWidget(remove_);
}

LabelProductGrid::LabelProductGrid(BarcodeProductEntryCubit& cubit, QWidget* parent) : QWidget(parent), cubit_(cubit) {
    stack_ = new QStackedLayout(this);
    loading_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this);
    stack_->addWidget(loading_);
    empty_ = new uikit::EmptyRecordsView(false, uikit::tr2(kNoProductAdded), this);
    empty_->setObjectName(QStringLiteral("labelNoProductAdded"));
    stack_->addWidget(empty_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    gridHost_ = new QWidget(scroll);
    auto* gridColumn = new QVBoxLayout(gridHost_);
    grid_ = new QGridLayout;
    grid_->setSpacing(8);
    gridColumn->addLayout(grid_);
    gridColumn->addStretch(1);
    scroll->setWidget(gridHost_);
    stack_->addWidget(scroll);
}

void LabelProductGrid::show(const BarcodeProductEntryState& state, int columns) {
    if (state.status == BarcodeProductEntryStatus::productsLoading)
        stack_->setCurrentIndex(0);
    else
        stack_->setCurrentIndex(state.labelProducts.empty() ? 1 : 2);
    if (state.labelProducts != shownLines_ || state.isEditing != shownEditing_) layOut(state, columns);
}

void LabelProductGrid::layOut(const BarcodeProductEntryState& state, int columns) {
    shownLines_ = state.labelProducts;
    shownEditing_ = state.isEditing;
    qDeleteAll(cards_);
    cards_.clear();
    for (std::size_t i = 0; i < state.labelProducts.size(); ++i) {
        const BarcodeLabelProduct line = state.labelProducts[i];
        auto* card = new LabelProductRow(line, state.isEditing, columns == 1 ? 72 : 80, gridHost_);
        connect(card->editButton(), &QToolButton::clicked, this, [this, line] { cubit_.editLabelProduct(line); });
        connect(card->removeButton(), &QToolButton::clicked, this, [this, line] { cubit_.removeLabelProduct(line); });
        grid_->addWidget(card, int(i) / columns, int(i) % columns);
        cards_.append(card);
    }
}

BarcodeProductEntryPage::BarcodeProductEntryPage(std::unique_ptr<BarcodeProductEntryCubit> cubit,
                                                 LabelEntryPageActions actions, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("barcodeProductEntryPage"));
    body_ = new QStackedLayout(this);
    loading_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this);
    body_->addWidget(loading_);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    body_->addWidget(content);

    form_ = new LabelEntryForm(content);
    // Row 1: the product and its quantity or serial count.
    QWidget* first = form_->row(0);
    auto* row1 = new QHBoxLayout(first);
    row1->setContentsMargins(0, 0, 0, 0);
    product_ = new LabelProductPicker(*cubit_, first);
    connect(product_, &uikit::SearchDropdownField::chosen, this, [this](int index) { choose(index); });
    row1->addWidget(product_, 2);
    productSheet_ = new QPushButton(first);
    productSheet_->setObjectName(QStringLiteral("labelProductSheetButton"));
    productSheet_->setIcon(uikit::kitIcon(uikit::KitIcon::search, uikit::colors::primary));
    productSheet_->setToolTip(uikit::tr2(kSelectProduct));
    connect(productSheet_, &QPushButton::clicked, this, [this] { openPickSheet(); });
    row1->addWidget(productSheet_);
    amount_ = new QStackedWidget(first);
    quantity_ = new LabelQuantityField(*cubit_, amount_);
    amount_->addWidget(quantity_);
    serial_ = new LabelSerialField(amount_);
    connect(serial_->sheetButton(), &QToolButton::clicked, this, [this] { showLabelSerialSheet(this, *cubit_); });
    amount_->addWidget(serial_);
    row1->addWidget(amount_, 1);

    // Row 2: the batch and the add button.
    QWidget* second = form_->row(1);
    auto* row2 = new QHBoxLayout(second);
    row2->setContentsMargins(0, 0, 0, 0);
    batch_ = new LabelBatchPicker(*cubit_, second);
    row2->addWidget(batch_, 2);
    QPointer<BarcodeProductEntryPage> self(this);
    add_ = new LabelEntryAddButton(
        *cubit_,
        [self] {
            // The form's texts are cleared after the frame.
            QTimer::singleShot(0, self, [self] {
                if (!self) return;
                self->product_->lineEdit()->clear();
                self->quantity_->field()->setText(QString());
                self->serial_->field()->setText(QString());
            });
        },
        second);
    row2->addWidget(add_, 1);

    // Row 3: paper type, label size, Generate.
    QWidget* third = form_->row(2);
    auto* row3 = new QHBoxLayout(third);
    row3->setContentsMargins(0, 0, 0, 0);
    paperType_ = new LabelPaperTypeField(*cubit_, third);
    labelSize_ = new LabelSizeField(*cubit_, third);
    row3->addWidget(paperType_, 1);
    row3->addWidget(labelSize_, 1);
    generate_ = new LabelGenerateButton(
        *cubit_,
        [this](const BarcodeLabelEntry& entry) {
            if (actions_.generate) actions_.generate(entry);
        },
        third);
    row3->addWidget(generate_, 1);
    column->addWidget(form_);

    lines_ = new LabelProductGrid(*cubit_, content);
    column->addWidget(lines_, 1);

    form_->placeRows(wide_);
    render(cubit_->state());
    watch_ = cubit_->subscribe([this](const BarcodeProductEntryState& state) { render(state); });
}

BarcodeProductEntryPage::~BarcodeProductEntryPage() = default;

int BarcodeProductEntryPage::lineColumns() const {
    const int width = this->width();
    return width >= 1024 ? 3 : (width >= 640 ? 2 : 1);
}

void BarcodeProductEntryPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= 1024;
    if (wide != wide_) {
        wide_ = wide;
        form_->placeRows(wide_);
        lines_->layOut(cubit_->state(), lineColumns());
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
    body_->setCurrentIndex(state.status == BarcodeProductEntryStatus::loading ? 0 : 1);
    product_->show(state);
    amount_->setCurrentIndex(state.availableSerials.isEmpty() ? 0 : 1);
    quantity_->show(state);
    serial_->show(state);
    batch_->show(state);
    add_->show(state);
    paperType_->show(state);
    labelSize_->show(state);
    generate_->show(state);
    lines_->show(state, lineColumns());
}

}  // namespace labels
