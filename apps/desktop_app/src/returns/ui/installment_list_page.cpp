/*
 * Shows the installments due in a period as a paged table with row actions, and a small dialog
 * that edits one installment's due date and amount. Page and dialog share one cubit: the page
 * first writes the row's values into it as a draft, the dialog changes that draft and submits it,
 * and state changes come back through render(). A table row carries the whole installment, so
 * cells and actions are both derived from it. Each action reads its row again when it is clicked
 * and checks the permission only then.
 */
#include "returns/ui/installment_list_page.h"

#include "core/navigation/permission_guard.h"
#include "returns/state/installment_texts.h"
#include "returns/ui/installment_ui_texts.h"
#include "returns/ui/installment_payment_dialog.h"
#include "uikit/amount_input.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
#include "uikit/list_page.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"
#include "vouchers/lists/ui/voucher_list_header.h"
#include "returns/ui/installment_list_page_texts.h"
#include "vouchers/entry/ui/dialog_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace returns {

using sales::SaleInstallment;
using uikit::ConditionTextType;
using uikit::TableCell;

namespace {

// Zero-based index of the last of the eight columns. The titles, the cell switch and the column
// widths follow the same order and have to change together with it.
constexpr int kActionColumn = 7;

// The row menu is English only.
const QString kReceive = QStringLiteral("Receive Payments");
const QString kEdit = QStringLiteral("Edit");
const QString kUnpaid = QStringLiteral("Unpaid");
const QString kPrint = QStringLiteral("Print");
const QString kUnpaidQuestion = QStringLiteral("Do you want to unpaid this installment payment?");

const std::vector<uikit::OptionKey> kPeriods{uikit::OptionKey::today, uikit::OptionKey::next15Days,
                                             uikit::OptionKey::next7Days, uikit::OptionKey::thisMonth,
                                             uikit::OptionKey::custom};

// A function and not a constant, because the titles are asked for again when the language changes.
QStringList columnTitles() {
    QStringList out;
    for (const uikit::Tx& t : {kSn, kDueDate, kCustomerName, kInvoiceNo, kPhone, kDueAmountColumn, kStatus, kAction})
        out << uikit::tr2(t);
    return out;
}

// The list row's installment, as the model keeps it.
SaleInstallment installmentOf(const QVariantList& values) { return values.value(0).value<SaleInstallment>(); }

}  // namespace

// ---- The amount dialog ----

InstallmentAmountDialog::InstallmentAmountDialog(InstallmentListCubit& cubit, SaleInstallment installment,
                                                 QWidget* parent)
    : ClosingFrame(parent),
      cubit_(cubit),
      installment_(std::move(installment)) {
    vouchers::entry::dressDialogCard(this, QStringLiteral("installmentAmountDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(this);
    title->setFont(uikit::appFont(16, 600));
    uikit::bindText(title, kUpdateTitle);
    top->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("installmentAmountClose"));
    close->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::secondaryText, 20));
    close->setAutoRaise(true);
    // The dialog only asks to be closed; showInstallmentAmountDialog() connects the request to the
    // overlay that does it.
    connect(close, &QToolButton::clicked, this, [this] { emit closeRequested(); });
    top->addWidget(close);
    column->addLayout(top);

    date_ = new QPushButton(this);
    date_->setObjectName(QStringLiteral("installmentAmountDate"));
    date_->setIcon(uikit::kitIcon(uikit::KitIcon::calendar, uikit::colors::primary, 18));
    connect(date_, &QPushButton::clicked, this, [this] {
        // The picker answers later, when the dialog may be gone; the guarded pointer turns null in
        // that case.
        QPointer<InstallmentAmountDialog> self(this);
        const qint64 current = cubit_.state().editDueDate.value_or(0);
        // The picker reaches back 365 days. An older due date is lifted to this first day: one 400
        // days old opens the picker 365 days back.
        const QDate first = QDate::currentDate().addDays(-365);
        // An absent date counts as 0, and below 1 the picker opens on today.
        const QDate initial = current >= 1 ? QDateTime::fromMSecsSinceEpoch(current).date() : QDate::currentDate();
        uikit::pickDate(
            this, std::max(initial, first),
            [self](std::optional<QDate> picked) {
                // A cancelled pick changes nothing. A picked day is stored as its local midnight
                // in milliseconds, so any former time of day is dropped.
                if (self && picked) self->cubit_.editDueDate(QDateTime(*picked, QTime(0, 0)).toMSecsSinceEpoch());
            },
            first, QDate(2100, 1, 1));
    });
    column->addWidget(date_);

    uikit::LabeledTextField::Options options;
    options.keyboard = uikit::KeyboardType::number;
    amount_ = new uikit::LabeledTextField(kAmountDue, options, this);
    amount_->setObjectName(QStringLiteral("installmentAmountField"));
    connect(amount_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        // Text set by render() is not typing; passing it on would start an edit in the middle of a
        // render.
        if (rendering_) return;
        // Text that is no number leaves the amount as it is.
        if (const auto value = uikit::readAmountInput(text.trimmed(), {}); value && !text.trimmed().isEmpty())
            cubit_.editAmount(*value);
    });
    column->addWidget(amount_);

    auto* update = new uikit::PrimaryButton(kUpdate, [this] { submit(); }, this);
    update->setObjectName(QStringLiteral("installmentAmountUpdate"));
    column->addWidget(update);

    // After subscribing, the current draft is drawn once by hand, as the dialog opens on values
    // that were set before it existed.
    watch_ = cubit_.subscribe([this](const InstallmentListState& s) { render(s); });
    render(cubit_.state());
}

// Draws the draft, not installment_, which is kept unchanged as the record that submit() names to
// the cubit.
void InstallmentAmountDialog::render(const InstallmentListState& s) {
    rendering_ = true;
    const qint64 due = s.editDueDate.value_or(0);
    // Without a due date the button shows the prompt to select one.
    date_->setText(due >= 1 ? uikit::formatEpochMillisAsDate(uikit::currentLocale(), due) : uikit::tr2(kSelectDate));
    const auto typed = uikit::readAmountInput(amount_->text().trimmed(), {});
    // The text is rewritten only if it is empty, is no number or differs in value from the draft.
    // With a draft of 12.5 a typed "12.50" stays as it is, so typing is not disturbed.
    if (s.editAmount && (!typed || amount_->text().trimmed().isEmpty() || *typed != *s.editAmount))
        amount_->setText(installment_ui::plainAmount(*s.editAmount));
    rendering_ = false;
}

// The width comes from setPreferredWidth(), the height from the content.
QSize InstallmentAmountDialog::sizeHint() const { return {preferredWidth_, QFrame::sizeHint().height()}; }

void InstallmentAmountDialog::submit() {
    // The copy and the guarded pointer below cover the same case: the edit notifies subscribers,
    // and one of them may cause this dialog to be deleted before the call returns.
    const SaleInstallment chosen = installment_;
    QPointer<InstallmentAmountDialog> self(this);
    cubit_.editInstallmentAmount(chosen);
    if (self) emit closeRequested();
}

// The dialog refers to the cubit and shows its draft, so the caller fills the draft first and
// keeps the cubit alive as long as the dialog.
uikit::ModalOverlay* showInstallmentAmountDialog(QWidget* context, InstallmentListCubit& cubit,
                                                 const SaleInstallment& installment) {
    // The width below has a floor: a window of 1200 gives 480, one of 800 would give 320 and is
    // lifted to 360. Without a window the default of 400 holds.
    auto* dialog = new InstallmentAmountDialog(cubit, installment);
    // 40% of the window.
    if (context && context->window()) dialog->setPreferredWidth(std::max(360, context->window()->width() * 2 / 5));
    auto* overlay = new uikit::ModalOverlay(context, dialog, false);
    overlay->setObjectName(QStringLiteral("installmentAmountOverlay"));
    // The overlay is the connection's context, so the handler cannot run once the overlay is
    // destroyed.
    QObject::connect(dialog, &InstallmentAmountDialog::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

// ---- The list ----

InstallmentListPage::InstallmentListPage(std::unique_ptr<InstallmentListCubit> cubit, core::MenuPermission permission,
                                         InstallmentListActions actions, QWidget* parent)
    : PagedVoucherListPage(QStringLiteral("installmentListPage"), std::move(cubit), permission, std::move(actions),
                           parent) {
    // The two builders are only described here; buildPagedList() takes them to put the page
    // together.
    uikit::ListPageParts parts;
    parts.header = [this](QWidget* page) {
        uikit::PageHeaderBar::Options options = vouchers::voucherListHeaderOptions(
            headerOnState(uikit::tr2(kTotalAmount), kSearch, {}, &InstallmentListCubit::filterInstallments,
                          &InstallmentListState::statusFilter));
        options.lookBack = false;
        options.showDateFilter = true;
        // Besides today and this month the choices reach forward, to dues of the next 7 and 15
        // days.
        options.dateChoices = kPeriods;
        options.dateCallbacks.onPreset = [this](const uikit::DateRange& range) { cubit_->loadInstallments(range); };
        options.dateCallbacks.onCustom = [this](const uikit::DateRange& picked) {
            // The end moves to the close of the picked day; otherwise installments due later on
            // that last day would fall outside the period.
            cubit_->loadInstallments({picked.from, uikit::endOfDay(picked.to)});
        };
        // The header shows the cubit's period from the start instead of a default of its own.
        makeHeader(page, options)->setRange(cubit_->state().dateRange);
        return header_;
    };
    parts.table = [this](QWidget* parent) {
        // Cells are made from the row's installment when a row is drawn.
        return makePagedTable(
            parent, installmentOf,
            [](const SaleInstallment& i, int index, int column) -> TableCell {
                // Read for each cell drawn, so a redraw after a change of language uses the new
                // formats.
                const QLocale locale = uikit::currentLocale();
                switch (column) {
                    // The index starts at 0, so the first row is numbered 1.
                    case 0: return {uikit::formatCountOnScreen(index + 1)};
                    case 1: return {uikit::formatEpochMillisAsDate(locale, i.dueDate)};
                    case 2: return {i.customerName.value_or(QString()), std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                    case 3: return {i.invoiceNo.value_or(QString())};
                    case 4: return {i.customerPhone.value_or(QString())};
                    case 5: return {uikit::formatTakaAmount(i.amount, locale)};
                    case 6:
                        // Word and colour both depend on isCredit, so they cannot contradict each
                        // other.
                        return {uikit::tr2(i.isCredit ? installment_ui::paid : installment_ui::due),
                                i.isCredit ? ConditionTextType::positive : ConditionTextType::negative};
                    // The action column has no text; its menu comes from rowActions().
                    default: return {QString()};
                }
            },
            {columnTitles(), QStringLiteral("installmentListTable"), {2, 6, 8, 8, 6, 6, 4, 8}, kActionColumn,
             [this](int row) { return rowActions(row); }, uikit::colors::error});
    };
    // Has to run before the lines below, which use the header, the table and the row model.
    buildPagedList(parts);
    // The function itself is passed, so that it can be called again for the titles in the new
    // language.
    rows_->followLanguage(this, table_, columnTitles);
    uikit::onLanguageChanged(this, [this] { header_->titleLabel()->setText(uikit::tr2(kTotalAmount)); });
    render();
}

// The conversion captures nothing, neither page nor cubit, because it does not run on the page's
// own thread.
void InstallmentListPage::setFeed() {
    // The pages are made into installments on the database's workers.
    feedFromQuery([](const database::engine::QueryResult& page) {
        std::vector<uikit::WindowedListModel::Row> rows;
        // The whole installment goes into the row's first value, which is where installmentOf()
        // looks for it.
        for (const SaleInstallment& i : parties::InstallmentRepository::installmentsOfPage(page))
            rows.push_back({i.id, {QVariant::fromValue(i)}});
        return rows;
    });
}

// Empty when there is no installment to act on at that row; the row actions then do nothing.
std::optional<SaleInstallment> InstallmentListPage::shownRow(int row) const {
    return shownRowAs(row, installmentOf);
}

// An uncollected row offers Receive and Edit; a collected one Receive, Print if a print function
// was given, and Unpaid. The entries keep the row number and not the installment, so the handlers
// look the row up again.
std::vector<uikit::RowActionItem> InstallmentListPage::rowActions(int row) {
    const auto i = shownRow(row);
    if (!i) return {};
    std::vector<uikit::RowActionItem> items;
    // Offered for collected rows too: the payment dialog then opens without its save button.
    items.push_back({kReceive, uikit::KitIcon::payments, uikit::colors::primary, [this, row] { receiveRow(row); }});
    if (!i->isCredit)
        items.push_back({kEdit, uikit::KitIcon::edit, uikit::colors::primary, [this, row] { editRow(row); }});
    // Only the print function decides whether the entry appears; the print permission is tested in
    // printRow().
    if (i->isCredit && actions_.print)
        items.push_back({kPrint, uikit::KitIcon::print, uikit::colors::primary, [this, row] { printRow(row); }});
    if (i->isCredit)
        items.push_back({kUnpaid, uikit::KitIcon::undo, uikit::colors::error, [this, row] { unpayRow(row); }});
    return items;
}

void InstallmentListPage::printRow(int row) {
    const auto i = shownRow(row);
    if (!i || !permission_.isPrint || !actions_.print) return;
    actions_.print(*i);
}

// Each call asks the factory for a new cubit, which passes to the dialog, so no input is carried
// over from an earlier receipt.
void InstallmentListPage::receiveRow(int row) {
    const auto i = shownRow(row);
    if (!i || !permission_.isWrite || !actions_.paymentCubit) return;
    showInstallmentPaymentDialog(this, actions_.paymentCubit(*i), actions_.smsAllowed);
}

void InstallmentListPage::editRow(int row) {
    const auto i = shownRow(row);
    // Checked again although the menu hides Edit on collected rows: the row may have changed since
    // the menu was built.
    if (!i || i->isCredit) return;
    if (!uikit::listRowEditAllowed(this, permission_.isWrite)) return;
    // Amount and due date must be in the draft before the dialog opens, or it would show those of
    // the row edited last.
    cubit_->editAmount(i->amount);
    cubit_->editDueDate(i->dueDate);
    showInstallmentAmountDialog(this, *cubit_, *i);
}

void InstallmentListPage::unpayRow(int row) {
    const auto i = shownRow(row);
    if (!i || !i->isCredit || !rowDeleteAllowed()) return;
    // The answer to the question comes later, when the row number may stand for another
    // installment; the copy keeps the one that was chosen.
    const SaleInstallment chosen = *i;
    uikit::confirmOnListPage(this, kUnpaidQuestion, [this, chosen] { cubit_->undoInstallmentCollection(chosen); });
}

void InstallmentListPage::render() {
    const InstallmentListState& s = cubit_->state();
    // The period is set from the state on every render, so the header also follows changes that
    // did not start in it.
    header_->setRange(s.dateRange);
    // Another period, search or filter reads the list from its start; another answer of the same
    // list re-reads the shown rows. Rows are read once the list has answered.
    showPagedState(s, s.status == InstallmentListStatus::loading,
                   s.status == InstallmentListStatus::failure ? uikit::colors::error : uikit::colors::primary,
                   s.totalAmount());
    // The list's own count: the model's rows may still be on their way.
    frame_.showRows(s.summary.count > 0, s.isSearching);
}

}  // namespace returns
