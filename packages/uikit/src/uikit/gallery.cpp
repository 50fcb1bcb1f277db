/*
 * Builds one long scrolling page that shows the kit's widgets in typical states, filled with fixed
 * sample data. The constructor does all the work: it appends a title and then section after
 * section to a single vertical layout on `body_`, mostly as rows made by `rowOf`, and hands
 * `body_` to the scroll area at the end. Actions on the samples go to callbacks that do nothing,
 * so the page stores no user input. Table content comes from small functions that compute cells
 * from a row number. Receipt samples take a path of their own: a description is laid out once and
 * then painted by `PdfPreview`.
 */
#include "uikit/gallery.h"

#include "uikit/texts/kit_texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dropdowns.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/pdf_layout.h"
#include "uikit/pin_pad.h"
#include "uikit/small_views.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/windowed_list.h"
#include "uikit/gallery_texts.h"

namespace uikit {

namespace {
// A receipt piece drawn as the printing area draws it, twice the size.
class PdfPreview : public QWidget {
public:
    // The size is read from the member `layout_`, because the parameter `layout` has already been
    // moved from here. The extra 16 pixels are the 8 pixel margin on both sides: a layout of 200
    // by 50 gives a widget of 416 by 116.
    PdfPreview(PdfLayout layout, QWidget* parent) : QWidget(parent), layout_(std::move(layout)) {
        setFixedSize((layout_.size * 2).toSize() + QSize(16, 16));
    }

protected:
    // The translation must come before the scale, so that the margin stays 8 pixels. The other way
    // round it would be doubled to 16 and the drawing would run past the right and bottom edges.
    // With this order, x = 200 in the layout lands on 8 + 200 * 2 = 408 of 416.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(8, 8);
        painter.scale(2, 2);
        paintPdfLayout(painter, layout_);
    }

private:
    // Kept by value, since painting happens long after the constructor call that passed a
    // temporary layout.
    PdfLayout layout_;
};

// Text at size 8 in one font for all receipt samples; the callers below choose only whether it is
// bold and leave the alignment at its default.
PdfViewPtr pdfPlain(const QString& text, bool bold = false, PdfTextAlign align = PdfTextAlign::left) {
    return pdfView(PdfElement{PdfTextElement{text, PdfTextStyle{QStringLiteral("Helvetica"), 8, bold},
                                             PdfTextDirection::leftToRight, std::nullopt, align}});
}

// Takes the `Tx` itself and binds it to the label, unlike the many `tr2(...)` calls below, which
// pass on a plain string made while the page is being built.
QLabel* sectionTitle(Tx title, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(appFont(18, 600));
    label->setStyleSheet(QStringLiteral("color: %1; padding-top: 12px;").arg(css(colors::primary)));
    bindText(label, title);
    return label;
}

// Adding a widget to the row's layout makes the row its parent, so the `body_` that callers pass
// to their widgets is only a first parent and the row deletes them in the end. The zero margins
// let rows nest, as with the radio options and the badges, without extra indentation.
QWidget* rowOf(std::initializer_list<QWidget*> widgets, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    return row;
}
}  // namespace

KitGalleryPage::KitGalleryPage(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("kitGalleryPage"));
    // Lets the body follow the width of the viewport; otherwise it would keep its own size and
    // leave the rows narrow in a wide window.
    setWidgetResizable(true);
    // Made without a parent on purpose: `setWidget` at the end of the constructor gives it to the
    // scroll area, which then owns it and everything below it.
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("kitGalleryBody"));
    // The id selector limits the background to the body. A bare `background` rule would be
    // inherited by the sample widgets too, so the object name set above has to match it.
    body_->setStyleSheet(QStringLiteral("#kitGalleryBody { background: %1; }").arg(css(colors::surface)));
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(10);
    auto* title = new QLabel(body_);
    title->setFont(appFont(24, 700));
    bindText(title, kGalleryTitle);
    column->addWidget(title);
    // A fixed moment instead of the current time keeps the page the same on each run. The date
    // chip, the date and time fields and the voucher bar share it.
    const QDateTime sample(QDate(2024, 3, 15), QTime(14, 30));

    // Text fields.
    column->addWidget(sectionTitle(kFields, body_));
    auto* name = new LabeledTextField(kProductName, LabeledTextField::Options{.required = true}, body_);
    name->setText(QStringLiteral("Miniket Rice 5kg"));
    auto* mobile = new LabeledTextField(
        kMobile, LabeledTextField::Options{.required = true, .keyboard = KeyboardType::phone}, body_);
    auto* business = new BusinessNameField(QString(), body_);
    // A lone space followed by `validate()` shows the field as it looks after a check of blank
    // input, without anyone having to type first.
    business->setText(QStringLiteral(" "));
    business->validate();
    column->addWidget(rowOf({name, mobile, business}, body_));
    auto* readOnly = new BorderedTextField(TextFieldBorderType::outline, txSame("Invoice"), colors::fieldBorder,
                                           colors::primary, true, body_);
    readOnly->setText(QStringLiteral("INV-0042"));
    auto* underline = new BorderedTextField(TextFieldBorderType::underline, txSame("Email"), colors::fieldBorder,
                                            colors::primary, false, body_);
    auto* note = new MultilineTextField(kNote, 3, 500, body_);
    column->addWidget(rowOf({readOnly, underline, note}, body_));

    // Drop-downs.
    column->addWidget(sectionTitle(kChoices, body_));
    auto* payMode = new LabeledDropdownField(
        kPayMode, {QStringLiteral("Cash"), QStringLiteral("bKash"), QStringLiteral("Bank")}, 0, body_);
    auto* role = new LabeledChoiceField(
        kRole, {enumLabel(OptionKey::owner), enumLabel(OptionKey::admin), enumLabel(OptionKey::staff)}, 1, body_);
    auto* product = new SearchableDropdown(kProduct, body_);
    // The three names contain "Rice" at the start or the end, so a search for that word has
    // several candidates to show.
    product->setEntries({{QStringLiteral("Rice"), QStringLiteral("grain"), true},
                         {QStringLiteral("Brown Rice"), QStringLiteral("grain"), true},
                         {QStringLiteral("Rice Flour"), QStringLiteral("flour"), true}});
    product->setEmptyText(Tx{"No Product Found!", "কোন পণ্য পাওয়া যায়নি!"});
    // `product` is shown through this wrapper, so only the wrapper goes into the row below.
    auto* withAdd = new DropdownWithAddButton(
        product, [] {}, body_);
    column->addWidget(rowOf({payMode, role, withAdd}, body_));
    auto* look = new DropdownLookField(
        kUnit, [] {}, body_);
    auto* inlineRow =
        new LabeledDropdownRow(QStringLiteral("Paper size"), {QStringLiteral("A4"), QStringLiteral("80 mm")}, 0, body_);
    auto* party =
        new SearchDropdownField(kParty, {QStringLiteral("Karim Traders"), QStringLiteral("Rahim Store")}, 0, body_);
    // Maps an entry's index to the text shown for it. Index 0 is Karim Traders and any other index
    // gives Rahim Store, which fits the two entries above; a third entry needs a branch of its own
    // here.
    party->setEntryView([](int i) {
        return i == 0 ? QStringLiteral("Karim Traders (01711000001)") : QStringLiteral("Rahim Store (01811000002)");
    });
    column->addWidget(rowOf({look, inlineRow, party}, body_));

    // Buttons.
    column->addWidget(sectionTitle(kButtons, body_));
    auto* save = new PrimaryButton(
        kSave, [] {}, body_);
    // Differs from `save` only in its callback: `{}` is an empty one, while `[] {}` is a callable
    // that does nothing. A button can tell the two apart, so they are not interchangeable in these
    // samples.
    auto* disabled = new PrimaryButton(kSave, {}, body_);
    auto* tile = new IconTileButton(
        KitIcon::plus, kit_texts::addNew, 40, [] {}, body_);
    tile->setFixedWidth(150);
    auto* iconOnly = new IconTileButton(
        KitIcon::plus, std::nullopt, 40, [] {}, body_);
    iconOnly->setFixedWidth(48);
    auto* badgeButton = new RoundedIconBadge(
        KitIcon::plus, colors::primary, Qt::white, 48, [] {}, body_);
    column->addWidget(rowOf({save, disabled, tile, iconOnly, badgeButton}, body_));
    auto* vat = new LabeledSwitchRow(
        kVat, true, [](bool) {}, body_);
    auto* section = new SectionCard(
        kOpeningStock, true, [] {}, body_);
    // The field is created with the card as its parent, so the card has to exist first.
    section->addChild(
        new LabeledTextField(txSame("Quantity"), LabeledTextField::Options{.keyboard = KeyboardType::number}, section));
    auto* radios = rowOf({new RadioOptionRow(
                              kDue, true, [] {}, body_),
                          new RadioOptionRow(
                              kAdvance, false, [] {}, body_)},
                         body_);
    column->addWidget(rowOf({vat, section, radios}, body_));
    auto* link = linkText(
        kNoAccount, kSignUp, [] {}, body_);
    auto* stepper = new QuantityStepper(
        2, [] {}, [] {}, body_);
    // The flags run parallel to the option keys: customer on, total cash received off, due SMS on.
    // Keep both lists the same length and in the same order.
    auto* menu = new FormSettingMenu(
        {OptionKey::customer, OptionKey::totalCashReceived, OptionKey::sendDueSms}, [](int) {},
        std::vector<bool>{true, false, true}, body_);
    menu->setText(QStringLiteral("Form Setting"));
    column->addWidget(rowOf({link, stepper, menu}, body_));

    // Headers and summaries.
    column->addWidget(sectionTitle(kHeaders, body_));
    PageHeaderBar::Options header;
    header.title = tr2(kTotalProduct);
    header.searchHint = kSearchProducts;
    header.badgeValue = 1250;
    header.onAdd = [] {};
    header.onSearchChanged = [](const QString&) {};
    header.showDateFilter = true;
    header.dateChoices = option_lists::pastDateRanges;
    header.choiceFilter = std::vector<OptionKey>{OptionKey::all, OptionKey::paid, OptionKey::due};
    // The current choice should be one of the keys listed in `choiceFilter` just above.
    header.choiceCurrent = OptionKey::paid;
    auto* bar = new PageHeaderBar(header, body_);
    // The end is the last millisecond of 15 March, so an inclusive comparison takes in the whole
    // of that day; the range covers 15 days.
    bar->setRange(
        DateRange{QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59, 999))});
    column->addWidget(bar);
    // The figures are meant to agree: 152340.5 in total less 1200 due leaves 151140.5 paid. Change
    // them together. The first member has three states, true, false and not set, and each is shown
    // once.
    column->addWidget(new AmountSummaryStrip(
        {{true, tr2(kTotalAmount), 152340.5}, {false, tr2(kTotalDue), 1200}, {std::nullopt, tr2(kPaid), 151140.5}},
        body_));
    PeriodSummaryCard::Options period;
    period.title = tr2(kTotalAmount);
    period.amount = 98765.25;
    period.hasRangeFilter = true;
    // An optional flag, so leaving it unset is not the same as false. Setting it gives the card
    // its check box, and the value true also brings up the card's own date filter.
    period.dateWiseFilterOn = true;
    auto* periodCard = new PeriodSummaryCard(period, body_);
    // The range is set after construction because `Options` has no member for it.
    periodCard->setRange(
        DateRange{QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 15), QTime(23, 59))});
    column->addWidget(periodCard);
    SummaryAmountTile::Options payment;
    payment.title = tr2(kTotalPartyPayment);
    payment.valueText = formatTakaAmount(45000, currentLocale());
    payment.showIcon = true;
    payment.iconAsset = kArrowUpRightAsset;
    payment.iconColour = colors::alertRed;
    payment.showArrow = true;
    // Copied after `payment` is complete, and then overwritten field by field. Only `showIcon` is
    // still carried over, so a new field set on `payment` also reaches this tile unless it is
    // reset here.
    SummaryAmountTile::Options collection = payment;
    collection.title = tr2(kTotalDueCollection);
    collection.valueText = formatTakaAmount(12500, currentLocale());
    collection.iconAsset = kArrowDownLeftAsset;
    collection.iconColour = colors::positive;
    collection.showArrow = false;
    collection.plain = true;
    column->addWidget(rowOf({new SummaryAmountTile(payment, body_), new SummaryAmountTile(collection, body_)}, body_));
    column->addWidget(new SummaryAmountRow(tr2(kTotalAmount), formatTakaAmount(1500, currentLocale()),
                                           QStringLiteral("VAT 5%"), body_));

    // Tables.
    column->addWidget(sectionTitle(kTables, body_));
    auto* table = new FlexTable({tr2(kSl), tr2(kName), tr2(kAmount), tr2(kStatus)}, body_);
    // One weight for each heading, in the same order. The name column gets 4 of the 9 shares.
    table->setFlexes({1, 4, 2, 2});
    table->setAvailableWidth(1000);
    // Resolved once and captured by value, because the cell function outlives this constructor and
    // references to locals would dangle. The table therefore keeps the language and number format
    // that were current when the page was built.
    const QString due = tr2(kDue), paid = tr2(kPaid);
    const QLocale locale = currentLocale();
    // The 5000 rows are not stored; each cell is computed from its zero-based position. Row 3
    // gives "4", "Product 4", an amount of 3 * 12.5 = 37.5 and the due status, since `row % 3` is
    // 0 for every third row beginning with the first. The default branch serves the status column.
    table->setSource(TableRowSource{5000, [due, paid, locale](int row, int column) {
                                        switch (column) {
                                            case 0:
                                                return TableCell{QString::number(row + 1)};
                                            case 1:
                                                return TableCell{QStringLiteral("Product %1").arg(row + 1),
                                                                 std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                                            case 2:
                                                return TableCell{formatTakaAmount(row * 12.5, locale)};
                                            default:
                                                return TableCell{row % 3 ? paid : due,
                                                                 row % 3 ? ConditionTextType::positive
                                                                         : ConditionTextType::negative};
                                        }
                                    }});
    table->enableKeyboardNavigation();
    table->setFixedHeight(280);
    RowActionMenu::Actions actions;
    actions.onView = [] {};
    actions.onEdit = [] {};
    actions.onPrint = [] {};
    actions.onDelete = [] {};
    actions.onReminderEntry = [] {};
    column->addWidget(table);
    // A list too large to hold: 100,000 rows counted, pages read as they are drawn (the list
    // gallery tool shows the same over the benchmark database).
    auto* largeList = new WindowedListModel(
        {tr2(kSl), tr2(kProduct), tr2(kAmount)},
        [locale](const WindowedListModel::Row& row, int index, int column) {
            // The serial number comes from the position in the list, not from the row's data.
            // `value()` returns an empty variant for a missing index, so a row with too few values
            // shows a blank name and an amount of 0 instead of reading out of bounds.
            if (column == 0) return TableCell{QString::number(index + 1)};
            if (column == 1)
                return TableCell{row.values.value(0).toString(), std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
            return TableCell{formatTakaAmount(row.values.value(1).toDouble(), locale)};
        },
        body_);
    // Made here, not read: the feed answers at once.
    largeList->setFeed(
        {[](auto done, auto) {
             done(100000);
             return WindowedListModel::Pending();
         },
         [](int offset, int limit, auto done, auto) {
             // Builds the rows from `offset` up to, but not including, `offset + limit`. Offset
             // 200 with limit 50 gives keys "200" to "249", "Product 201" to "Product 250" and
             // amounts 210 to 259; the amounts start again at 10 every 500 rows. The loop does not
             // compare with the count of 100,000, so it relies on being asked for pages inside it.
             std::vector<WindowedListModel::Row> rows;
             for (int i = offset; i < offset + limit; ++i)
                 rows.push_back({QString::number(i), {QStringLiteral("Product %1").arg(i + 1), 10.0 + i % 500}});
             done(std::move(rows));
             return WindowedListModel::Pending();
         }});
    // The headings repeat those given to the model, and the model's cell function switches on the
    // same column numbers, so a column has to be added or moved in all of these places and in the
    // flexes.
    auto* largeTable = new FlexTable({tr2(kSl), tr2(kProduct), tr2(kAmount)}, body_);
    largeTable->setObjectName(QStringLiteral("galleryLargeList"));
    largeTable->setFlexes({1, 5, 2});
    largeTable->setAvailableWidth(1000);
    largeTable->setModel(largeList);
    largeTable->enableKeyboardNavigation();
    largeTable->setFixedHeight(280);
    column->addWidget(largeTable);
    column->addWidget(
        rowOf({new RowActionMenu(
                   RowPermissions{true, true, false, true}, false, actions, [] {}, body_),
               new PaymentStatusLine(QStringLiteral("Karim"), QStringLiteral("01711000000"), true, false, body_)},
              body_));

    column->addWidget(new ReportScaffold(
        tr2(kTotalAmount), [] {}, [](const QString&) {}, body_));
    auto* tree = new CategoryTreeView(RowPermissions{true, true, true, true}, {}, body_);
    // Rice carries "1", the id of Food, as its last value, which places it under Food.
    tree->setCategories({{QStringLiteral("1"), QStringLiteral("Food"), true, QString()},
                         {QStringLiteral("2"), QStringLiteral("Rice"), false, QStringLiteral("1")},
                         {QStringLiteral("3"), QStringLiteral("Drinks"), false, QString()}});
    // Comes after `setCategories`, since there is nothing to expand before that; it makes the
    // nested entry visible at once.
    tree->expandAll();
    tree->setFixedHeight(140);
    auto* discount = new LineEditorFields(body_);
    // The numbers agree with each other: 25 is 10 percent of 250.
    discount->setState(10, 25, 250);
    column->addWidget(
        rowOf({new PartyBalanceLine(QStringLiteral("Karim Traders"), QStringLiteral("01711000000"), 0, 120.5, 2, body_),
               summaryAmountTile(tr2(kTotalDue), formatTakaAmount(1200, currentLocale()), colors::alertRed, {}, body_),
               tree, discount},
              body_));

    // Cards and small views.
    column->addWidget(sectionTitle(kCards, body_));
    auto* badges = rowOf({new StatusBadge(tr2(kPaid), ConditionTextType::positive, true, body_),
                          new StatusBadge(tr2(kDue), ConditionTextType::negative, true, body_),
                          new StatusBadge(QStringLiteral("Neutral"), ConditionTextType::neutral, true, body_),
                          new StatusBadge(QStringLiteral("Caution"), ConditionTextType::caution, false, body_)},
                         body_);
    auto* rangeLabel = new DateRangeLabel(14, body_);
    rangeLabel->setRange(
        DateRange{QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 15), QTime(23, 59))});
    column->addWidget(rowOf(
        {badges, rangeLabel, new LabelValueText(tr2(kName), QStringLiteral("Rahim Store"), Qt::black, 700, body_)},
        body_));
    column->addWidget(new DashedLine(body_));
    // The chip's callback ignores the picked date, and the chip does not change its text by
    // itself, so it goes on showing 15 March 2024 after a pick.
    auto* back = new BackTitleBar(
        new QLabel(tr2(kNote), body_),
        new EntryDateChip(
            sample, DateType::simpleDate, [](std::optional<QDateTime>) {}, body_),
        [] {}, body_);
    column->addWidget(back);
    column->addWidget(
        rowOf({new EmptyRecordsView(false, std::nullopt, body_), new EmptyRecordsView(true, std::nullopt, body_),
               labelValueRow(tr2(kName), QStringLiteral("Rahim Store"), body_)},
              body_));
    ProgressStatusView::Options bar40;
    // A fraction, not a percentage: 0.4 is a bar filled to 40 percent. The view is made here but
    // added below the next row, at full width.
    bar40.value = 0.4;
    bar40.type = ProgressIndicatorType::linear;
    auto* progress = new ProgressStatusView(bar40, body_);
    column->addWidget(
        rowOf({new ProductCard({QStringLiteral("Miniket Rice"), QStringLiteral("8941100500012"), 80, 12,
                                QStringLiteral("kg"), 20, QStringLiteral("ACI")},
                               true, {}, body_),
               new NavigationMenuTile(
                   QStringLiteral("products"), QStringLiteral("Products"), true, true, [] {}, QString(), body_),
               new SearchBox(kSearchProducts, 6, {}, body_), new PageDots(3, 1, body_),
               new ShopAvatarFrame(QPixmap(), 38, body_), new ProductPlaceholderIcon(40, {}, body_),
               new OverInvoiceToggle([] {}, body_),
               calculatorKey(
                   QStringLiteral("="), colors::primary, Qt::white, [] {}, body_)},
              body_));
    column->addWidget(progress);

    // Entry form pieces.
    column->addWidget(sectionTitle(kEntry, body_));
    // Nothing is connected to `changed`, and these fields show only the value they are given, so a
    // pick leaves the shown date and time as they are.
    column->addWidget(rowOf({new DateInputField(sample, body_), new TimeInputField(sample, body_)}, body_));
    auto* attachment = new AttachmentPreview(AttachmentPreview::Callbacks{}, body_);
    attachment->setPath(QString());
    auto* noteButton = new EntryNoteButton([](const QString&) {}, body_);
    noteButton->setNote(QString());
    // The empty callback for number changes is written out only because the parent comes after it
    // in the argument list.
    auto* voucher = new VoucherNumberDateBar(
        QStringLiteral("S42-20240315-1a2b"), sample, BillOrInvoiceType::invoice, false, [](std::optional<QDateTime>) {},
        {}, body_);
    // Held as a member because it contains the form controller to which the serial field is added;
    // a local would be gone when the constructor returns, while the field stays on the page. The
    // state is moved to its final place before `start()` runs.
    serialForm_ = std::make_unique<SerialEntryFormState>(initSerialEntryFormState());
    // Creates the field and adds it to the form, so it must run before any text can be set. The
    // pointer is not an owning one: the field belongs to its parent widget.
    LabeledTextField* serial = serialForm_->start(body_);
    serial->setText(QStringLiteral("SN-0001"));
    column->addWidget(rowOf({voucher, attachment, noteButton, serial}, body_));

    // PDF layout pieces.
    column->addWidget(sectionTitle(kPdf, body_));
    // Five headings for the sale form and four for the closing form below. The amounts of the two
    // lines, 900.00 and 185.00, add up to the 1,085.00 shown in `closing`.
    PdfHeaderedColumn receipt{PdfHeaderForm::saleInvoice,
                              {pdfPlain(QStringLiteral("SL"), true), pdfPlain(QStringLiteral("Item"), true),
                               pdfPlain(QStringLiteral("Qty"), true), pdfPlain(QStringLiteral("Rate"), true),
                               pdfPlain(QStringLiteral("Amount"), true)},
                              {pdfView(PdfLabelValueLine{pdfPlain(QStringLiteral("1  Miniket Rice 5kg")),
                                                         pdfPlain(QStringLiteral("2 x 450.00 = 900.00"))}),
                               pdfView(PdfLabelValueLine{pdfPlain(QStringLiteral("2  Soybean Oil 1L")),
                                                         pdfPlain(QStringLiteral("1 x 185.00 = 185.00"))})}};
    PdfHeaderedColumn closing{
        PdfHeaderForm::dayClosing,
        {pdfPlain(QStringLiteral("Counter 1"), true), pdfPlain(QStringLiteral("Opening")),
         pdfPlain(QStringLiteral("Closing")), pdfPlain(QStringLiteral("Cash"))},
        {pdfView(PdfLabelValueLine{pdfPlain(QStringLiteral("Total Sale")), pdfPlain(QStringLiteral("1,085.00"), true)}),
         pdfView(PdfLabelValueLine{pdfPlain(QStringLiteral("Cash In Hand")), pdfPlain(QStringLiteral("1,085.00"), true),
                                   PdfLineAlignment::end})}};
    // The view made by `pdfView` is a temporary that lasts until the end of this statement; the
    // preview keeps only the layout computed from it for a width of 200.
    column->addWidget(rowOf({new PdfPreview(layoutPdfView(*pdfView(receipt), 200), body_),
                             new PdfPreview(layoutPdfView(*pdfView(closing), 200), body_)},
                            body_));

    // PIN pad and countdowns.
    column->addWidget(sectionTitle(kPin, body_));
    auto* entry = new PinPad(PinFormType::entry, {}, true, std::nullopt, body_);
    entry->pinField()->setText(QStringLiteral("12"));
    entry->setPinVisible(false);
    entry->setFixedSize(360, 300);
    auto* set = new PinPad(PinFormType::set, {}, false, std::nullopt, body_);
    set->setFixedSize(360, 300);
    auto* countdowns = new QWidget(body_);
    auto* countdownColumn = new QVBoxLayout(countdowns);
    auto* otp = new OtpCountdown(countdowns);
    // 75 seconds is 1 minute 15 seconds, a value below an hour; the 3725 seconds given to `resend`
    // are 1 hour 2 minutes 5 seconds, so a remainder with hours is shown as well.
    otp->setRemaining(std::chrono::seconds(75));
    auto* resend = new ResendCountdownText(countdowns);
    resend->setRemaining(std::chrono::seconds(3725));
    auto* code = new PinCodeField(5, true, countdowns);
    code->setText(QStringLiteral("482"));
    // The order of these calls sets the order on screen, so the code field stands above the
    // countdowns although it was made last.
    countdownColumn->addWidget(code);
    countdownColumn->addWidget(otp);
    countdownColumn->addWidget(resend);
    column->addWidget(rowOf({entry, set, countdowns}, body_));
    // Takes up the spare height when the window is taller than the content, so the sections stay
    // together at the top instead of being spread apart.
    column->addStretch(1);
    // Done last, when the body already has its layout and children; from here on the scroll area
    // owns the body.
    setWidget(body_);
}

// Defined here, where `SerialEntryFormState` is a complete type, as deleting through `serialForm_`
// requires. That member is destroyed before the base class deletes the child widgets, so the form
// state goes before the field it points to.
KitGalleryPage::~KitGalleryPage() = default;

}  // namespace uikit
