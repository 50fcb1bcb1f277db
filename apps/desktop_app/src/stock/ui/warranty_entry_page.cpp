/*
 * Runs the form that records a warranty entry, narrowing from a sale to one of its lines and then
 * to a serial. Each choice goes to the cubit, whose state change makes the page render the form
 * again. Rendering compares the new state with the one last shown, so lists and texts are
 * rewritten only where something changed. A whole serial typed into the sale field takes a
 * shortcut through all three choices. Saving goes through the form's validation first, and the
 * outcome comes back as a state that raises a toast and, on success, calls onSaved_.
 */
#include "stock/ui/warranty_entry_page.h"

#include "stock/data/warranty_texts.h"
#include "stock/state/warranty_dialog_rules.h"
#include "stock/ui/stock_list_views.h"
#include "uikit/buttons.h"
#include "uikit/dates.h"
#include "uikit/filters.h"
#include "stock/ui/warranty_screen_texts.h"
#include "uikit/l10n.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace stock {
namespace {

using namespace warranty_screen;

QString productNameOf(const WarrantySaleLine& line) { return line.product ? line.product->name : QString(); }
// Collects the serials of all lines in lower case, separated by spaces, so "AB1" and "CD2" give
// "ab1 cd2". Lines without serials add nothing, and a sale without lines gives an empty text.
QString serialsText(const WarrantySale& sale) {
    QStringList serials;
    if (sale.lines)
        for (const WarrantySaleLine& line : *sale.lines)
            if (line.productSerials)
                for (const books::SaleProductSerial& s : *line.productSerials) serials << s.serialNo.toLower();
    return serials.join(QLatin1Char(' '));
}
// The text ends up in a rich text label, so it is escaped first; otherwise a serial such as "A<1"
// would be read as markup.
QString colored(const QString& text, const QColor& colour) {
    return QStringLiteral("<span style=\"color: %1;\">%2</span>").arg(uikit::css(colour), text.toHtmlEscaped());
}
// Writes a text without the line edit announcing it, so filling a field from code is not taken for
// typing. Equal text is left alone, because setting it again would move the cursor to the end.
void setText(QLineEdit* line, const QString& text) {
    if (line->text() == text) return;
    QSignalBlocker block(line);
    line->setText(text);
}

}  // namespace

// ---- Summary ----

WarrantySummaryCard::WarrantySummaryCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("warrantySummaryCard"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        labels_[i] = new QLabel(this);
        QFont f = labels_[i]->font();
        f.setBold(true);
        labels_[i]->setFont(f);
        values_[i] = new QLabel(this);
        values_[i]->setObjectName(QStringLiteral("warrantySummaryValue%1").arg(i));
        values_[i]->setTextFormat(Qt::RichText);
        // Places two label and value pairs in each row. Item 3, for example, lands in row 1 with
        // its label in column 2 and its value in column 3.
        grid->addWidget(labels_[i], i / 2, (i % 2) * 2);
        grid->addWidget(values_[i], i / 2, (i % 2) * 2 + 1);
    }
}

// The order of labels has to match the indexes of values_ below. The labels are set on every call,
// so they follow a change of language.
void WarrantySummaryCard::showSummary(const WarrantySaleLine& line, const ProductWarranty& warranty, qint64 nowMs) {
    const Tx labels[4] = {kSerialNo, kWarranty, kRemaining, kClaimBefore};
    for (int i = 0; i < 4; ++i) labels_[i]->setText(txt(labels[i]));
    const qint64 remaining = remainingWarrantyDays(warranty, nowMs);
    // One tone serves both the warranty length and the days left, so with 0 days remaining both
    // turn to the danger colour.
    const QColor tone = remaining != 0 ? uikit::colors::positive : uikit::colors::danger;
    const QLocale locale = uikit::currentLocale();
    const QString serial = warranty.productSerialNo.isEmpty() ? QStringLiteral("N/A") : warranty.productSerialNo;
    values_[0]->setText(colored(serial, uikit::colors::onSurface));
    // A line without a product shows 0 days. The locale formats the number, so digits and
    // separators follow the chosen language.
    values_[1]->setText(
        colored(locale.toString(line.product ? line.product->warrantyDays : 0) + QStringLiteral(" ") + txt(kDays), tone));
    values_[2]->setText(colored(locale.toString(remaining) + QStringLiteral(" ") + txt(kDays), tone));
    values_[3]->setText(colored(txt(kNo), uikit::colors::positive));
}

// ---- Instant replacement ----

InstantReplacementSection::InstantReplacementSection(std::function<void(bool)> onSwitch, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("instantReplacementSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    switch_ = new uikit::LabeledSwitchRow(kInstant, false, std::move(onSwitch), this);
    switch_->toggle()->setObjectName(QStringLiteral("instantReplacementSwitch"));
    column->addWidget(switch_);
    serial_ = new uikit::LabeledTextField(kDeliveredProductSerial, uikit::LabeledTextField::Options{.required = true}, this);
    serial_->lineEdit()->setObjectName(QStringLiteral("instantReplacementSerial"));
    serial_->setValidator([](const QString& text) -> uikit::ValidationResult {
        const QString problem = instantSerialProblem(text);
        return problem.isEmpty() ? std::nullopt : std::optional<QString>(problem);
    });
    // Starts hidden to match the switch, which starts off; setOn() keeps the two in step
    // afterwards.
    serial_->setVisible(false);
    column->addWidget(serial_);
}

void InstantReplacementSection::setOn(bool on) {
    switch_->setValue(on);
    // The field keeps its text while hidden.
    serial_->setVisible(on);
}

// ---- Form ----

WarrantyEntryForm::WarrantyEntryForm(WarrantyEntryCubit& cubit, std::function<qint64()> now, QWidget* parent)
    : QWidget(parent),
      cubit_(cubit),
      now_(std::move(now)) {
    // The form keeps only a reference to the cubit, so the cubit must stay alive for as long as
    // the form uses it.
    setObjectName(QStringLiteral("warrantyEntryForm"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    date_ = new QPushButton(this);
    date_->setObjectName(QStringLiteral("warrantyEntryDate"));
    date_->setFlat(true);
    column->addWidget(date_, 0, Qt::AlignLeft);

    sale_ = new uikit::SearchableDropdown(kSaleHint, this);
    sale_->lineEdit()->setObjectName(QStringLiteral("warrantySaleField"));
    // Judges the sale held in the state and ignores the typed text, so an invoice number that was
    // typed but never chosen does not pass.
    sale_->setValidator([this](const QString&) -> uikit::ValidationResult {
        const auto& sale = cubit_.state().selectedSale;
        if (!sale || sale->invoiceNo.trimmed().isEmpty()) return txt(warranty_texts::saleRequired);
        return std::nullopt;
    });
    column->addWidget(sale_);

    auto* pickers = new QHBoxLayout;
    product_ = new uikit::SearchableDropdown(kSelectProduct, this);
    product_->lineEdit()->setObjectName(QStringLiteral("warrantyProductField"));
    product_->setEmptyText(kNoProduct);
    serial_ = new uikit::SearchableDropdown(kSelectSerial, this);
    serial_->lineEdit()->setObjectName(QStringLiteral("warrantySerialField"));
    serial_->setEmptyText(kNoProduct);
    for (uikit::SearchableDropdown* field : {product_, serial_}) {
        field->setValidator([](const QString& text) -> uikit::ValidationResult {
            if (text.trimmed().isEmpty()) return txt(warranty_texts::productRequired);
            return std::nullopt;
        });
        pickers->addWidget(field, 1);
    }
    column->addLayout(pickers);

    summary_ = new WarrantySummaryCard(this);
    column->addWidget(summary_);
    instant_ = new InstantReplacementSection([this](bool on) { cubit_.setInstantReplacement(on); }, this);
    column->addWidget(instant_);
    // The button gets no action here; the page sets one, because saving also needs the page's own
    // checks.
    save_ = new uikit::PrimaryButton(kSave, {}, this);
    save_->setObjectName(QStringLiteral("warrantyEntrySave"));
    column->addWidget(save_, 0, Qt::AlignLeft);
    column->addStretch(1);

    connect(date_, &QPushButton::clicked, this, [this] {
        // The calendar opens on the date already in the state, and closing it without a day
        // changes nothing. A picked day is stored as the start of that day.
        uikit::pickDate(this, cubit_.state().warrantyDate.date(), [this](std::optional<QDate> day) {
            if (day) cubit_.setWarrantyDate(QDateTime(*day, QTime(0, 0)));
        });
    });
    connect(sale_, &uikit::SearchableDropdown::typedTextChanged, this, [this](const QString& t) { onSaleTyped(t); });
    connect(sale_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        // The index counts into listed_, the copy taken when the entries were last built, so it
        // matches the list the user saw.
        if (index < 0 || index >= int(listed_.size())) return;
        // This is a copy because selecting can trigger render(), which may replace listed_ while
        // the sale is still in use.
        const WarrantySale sale = listed_[size_t(index)];
        cubit_.selectSale(sale);
        // The product and serial texts belonged to the previous sale, so they are emptied.
        setText(product_->lineEdit(), {});
        setText(serial_->lineEdit(), {});
    });
    connect(product_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        const auto& lines = cubit_.state().lines;
        if (index < 0 || index >= int(lines.size())) return;
        // Copied for the same reason: lines refers into the cubit's state, which the selection is
        // about to change.
        const WarrantySaleLine line = lines[size_t(index)];
        cubit_.selectSaleLine(line);
        setText(product_->lineEdit(), productNameOf(line));
        // Another line has other serials: the chosen one is dropped with it.
        setText(serial_->lineEdit(), {});
    });
    connect(serial_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        const auto& warranties = cubit_.state().selectedLine.warranties;
        if (!warranties || index < 0 || index >= int(warranties->size())) return;
        const ProductWarranty warranty = (*warranties)[size_t(index)];
        cubit_.selectWarranty(warranty);
        setText(serial_->lineEdit(), warranty.productSerialNo);
    });
}

// Acts only on an exact match; for any other text it returns and leaves the choices alone.
void WarrantyEntryForm::onSaleTyped(const QString& text) {
    const SaleSearchResult found = searchSalesForWarranty(cubit_.state().sales, text);
    if (!found.exact) return;
    // A whole serial picks its sale, line and warranty at once.
    cubit_.selectSaleBySerial(*found.exact, text);
    sale_->hideList();
    sale_->lineEdit()->clearFocus();
    // The state is read after the selection. selectedSale is dereferenced without a test, so
    // selectSaleBySerial() must have set it by the time it returns.
    const WarrantyEntryState& s = cubit_.state();
    setText(sale_->lineEdit(), s.selectedSale->invoiceNo);
    setText(product_->lineEdit(), productNameOf(s.selectedLine));
    if (s.warrantyChosen()) setText(serial_->lineEdit(), s.selectedWarranty.productSerialNo);
}

// Each validate() call stands to the left of "&& ok", so it runs even after an earlier field has
// failed and every visible field shows its own error. isVisible() is also false while a parent is
// hidden, so a form that is not on screen does not pass.
bool WarrantyEntryForm::validate() {
    bool ok = sale_->validate();
    if (product_->isVisible()) ok = product_->validate() && ok;
    else if (cubit_.state().selectedSale) ok = false;
    // A hidden serial field means no line has been chosen yet, which alone is enough to refuse the
    // save.
    if (serial_->isVisible()) ok = serial_->validate() && ok;
    else ok = false;
    // The replacement serial counts only while its field is showing, so text left behind after
    // switching off cannot block a save.
    if (instant_->serialField()->isVisible()) ok = instant_->serialField()->validate() && ok;
    return ok;
}

// Brings the widgets in line with s. before is the state shown last; when it is empty, every list
// is built again and every chosen text is written.
void WarrantyEntryForm::render(const WarrantyEntryState& s, const std::optional<WarrantyEntryState>& before) {
    date_->setText(txt(kDate) + QStringLiteral(": ") +
                   uikit::formatDateByType(uikit::currentLocale(), s.warrantyDate, uikit::DateType::simpleDate));
    if (!before || before->sales != s.sales) {
        // listed_ and the entries change together, which keeps the index used by the chosen
        // handler valid.
        listed_ = s.sales;
        std::vector<uikit::DropdownEntry> entries;
        for (const WarrantySale& sale : listed_) entries.push_back({sale.invoiceNo, serialsText(sale)});
        sale_->setEntries(std::move(entries));
    }
    if (!before || before->lines != s.lines) {
        std::vector<uikit::DropdownEntry> entries;
        // Entries keep the order of s.lines, because the product handler uses the chosen index
        // directly on that list.
        for (const WarrantySaleLine& line : s.lines) entries.push_back({productNameOf(line), {}});
        product_->setEntries(std::move(entries));
    }
    // A line without warranties still sets an empty list, so the serials of the previous line do
    // not stay on offer.
    if (!before || before->selectedLine != s.selectedLine) {
        std::vector<uikit::DropdownEntry> entries;
        if (s.selectedLine.warranties)
            for (const ProductWarranty& w : *s.selectedLine.warranties) entries.push_back({w.productSerialNo, {}});
        serial_->setEntries(std::move(entries));
    }
    // The three texts below are written only when their own choice changed. A new date, for
    // example, leaves a half-typed sale search untouched.
    if (s.selectedSale && (!before || before->selectedSale != s.selectedSale))
        setText(sale_->lineEdit(), s.selectedSale->invoiceNo);
    if (s.lineChosen() && (!before || before->selectedLine != s.selectedLine))
        setText(product_->lineEdit(), productNameOf(s.selectedLine));
    if (s.warrantyChosen() && (!before || before->selectedWarranty != s.selectedWarranty))
        setText(serial_->lineEdit(), s.selectedWarranty.productSerialNo);
    // Each field appears once the step before it is done. validate() relies on this visibility, so
    // changing these conditions also changes what can be saved.
    product_->setVisible(s.selectedSale.has_value());
    serial_->setVisible(s.lineChosen());
    summary_->setVisible(s.warrantyChosen());
    instant_->setVisible(s.warrantyChosen());
    // The clock is read on each render, so the remaining days are worked out anew every time.
    if (s.warrantyChosen()) summary_->showSummary(s.selectedLine, s.selectedWarranty, now_());
    instant_->setOn(s.instantReplacement);
    save_->setEnabled(s.status != WarrantyEntryStatus::loading);
}

// ---- Page ----

WarrantyEntryPage::WarrantyEntryPage(std::unique_ptr<WarrantyEntryCubit> cubit, std::function<void()> onSaved,
                                     WarrantyClock now, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      onSaved_(std::move(onSaved)) {
    QVBoxLayout* column = stockPageColumn(this, QStringLiteral("warrantyEntryPage"));
    form_ = new WarrantyEntryForm(*cubit_, clockOrSystem(std::move(now)), this);
    column->addWidget(form_);
    // The form is passed the cubit by reference and has no save action of its own, so the page
    // connects the button to its save().
    form_->saveButton()->setOnPressed([this] { save(); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] {
        shown_.reset();
        render();
    });
    // Fills the form from the starting state, without waiting for the first state change.
    render();
}

// The loading test stops a second save while one is running, whatever triggered the call. The
// serial text is passed on even when the replacement switch is off; the switch itself is already
// in the cubit's state.
void WarrantyEntryPage::save() {
    if (cubit_->state().status == WarrantyEntryStatus::loading) return;
    if (!form_->validate()) return;
    cubit_->saveWarrantyEntry(form_->instant()->serialField()->text());
}

void WarrantyEntryPage::render() {
    const WarrantyEntryState& s = cubit_->state();
    form_->render(s, shown_);
    // A message counts as new when its text or the status differs from what was shown. The same
    // error twice in a row therefore raises a second toast if a loading state was rendered in
    // between.
    const bool fresh = !s.message.isEmpty() && (!shown_ || shown_->message != s.message || shown_->status != s.status);
    // True only on the step into success, so further changes within that status do not call
    // onSaved_ again.
    const bool saved = s.status == WarrantyEntryStatus::success && (!shown_ || shown_->status != s.status);
    // Stored before the toast and the callback, so a render started from inside either one
    // compares against this state and does not report it twice.
    shown_ = s;
    if (fresh)
        uikit::showStatusToast(window(), s.message, std::nullopt,
                               s.status == WarrantyEntryStatus::failure ? uikit::ScaffoldStatus::error
                                                                        : uikit::ScaffoldStatus::success);
    if (saved && onSaved_) onSaved_();
}

}  // namespace stock
