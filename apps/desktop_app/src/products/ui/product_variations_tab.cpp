/*
 * Edits the variants of a product entry: attributes are picked and their values toggled as chips,
 * each variant row has a card, and a sheet assigns serials to one variant. The ProductEntryCubit
 * holds the state; widgets send changes to it and are drawn again from what it reports. The tab
 * subscribes to the cubit and passes each state on to its cards, while the sheet, which lives in
 * an overlay, has a subscription of its own. Cards and sheet know their variant by row id and look
 * the row up again when they need it. A card's text fields get their start text once and then
 * belong to the user, so typing is not overwritten by a redraw; dates, switches and labels do
 * follow the state.
 */
#include "products/ui/product_variations_tab.h"

#include "products/state/product_entry_variants.h"

#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/dates.h"
#include "uikit/filters.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "products/ui/product_variations_tab_texts.h"

#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace products {
namespace {

using uikit::Tx;

// Side by side from this card width.
constexpr int kDatesSideBySideWidth = 650;

// An unset number gives an empty field, which keeps it apart from a stored 0.
QString numberText(const std::optional<double>& n) { return n ? uikit::formatNumberForDisplay(*n) : QString(); }

// The milliseconds are read in local time, as pickVariantDate writes them, so a picked day comes
// back as the same day.
QString variantDateText(const std::optional<qint64>& millis) {
    if (!millis) return QString();
    return uikit::formatDateByType(uikit::currentLocale(), QDateTime::fromMSecsSinceEpoch(*millis));
}

// Anything but the two known statuses, an empty text included, reads as out of stock.
QString stockStatusText(const QString& status) {
    if (status == kInStock) return uikit::tr2(kTabInStockText);
    if (status == kLowStock) return uikit::tr2(kTabLowStockText);
    return uikit::tr2(kTabOutOfStockText);
}

bool serialised(const ProductEntryState& s) { return s.hasProductSerials || s.hasBatchSerials; }

// The serials a variant may choose from. Without batches that is the product's whole list; with
// batches the batch numbers must be equal, so another batch on the variant changes the offer. With
// serials in B1, B1 and B2, a variant in B1 is offered two.
QList<ProductSerial> candidateSerials(const ProductEntryState& s, const ProductVariant& variant) {
    if (!s.isBatchWise) return s.productSerials;
    QList<ProductSerial> same;
    for (const ProductSerial& serial : s.batchSerials)
        if (serial.batchNo == variant.batchNo) same.append(serial);
    return same;
}

}  // namespace

// ---------------------------------------------------------------- variant card

ProductVariantCard::ProductVariantCard(ProductEntryCubit& cubit, QString rowId, QWidget* parent)
    : QFrame(parent), cubit_(cubit), rowId_(std::move(rowId)) {
    setObjectName(QStringLiteral("productVariantCard"));
    // Qt style sheets write the :: of a namespace as --, so the selector has to follow a rename of
    // the class or its namespace. Naming the class also keeps the border off the labels inside,
    // which are QFrames too.
    setStyleSheet(QStringLiteral("products--ProductVariantCard { background: white; border: 1px solid %1; "
                                 "border-radius: 12px; }")
                      .arg(uikit::css(uikit::colors::divider)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("variantTitle"));
    title_->setFont(uikit::appFont(16, 500));
    subtitle_ = new QLabel(this);
    subtitle_->setObjectName(QStringLiteral("variantSubtitle"));
    subtitle_->setFont(uikit::appFont(10));
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    header->addLayout(titles, 1);
    defaultBadge_ = new uikit::StatusBadge(uikit::tr2(kTabDefault), uikit::ConditionTextType::positive, false, this);
    defaultBadge_->setObjectName(QStringLiteral("variantDefaultBadge"));
    removedBadge_ = new uikit::StatusBadge(uikit::tr2(kTabPendingRemoval), uikit::ConditionTextType::negative, false, this);
    removedBadge_->setObjectName(QStringLiteral("variantRemovedBadge"));
    remove_ = new QToolButton(this);
    remove_->setObjectName(QStringLiteral("variantRemove"));
    remove_->setAutoRaise(true);
    expand_ = new QToolButton(this);
    expand_->setObjectName(QStringLiteral("variantExpand"));
    expand_->setAutoRaise(true);
    header->addWidget(defaultBadge_);
    header->addWidget(removedBadge_);
    header->addWidget(remove_);
    header->addWidget(expand_);
    column->addLayout(header);
    // The buttons pass the row id and keep no pointer to the row, because the state's rows can be
    // replaced between clicks.
    connect(remove_, &QToolButton::clicked, this, [this] { cubit_.toggleVariantRemoval(rowId_); });
    connect(expand_, &QToolButton::clicked, this, [this] { cubit_.toggleVariantExpanded(rowId_); });

    body_ = new QWidget(this);
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    bodyColumn->addLayout(grid);
    // The row serves here as the source of start values. If it has already gone, the card starts
    // from a default variant and later edits do nothing.
    const ProductEntryVariantRow* start = row();
    const ProductVariant v = start ? start->variant : ProductVariant{};
    // One text field of the card. The key does three jobs: it ends the field's object name, it
    // indexes fields_, and it is the name under which the row's errors are looked up, so it has to
    // match the keys the cubit uses for errors.
    struct FieldSpec {
        const char* key;
        Tx label;
        QString initial;
        bool required;
        uikit::KeyboardType keyboard;
        std::function<void(ProductVariant&, const QString&)> write;
    };
    // Makes a writer for one numeric member, so the price, discount and quantity fields share the
    // same parsing. The member pointer is captured by value because the writer outlives this
    // constructor.
    auto number = [](std::optional<double> ProductVariant::*member) {
        return [member](ProductVariant& variant, const QString& text) {
            // Text that cannot be read as a number leaves the stored number as it is.
            if (const auto n = uikit::parseAmountText(text)) variant.*member = *n;
        };
    };
    const std::vector<FieldSpec> specs{
        {"name", kTabVariantName, v.variantName, true, uikit::KeyboardType::text,
         [](ProductVariant& variant, const QString& t) { variant.variantName = t; }},
        {"barcode", kTabBarcode, v.barcode, true, uikit::KeyboardType::text,
         [](ProductVariant& variant, const QString& t) { variant.barcode = t; }},
        {"purchasePrice", kTabPurchasePrice, numberText(v.purchasePrice), false, uikit::KeyboardType::number,
         number(&ProductVariant::purchasePrice)},
        {"mrpPrice", kTabMrpPrice, numberText(v.mrpPrice), false, uikit::KeyboardType::number,
         number(&ProductVariant::mrpPrice)},
        {"salePrice", kTabSalePrice, numberText(v.salePrice), false, uikit::KeyboardType::number,
         number(&ProductVariant::salePrice)},
        {"discountPercentage", kTabDiscount, numberText(v.discountPercentage), false, uikit::KeyboardType::number,
         number(&ProductVariant::discountPercentage)},
        {"discountAmount", kTabDiscountAmount, numberText(v.discountAmount), false, uikit::KeyboardType::number,
         number(&ProductVariant::discountAmount)},
        {"quantity", kTabStockQuantity, numberText(v.quantity), true, uikit::KeyboardType::number,
         number(&ProductVariant::quantity)},
        {"previewUrl", kTabPreviewUrl, v.previewUrl.value_or(QString()), false, uikit::KeyboardType::text,
         [](ProductVariant& variant, const QString& t) { variant.previewUrl = t; }},
    };
    // Counts grid cells, two to a row, in the order of specs: quantity is cell 7 and lands in row
    // 3, column 1. The two read-only values continue the count after the nine fields, the unit at
    // cell 9 and the stock status at cell 10.
    int cell = 0;
    for (const FieldSpec& spec : specs) {
        uikit::LabeledTextField::Options options;
        options.required = spec.required;
        options.keyboard = spec.keyboard;
        options.initialValue = spec.initial;
        if (QString::fromLatin1(spec.key) == QLatin1String("discountPercentage")) options.suffixText = QStringLiteral("%");
        auto* field = new uikit::LabeledTextField(spec.label, options, body_);
        const QString key = QString::fromLatin1(spec.key);
        // Prices and discounts take a decimal point, as the number keyboard does; the stock quantity stays whole.
        if (key == QLatin1String("quantity")) uikit::applyAmountInputRule(field, uikit::kWholeNumberRule);
        field->setObjectName(QStringLiteral("variantField_") + key);
        // The validator ignores the text it is given and returns the error the state holds for
        // this key. The rules are thus kept in one place, and the field merely shows their outcome
        // when render calls validate.
        field->setValidator([this, key](const QString&) -> std::optional<QString> {
            const ProductEntryVariantRow* r = row();
            if (!r || !r->errors.contains(key)) return std::nullopt;
            return r->errors.value(key);
        });
        // Copied out of spec because the connection below outlives the local list.
        auto write = spec.write;
        // Connected after the field has its initial value, so building a card sends no edits to
        // the cubit.
        connect(field, &uikit::LabeledTextField::textChanged, this,
                [this, write](const QString& text) { edit([&](ProductVariant& variant) { write(variant, text); }); });
        fields_.insert(key, field);
        grid->addWidget(field, cell / 2, cell % 2);
        ++cell;
    }
    // Adds a caption with a value under it in the next grid cell and returns the value label for
    // render to fill. It shares the cell counter with the loop above, so it has to be called after
    // that loop.
    auto readOnly = [&](Tx label, const char* name) {
        auto* box = new QWidget(body_);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        auto* caption = new QLabel(box);
        uikit::bindText(caption, label);
        caption->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
        auto* value = new QLabel(box);
        value->setObjectName(QString::fromLatin1(name));
        l->addWidget(caption);
        l->addWidget(value);
        grid->addWidget(box, cell / 2, cell % 2);
        ++cell;
        return value;
    };
    unit_ = readOnly(kTabUnit, "variantUnit");
    stockStatus_ = readOnly(kTabStockStatus, "variantStockStatus");

    // The dates: read-only fields whose calendar writes the variant's date.
    dates_ = new QBoxLayout(QBoxLayout::LeftToRight);
    dates_->setSpacing(8);
    // Manufacture first, then expiry: the order of this loop is the order on screen, from left to
    // right or from top to bottom.
    for (const bool isMfg : {true, false}) {
        uikit::LabeledTextField::Options options;
        options.readOnly = true;
        options.initialValue = variantDateText(isMfg ? v.mfgDate : v.expDate);
        auto* field = new uikit::LabeledTextField(isMfg ? kTabMfgDate : kTabExpDate, options, body_);
        field->setObjectName(isMfg ? QStringLiteral("variantField_mfgDate") : QStringLiteral("variantField_expDate"));
        auto* calendar = new QToolButton(field);
        calendar->setObjectName(isMfg ? QStringLiteral("variantMfgPick") : QStringLiteral("variantExpPick"));
        calendar->setAutoRaise(true);
        calendar->setIcon(uikit::kitIcon(uikit::KitIcon::calendar, uikit::colors::primary, 20));
        uikit::bindToolTip(calendar, isMfg ? kTabMfgDate : kTabExpDate);
        connect(calendar, &QToolButton::clicked, this, [this, isMfg] { pickVariantDate(isMfg); });
        field->setSuffixWidget(calendar);
        // The field cannot be typed in, so a tap on it opens the same calendar as its button.
        field->setOnTap([this, isMfg] { pickVariantDate(isMfg); });
        dates_->addWidget(field, 1);
        (isMfg ? mfg_ : exp_) = field;
    }
    bodyColumn->addLayout(dates_);

    // Batch and serials, shown for a batch-wise or serialised product.
    batchSection_ = new QFrame(body_);
    batchSection_->setObjectName(QStringLiteral("variantBatchSection"));
    batchSection_->setStyleSheet(QStringLiteral("QFrame#variantBatchSection { border: 1px solid %1; border-radius: 8px; }")
                                     .arg(uikit::css(uikit::colors::divider)));
    auto* section = new QVBoxLayout(batchSection_);
    section->setSpacing(8);
    auto* sectionTitle = new QLabel(batchSection_);
    sectionTitle->setFont(uikit::appFont(14, 600));
    uikit::bindText(sectionTitle, kTabBatchSerialDetails);
    section->addWidget(sectionTitle);
    batch_ = new uikit::SearchableDropdown(kTabBatchNoRequired, batchSection_);
    batch_->setObjectName(QStringLiteral("variantBatchPicker"));
    batch_->setEmptyText(kTabNoBatches);
    // Set before the signals are connected, so filling in the stored batch does not count as
    // typing.
    batch_->lineEdit()->setText(v.batchNo.value_or(QString()));
    // A typed batch number is stored as it stands and need not be in the list. Choosing an entry
    // goes through chooseBatch, which can fill in the dates as well.
    connect(batch_, &uikit::SearchableDropdown::typedTextChanged, this,
            [this](const QString& text) { edit([&](ProductVariant& variant) { variant.batchNo = text; }); });
    connect(batch_, &uikit::SearchableDropdown::chosen, this, [this](int index) { chooseBatch(index); });
    section->addWidget(batch_);
    serialRow_ = new QWidget(batchSection_);
    auto* serialLine = new QHBoxLayout(serialRow_);
    serialLine->setContentsMargins(0, 0, 0, 0);
    auto* serialCaption = new QLabel(serialRow_);
    uikit::bindText(serialCaption, kTabSerialNumbers);
    serialCaption->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    serials_ = new QLabel(serialRow_);
    serials_->setObjectName(QStringLiteral("variantSerials"));
    assign_ = new QToolButton(serialRow_);
    assign_->setObjectName(QStringLiteral("variantAssignSerials"));
    assign_->setAutoRaise(true);
    assign_->setArrowType(Qt::RightArrow);
    uikit::bindToolTip(assign_, kTabAssignSerials);
    auto* serialTexts = new QVBoxLayout;
    serialTexts->addWidget(serialCaption);
    serialTexts->addWidget(serials_);
    serialLine->addLayout(serialTexts, 1);
    serialLine->addWidget(assign_);
    section->addWidget(serialRow_);
    bodyColumn->addWidget(batchSection_);
    // The overlay is put on the window and not on the card, so the sheet covers the whole screen.
    // The sheet merely asks to be closed; the overlay does the closing.
    connect(assign_, &QToolButton::clicked, this, [this] {
        auto* sheet = new VariantSerialSheet(cubit_, rowId_);
        auto* overlay = new uikit::ModalOverlay(window(), sheet, true);
        connect(sheet, &VariantSerialSheet::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    });

    auto* switches = new QHBoxLayout;
    switches->setSpacing(16);
    // The switch's new value is ignored: a flip in either direction asks the cubit to make this
    // row the default. The next render sets the switch from the state again.
    default_ = new uikit::LabeledSwitchRow(kTabDefaultVariant, v.isDefault, [this](bool) { cubit_.setDefaultVariant(rowId_); },
                                           body_);
    default_->setObjectName(QStringLiteral("variantDefaultSwitch"));
    active_ = new uikit::LabeledSwitchRow(kTabActiveStatus, v.status,
                                          [this](bool on) { edit([on](ProductVariant& variant) { variant.status = on; }); },
                                          body_);
    active_->setObjectName(QStringLiteral("variantActiveSwitch"));
    switches->addWidget(default_);
    switches->addWidget(active_);
    switches->addStretch(1);
    bodyColumn->addLayout(switches);
    column->addWidget(body_);
    // The texts render sets through tr2 are plain strings and do not follow a language change by
    // themselves, so the card is drawn again.
    uikit::onLanguageChanged(this, [this] { render(cubit_.state()); });
}

// The dates sit side by side from 650 pixels of card width; at 649 they are stacked.
void ProductVariantCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    dates_->setDirection(width() >= kDatesSideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Opens the calendar on the stored date, or on today if there is none. The answer comes through a
// callback, which writes the field's text and then the variant.
void ProductVariantCard::pickVariantDate(bool mfg) {
    const ProductEntryVariantRow* r = row();
    if (!r) return;
    const std::optional<qint64> stored = mfg ? r->variant.mfgDate : r->variant.expDate;
    const QDate initial = stored ? QDateTime::fromMSecsSinceEpoch(*stored).date() : QDate::currentDate();
    // The card can be deleted while the calendar is open, since the tab drops cards whose row is
    // gone. The guarded pointer turns a late answer into a no-op.
    QPointer<ProductVariantCard> self(this);
    uikit::pickDate(this, initial, [self, mfg](std::optional<QDate> date) {
        // Closing the calendar without a date leaves the stored date as it was; this path has no
        // way to clear one.
        if (!self || !date) return;
        // Stored as local midnight of the chosen day, the zone in which variantDateText reads it
        // back.
        const qint64 millis = QDateTime(*date, QTime(0, 0)).toMSecsSinceEpoch();
        (mfg ? self->mfg_ : self->exp_)->setText(variantDateText(millis));
        self->edit([&](ProductVariant& variant) { (mfg ? variant.mfgDate : variant.expDate) = millis; });
    });
}

// Takes over a batch from the dropdown. For a variant with an expiry date but no manufacture date,
// the batch supplies its number and the manufacture date, and the expiry date stays. The index
// counts in batches_, which render keeps in step with the dropdown's entries.
void ProductVariantCard::chooseBatch(int index) {
    if (index < 0 || index >= batches_.size()) return;
    // A copy, because the edit below can lead to a render that replaces batches_.
    const OpeningBatch batch = batches_.at(index);
    const ProductEntryVariantRow* r = row();
    if (!r) return;
    // The variant's own dates win; a date taken from the batch also shows in its field.
    if (!r->variant.mfgDate) mfg_->setText(variantDateText(batch.mfgDate));
    if (!r->variant.expDate) exp_->setText(variantDateText(batch.expDate));
    // The edit comes last: r points into the cubit's state, which the edit may replace, so r must
    // not be read after it.
    edit([&](ProductVariant& variant) {
        variant.batchNo = batch.batchNo.value_or(QString());
        if (!variant.mfgDate) variant.mfgDate = batch.mfgDate;
        if (!variant.expDate) variant.expDate = batch.expDate;
    });
}

// Finds the card's row by id in the current state. The result is null once the row is gone, and it
// points into the state, so it must not be kept across a call that changes the cubit.
const ProductEntryVariantRow* ProductVariantCard::row() const {
    for (const ProductEntryVariantRow& r : cubit_.state().variants)
        if (r.id == rowId_) return &r;
    return nullptr;
}

// The path for the card's changes to the variant itself: copy it, apply the change to the copy,
// and send the copy to the cubit.
void ProductVariantCard::edit(const std::function<void(ProductVariant&)>& change) {
    const ProductEntryVariantRow* r = row();
    if (!r) return;
    ProductVariant variant = r->variant;
    change(variant);
    // An unchanged variant is not sent. Text that still reads as the stored number causes no new
    // state, and neither does a control that reports the value render has just given it, which
    // could otherwise go round in a loop.
    if (variant != r->variant) cubit_.updateVariantInEntry(rowId_, variant);
}

// Draws the card from the given state. A row that is missing leaves the card as it was, since
// removing such cards is the tab's work.
void ProductVariantCard::render(const ProductEntryState& state) {
    const ProductEntryVariantRow* r = nullptr;
    for (const ProductEntryVariantRow& candidate : state.variants)
        if (candidate.id == rowId_) r = &candidate;
    if (!r) return;
    const ProductVariant& v = r->variant;
    // The title falls back from the variant's name to the product's, then to a fixed word. An
    // unnamed variant of a product called Shirt is headed Shirt.
    title_->setText(!v.variantName.isEmpty() ? v.variantName
                    : !state.name.isEmpty() ? state.name
                                            : QStringLiteral("Variant"));
    // Empty values are skipped so that no stray separator appears: Red, an empty value and L give
    // "Red / L".
    QStringList texts;
    for (const AttributeValue& value : r->values)
        if (!value.value.isEmpty()) texts << value.value;
    subtitle_->setText(texts.join(QStringLiteral(" / ")));
    subtitle_->setVisible(!texts.isEmpty());
    defaultBadge_->setVisible(v.isDefault);
    removedBadge_->setVisible(r->removed);
    // One button both removes and restores, so its icon and tooltip depend on whether the row is
    // marked as removed.
    remove_->setIcon(uikit::kitIcon(r->removed ? uikit::KitIcon::undo : uikit::KitIcon::deleteOutline,
                                    uikit::colors::onSurface, 20));
    remove_->setToolTip(uikit::tr2(r->removed ? kTabUndoRemove : kTabRemoveVariant));
    expand_->setIcon(uikit::kitIcon(r->expanded ? uikit::KitIcon::arrowUp : uikit::KitIcon::arrowDown,
                                    uikit::colors::onSurface, 20));
    // The effect on the widget is itself the record of whether the card is dimmed, so one is
    // created or dropped only when the removed mark changes. The widget owns its effect, and
    // setting null deletes it.
    auto* dim = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (r->removed && !dim) {
        dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(0.5);
        setGraphicsEffect(dim);
    } else if (!r->removed && dim) {
        setGraphicsEffect(nullptr);
    }
    body_->setVisible(r->expanded);

    const bool withSerials = serialised(state);
    // A copy with the stock status worked out for the present state. It serves the label below and
    // is not written back to the cubit.
    const ProductVariant saved = applyVariantStockStatus(v, state);
    // For a serialised product the quantity field gives way to the serial row, which shows how
    // many serials are assigned.
    fields_.value(QStringLiteral("quantity"))->setVisible(!withSerials);
    unit_->setText(state.unit && !state.unit->name.isEmpty() ? state.unit->name : uikit::tr2(kTabNotAvailable));
    // A status that is still missing becomes an empty text, which stockStatusText shows as out of
    // stock.
    stockStatus_->setText(stockStatusText(saved.stockStatus.value_or(QString())));
    // The dates follow the variant (and the language's digits); nothing else writes them.
    for (auto [field, date] : {std::pair{mfg_, v.mfgDate}, std::pair{exp_, v.expDate}})
        if (field->text() != variantDateText(date)) field->setText(variantDateText(date));
    // The frame appears when either part is needed, and each part then has its own condition. A
    // serialised product without batches shows the serial row and no batch picker.
    batchSection_->setVisible(state.isBatchWise || withSerials);
    batch_->setVisible(state.isBatchWise);
    serialRow_->setVisible(withSerials);
    if (state.isBatchWise) {
        const QList<OpeningBatch> batches = productEntryOpeningBatches(state);
        // The entries are replaced only when the batches differ, so a redraw caused by typing does
        // not disturb the dropdown. batches_ and the entries must change together, because
        // chooseBatch uses an entry's index to find its batch.
        if (batches != batches_) {
            batches_ = batches;
            std::vector<uikit::DropdownEntry> entries;
            for (const OpeningBatch& batch : batches_) entries.push_back({batch.batchNo.value_or(QString()), QString(), true});
            batch_->setEntries(std::move(entries));
        }
    }
    serials_->setText(uikit::formatCountOnScreen(variantSerialCount(state, rowId_)) + uikit::tr2(kTabAssignedSuffix));
    default_->setValue(v.isDefault);
    active_->setValue(v.status);
    // Runs validate where the state has an error to show or the field still shows an earlier one.
    // When barcode loses its error, the second test is what makes the field check again and clear
    // the message; fields with neither are left alone.
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        if (r->errors.contains(it.key()) || it.value()->errorText()) it.value()->validate();
}

// ---------------------------------------------------------------- tab

ProductVariationsTab::ProductVariationsTab(ProductEntryCubit& cubit, VariationHooks hooks, QWidget* parent)
    : QWidget(parent), cubit_(cubit), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("productVariationsTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(10);

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("attributeCard"));
    auto* cardColumn = new QVBoxLayout(card);
    auto* headRow = new QHBoxLayout;
    auto* heads = new QVBoxLayout;
    auto* heading = new QLabel(card);
    heading->setFont(uikit::appFont(16, 600));
    uikit::bindText(heading, kTabHeading);
    auto* hint = new QLabel(card);
    hint->setWordWrap(true);
    uikit::bindText(hint, kTabHint);
    heads->addWidget(heading);
    heads->addWidget(hint);
    headRow->addLayout(heads, 1);
    count_ = new uikit::StatusBadge(QString(), uikit::ConditionTextType::neutral, true, card);
    count_->setObjectName(QStringLiteral("variantCountBadge"));
    headRow->addWidget(count_, 0, Qt::AlignTop);
    cardColumn->addLayout(headRow);

    picker_ = new uikit::SearchableDropdown(kTabAttribute, card);
    picker_->setObjectName(QStringLiteral("attributePicker"));
    picker_->setEmptyText(kTabNoAttribute);
    auto* withAdd = new uikit::DropdownWithAddButton(picker_, [this] { showAttributeEntryDialog(); }, card);
    withAdd->addButton()->setObjectName(QStringLiteral("attributeAdd"));
    cardColumn->addWidget(withAdd);
    // The index counts in offered_, which leaves out the attributes already chosen, so it is no
    // index into the state's own list.
    connect(picker_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        if (index < 0 || index >= offered_.size()) return;
        // The id is copied first, because choosing an attribute can lead to a render that refills
        // offered_.
        const QString id = offered_.at(index).id;
        // Guards the last step: the picker might be gone by the time the cubit returns.
        QPointer<uikit::SearchableDropdown> picker = picker_;
        cubit_.chooseAttribute(id);
        // The chosen attribute now has a box of its own below, so the picker is emptied for the
        // next choice.
        if (picker) picker->field()->setText(QString());
    });
    chosen_ = new QVBoxLayout;
    chosen_->setSpacing(10);
    cardColumn->addLayout(chosen_);
    column->addWidget(card);

    cardsColumn_ = new QVBoxLayout;
    cardsColumn_->setSpacing(10);
    column->addLayout(cardsColumn_);
    column->addStretch(1);

    // Clearing the remembered text forces the attribute boxes to be rebuilt. Their tooltips are
    // translated, but the language is not part of that text, so renderAttributes would otherwise
    // return early.
    uikit::onLanguageChanged(this, [this] {
        attributesShown_.clear();
        render(cubit_.state());
    });
    // The subscription serves later changes, and the direct call after it draws the state as it is
    // now.
    stateWatch_ = cubit_.subscribe([this](const ProductEntryState& state) { render(state); });
    render(cubit_.state());
}

// Cancelled before the members and child widgets are destroyed, so no state can reach a tab that
// is half gone.
ProductVariationsTab::~ProductVariationsTab() { stateWatch_.cancel(); }

// Read from the layout and not from cards_, since the layout holds the cards in the order of the
// rows while cards_ is ordered by its keys.
QList<ProductVariantCard*> ProductVariationsTab::cards() const {
    QList<ProductVariantCard*> inOrder;
    for (int i = 0; i < cardsColumn_->count(); ++i)
        if (auto* c = qobject_cast<ProductVariantCard*>(cardsColumn_->itemAt(i)->widget())) inOrder << c;
    return inOrder;
}

// Without a hook the add button does nothing. The created attribute arrives by callback, perhaps
// after the tab has closed, so the tab is held by a guarded pointer.
void ProductVariationsTab::showAttributeEntryDialog() {
    if (!hooks_.addAttribute) return;
    QPointer<ProductVariationsTab> self = this;
    hooks_.addAttribute(window(), [self](const Attribute& attribute) {
        if (self) self->cubit_.addCreatedAttribute(attribute);
    });
}

void ProductVariationsTab::renderAttributes(const ProductEntryState& s) {
    // Rebuilt only when what it shows changed: typing in a card must not rebuild the chips.
    QString shown = s.selectedAttributeIds.join(QLatin1Char(','));
    // Builds a text of everything the boxes show. With Size (a1) chosen, Colour (a2) not, and
    // Size's value S (v1) selected, it reads "a1;a1=Size;a2=Colour/v1S+v1". Anything new that the
    // boxes display has to be added here, or a change to it will not reach the screen.
    for (const Attribute& a : s.attributes) shown += QLatin1Char(';') + a.id + QLatin1Char('=') + a.name;
    for (const QString& id : s.selectedAttributeIds) {
        for (const AttributeValue& v : s.attributeValues.value(id)) shown += QLatin1Char('/') + v.id + v.value;
        for (const AttributeValue& v : s.selectedAttributeValues.value(id)) shown += QLatin1Char('+') + v.id;
    }
    if (shown == attributesShown_) return;
    attributesShown_ = shown;

    // offered_ and the dropdown entries are filled in the same pass and order, so that an index
    // from the picker finds its attribute.
    offered_.clear();
    std::vector<uikit::DropdownEntry> entries;
    for (const Attribute& a : s.attributes)
        if (!s.selectedAttributeIds.contains(a.id)) {
            offered_.append(a);
            entries.push_back({a.name, QString(), true});
        }
    picker_->setEntries(std::move(entries));

    // Taking an item out hands it over to this code, and deleting it does not delete its widget.
    // The widget goes by deleteLater because the click that led here may come from a button inside
    // it.
    while (QLayoutItem* item = chosen_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    // The boxes follow the order of the chosen ids and not that of the attribute list. An id
    // without a matching attribute still gets a box, with an empty name.
    for (const QString& id : s.selectedAttributeIds) {
        QString name;
        for (const Attribute& a : s.attributes)
            if (a.id == id) name = a.name;
        // Created without a parent; adding it to the layout at the end of the loop body gives it
        // one.
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("attributeValueRow"));
        box->setProperty("attributeId", id);
        auto* boxColumn = new QVBoxLayout(box);
        auto* top = new QHBoxLayout;
        auto* label = new QLabel(name, box);
        label->setFont(uikit::appFont(14, 600));
        auto* remove = new QToolButton(box);
        remove->setObjectName(QStringLiteral("attributeRemove"));
        remove->setAutoRaise(true);
        remove->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::onSurface, 18));
        remove->setToolTip(uikit::tr2(kTabRemoveAttribute));
        top->addWidget(label, 1);
        top->addWidget(remove);
        boxColumn->addLayout(top);
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        const QList<AttributeValue> chosenValues = s.selectedAttributeValues.value(id);
        for (const AttributeValue& value : s.attributeValues.value(id)) {
            auto* chip = new QPushButton(value.value, box);
            chip->setObjectName(QStringLiteral("attributeValueChip"));
            chip->setCheckable(true);
            // Compared by id, so a chip stays checked even if the text of its value has changed.
            chip->setChecked(std::any_of(chosenValues.begin(), chosenValues.end(),
                                         [&](const AttributeValue& c) { return c.id == value.id; }));
            // The id and the value are copied, as the state they come from may have been replaced
            // by the time of the click. The clicked signal comes from the user and not from
            // setChecked, so building the chips toggles nothing.
            connect(chip, &QPushButton::clicked, this, [this, id, value] { cubit_.toggleAttributeValue(id, value); });
            chips->addWidget(chip);
        }
        auto* add = new QToolButton(box);
        add->setObjectName(QStringLiteral("attributeValueAdd"));
        add->setIcon(uikit::kitIcon(uikit::KitIcon::plus, uikit::colors::primary, 18));
        add->setToolTip(uikit::tr2(kTabAddValue));
        chips->addWidget(add);
        chips->addStretch(1);
        boxColumn->addLayout(chips);
        connect(remove, &QToolButton::clicked, this, [this, id] { cubit_.removeAttribute(id); });
        // A newly created value takes the same toggle call as a click on a chip. The tab may have
        // closed before the value arrives, hence the guarded pointer.
        connect(add, &QToolButton::clicked, this, [this, id] {
            if (!hooks_.addAttributeValue) return;
            QPointer<ProductVariationsTab> self = this;
            hooks_.addAttributeValue(window(), id, [self, id](const AttributeValue& value) {
                if (self) self->cubit_.toggleAttributeValue(id, value);
            });
        });
        chosen_->addWidget(box);
    }
}

// Brings the tab in line with a state in a fixed order: attributes and badge, then cards whose row
// is gone, then the remaining rows. Existing cards are reused, which keeps the text, the cursor
// and the focus in a field while its own typing causes the redraw.
void ProductVariationsTab::render(const ProductEntryState& s) {
    renderAttributes(s);
    // The badge counts what activeVariantRows returns, while the loop below makes a card for each
    // row, rows marked as removed included, so the two numbers can differ. At zero the badge is
    // hidden.
    const qsizetype active = activeVariantRows(s.variants).size();
    count_->setText(uikit::formatCountOnScreen(active) + uikit::tr2(kTabVariantsSuffix));
    count_->setVisible(active > 0);

    QSet<QString> ids;
    for (const ProductEntryVariantRow& row : s.variants) ids.insert(row.id);
    // Cards without a row go first, so that the positions in the layout can be compared with the
    // row order afterwards. deleteLater is needed because a button on the card itself may have led
    // here, and erase supplies the next valid iterator.
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (!ids.contains(it.key())) {
            it.value()->deleteLater();
            cardsColumn_->removeWidget(it.value());
            it = cards_.erase(it);
        } else {
            ++it;
        }
    }
    int position = 0;
    for (const ProductEntryVariantRow& row : s.variants) {
        ProductVariantCard* c = cards_.value(row.id);
        if (!c) {
            c = new ProductVariantCard(cubit_, row.id, this);
            cards_.insert(row.id, c);
        }
        // A card moves only when it is out of place. If the rows A, B, C become C, A, B, then C is
        // taken from index 2 to 0, and A and B already stand at 1 and 2. A new card has index -1
        // and is inserted the same way.
        if (cardsColumn_->indexOf(c) != position) {
            cardsColumn_->removeWidget(c);
            cardsColumn_->insertWidget(position, c);
        }
        // A new card needs this as much as an old one: its constructor sets the start values but
        // not the title, badges, icons or visibility.
        c->render(s);
        ++position;
    }
}

// ---------------------------------------------------------------- serial sheet

VariantSerialSheet::VariantSerialSheet(ProductEntryCubit& cubit, QString rowId, QWidget* parent)
    : QFrame(parent), cubit_(cubit), rowId_(std::move(rowId)) {
    setObjectName(QStringLiteral("variantSerialSheet"));
    // The :: of the namespace is written as -- here too, as for the card.
    setStyleSheet(QStringLiteral("products--VariantSerialSheet { background: white; border-radius: 12px; }"));
    setMinimumSize(420, 360);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(this);
    title->setFont(uikit::appFont(16, 600));
    uikit::bindText(title, kTabAssignSerials);
    column->addWidget(title);
    assigned_ = new QLabel(this);
    assigned_->setObjectName(QStringLiteral("variantSerialsAssigned"));
    column->addWidget(assigned_);
    list_ = new QVBoxLayout;
    column->addLayout(list_);
    column->addStretch(1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("variantSerialsClose"));
    close->setIcon(uikit::kitIcon(uikit::KitIcon::arrowDown, uikit::colors::onSurface, 24));
    column->addWidget(close, 0, Qt::AlignCenter);
    connect(close, &QToolButton::clicked, this, &VariantSerialSheet::closeRequested);
    // The sheet sits in an overlay outside the tab, which passes states on to its cards alone, so
    // the sheet listens to the cubit itself.
    stateWatch_ = cubit_.subscribe([this](const ProductEntryState& state) { render(state); });
    render(cubit_.state());
}

// Ends the subscription before the widgets that render fills are destroyed.
VariantSerialSheet::~VariantSerialSheet() { stateWatch_.cancel(); }

// Builds the whole list anew for each state, so a click shows its effect through the cubit and not
// by changing the button here.
void VariantSerialSheet::render(const ProductEntryState& s) {
    const ProductEntryVariantRow* row = nullptr;
    for (const ProductEntryVariantRow& r : s.variants)
        if (r.id == rowId_) row = &r;
    // Cleared before the row is checked, so a sheet whose variant has gone shows an empty list.
    // The buttons go by deleteLater, since the click on one of them may have caused this render.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    if (!row) return;
    const QList<ProductSerial> candidates = candidateSerials(s, row->variant);
    QList<ProductSerial> mine = serialsOfVariant(candidates, rowId_);
    // Serials without a variant, free to be taken. Those held by another variant are left out:
    // with s1 assigned here, s2 unassigned and s3 held elsewhere, the sheet lists s1 checked and
    // s2 unchecked and counts one assigned.
    QList<ProductSerial> free;
    for (const ProductSerial& serial : candidates)
        if (!serial.productVariantId) free << serial;
    assigned_->setText(uikit::tr2(kTabAssigned) + uikit::formatCountOnScreen(mine.size()));
    // The note appears when nothing can be listed, which includes the case where other variants
    // hold all the candidates.
    if (mine.isEmpty() && free.isEmpty()) {
        auto* none = new QLabel(uikit::tr2(kTabNoSerials), this);
        none->setObjectName(QStringLiteral("variantSerialsNone"));
        list_->addWidget(none);
        return;
    }
    // The variant's own serials come first, then the free ones, so a serial changes its place in
    // the list when it is assigned or released.
    for (const QList<ProductSerial>* group : {&mine, &free})
        for (const ProductSerial& serial : *group) {
            auto* button = new QPushButton(serial.serialNo, this);
            button->setObjectName(QStringLiteral("variantSerialRow"));
            button->setCheckable(true);
            const bool isMine = group == &mine;
            button->setChecked(isMine);
            const QString id = serial.id;
            // What a click does is fixed when the button is built: a serial of this variant is
            // released by passing no owner, and a free one is given this row's id. The last
            // argument names this row in both cases, so the cubit also knows where a release came
            // from.
            connect(button, &QPushButton::clicked, this, [this, id, isMine] {
                cubit_.assignSerialToVariant(id, isMine ? std::nullopt : std::optional(rowId_), rowId_);
            });
            list_->addWidget(button);
        }
}

}  // namespace products
