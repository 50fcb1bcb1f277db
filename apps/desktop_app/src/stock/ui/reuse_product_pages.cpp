/*
 * Contains the list of reuse records and the form that adds or edits one. The list page draws the
 * cubit's records, checks the cubit's rights before it adds, edits or deletes, and leaves opening
 * the form to a callback. The form sends every edit to its own cubit, which validates and saves;
 * the outcome comes back as a status and message that render() turns into field errors, toasts or
 * the onSaved callback. Both pages compare the new state with the last drawn one, so that a
 * message isn't repeated by an unrelated redraw.
 */
#include "stock/ui/reuse_product_pages.h"

#include "core/navigation/permission_guard.h"
#include "parties/data/party_models.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/screen_blocks.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"
#include "stock/ui/reuse_product_pages_texts.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

namespace stock {
namespace {

using uikit::TableCell;
using uikit::Tx;

// Fixed to two decimals with a point, whatever the locale: 2.5 becomes "2.50". The form's fields
// take this text as it is, while the table passes it through inScreenDigits first.
QString two(double value) { return QString::number(value, 'f', 2); }
QString dateText(qint64 ms) { return uikit::formatEpochMillisAsDate(uikit::currentLocale(), ms); }

// Seven titles in the order in which render() fills the columns; the flexes and actionColumn 6
// below follow the same order.
QStringList columnTitles() {
    return uikit::tr2All({kSn, kReturnDate, kCustomer, kSalesQty, kReturnQty, kCurrentBalance, kAction});
}

QString headerTitle() { return uikit::tr2(kTotal) + QStringLiteral(" ") + uikit::tr2(kCurrentBalance); }

}  // namespace

// ---- History -----------------------------------------------------------------------------

ReuseProductHistoryPage::ReuseProductHistoryPage(std::unique_ptr<ReuseProductHistoryCubit> cubit, OpenEntry openEntry,
                                                 QWidget* parent)
    : StockRecordsPage(std::move(cubit), parent),
      openEntry_(std::move(openEntry)) {
    setObjectName(QStringLiteral("reuseProductHistoryPage"));
    const auto [stack, body, column] = uikit::stackedBody(this, 16);
    stack_ = stack;
    uikit::PageHeaderBar::Options options;
    options.title = headerTitle();
    options.searchHint = kSearch;
    options.onSearchChanged = [this](const QString& text) { cubit_->searchReuseRecords(text); };
    // The add button is offered to everyone, and addRecord() checks the right when it is pressed.
    options.onAdd = [this] { addRecord(); };
    header_ = new uikit::PageHeaderBar(options, body);
    column->addWidget(header_);
    list_ = addStockListViews(
        column, body, columnTitles(),
        {.name = QString(), .flexes = {1, 3, 4, 3, 3, 3, 2}, .actionColumn = 6, .rowActions = [this](int row) {
             return rowActions(row);
         }});
    // The order matters: render() switches by index, with 0 for the body and 1 for the progress
    // view.
    stack_->addWidget(body);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // Takes the title functions themselves, so that the texts can be made again after a language
    // change.
    retitleOnLanguageChange(this, header_, list_, headerTitle, columnTitles);
    render();
}

std::vector<uikit::RowActionItem> ReuseProductHistoryPage::rowActions(int row) {
    // Checks against the shown records, which a search can make fewer than all records.
    if (row < 0 || row >= int(cubit_->state().shownRecords().size())) return {};
    uikit::RowActions a;
    a.onEdit = [this, row] { editRow(row); };
    a.onDelete = [this, row] { deleteRow(row); };
    // The rights are read from the cubit each time the actions are made, not stored in the page.
    const ReuseRights& rights = cubit_->rights();
    return guardedRowActions(this, {true, rights.isWrite, rights.isDelete, false}, a);
}

void ReuseProductHistoryPage::addRecord() {
    if (!cubit_->rights().isWrite) return showPermissionRequired(this);
    if (openEntry_) openEntry_(std::nullopt);
}

// A vanished row is ignored silently, while a missing right is reported to the user; the row is
// therefore looked up first.
void ReuseProductHistoryPage::editRow(int row) {
    const std::optional<ReuseProductRecord> record = shownAt(&ReuseProductHistoryState::shownRecords, row);
    if (!record) return;
    if (!cubit_->rights().isWrite) return showPermissionRequired(this);
    if (openEntry_) openEntry_(*record);
}

void ReuseProductHistoryPage::deleteRow(int row) {
    const std::optional<ReuseProductRecord> shown = shownAt(&ReuseProductHistoryState::shownRecords, row);
    if (!shown) return;
    if (!cubit_->rights().isDelete) return showPermissionRequired(this);
    // The confirmation comes later, when the row may hold another record, so the callback keeps a
    // copy of this one.
    const ReuseProductRecord record = *shown;
    // A record without a party leaves the name in the question empty.
    const QString name = record.party ? parties::shownPartyName(*record.party) : QString();
    uikit::showConfirmationDialog({uikit::tr2(kDelete) + QStringLiteral(" record of ") + name + QStringLiteral("!"),
                                   [this, record] { cubit_->deleteReuseRecord(record); }},
                                  this);
}

void ReuseProductHistoryPage::render() {
    const ReuseProductHistoryState& s = cubit_->state();
    // The progress view covers the page while there are no records yet; a reload with records
    // present keeps the list visible.
    stack_->setCurrentIndex(s.status == ReuseProductHistoryStatus::loading && s.records.isEmpty() ? 1 : 0);
    // Compares with the state drawn last, so it has to stay ahead of the call that draws the new
    // one. A message is new when its text or the status differs: the same failure text after a
    // loading state is shown again.
    const bool newMessage =
        !s.message.isEmpty() && (!shown_ || shown_->message != s.message || shown_->status != s.status);
    if (newMessage && s.status == ReuseProductHistoryStatus::failure)
        uikit::showStatusToast(this, s.message, std::nullopt, uikit::ScaffoldStatus::error);
    // The header figure is the total balance and not a record count, in line with the header's
    // title.
    showChangedRecords(
        s, &ReuseProductHistoryState::shownRecords, &ReuseProductHistoryState::searchActive, s.totalBalance(),
        [](const ReuseProductRecord& r, int row, int column) {
            switch (column) {
                case 0:
                    // Rows count from 0 and the serial number from 1, so the first row shows 1.
                    return TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1:
                    return TableCell{dateText(r.returnDate)};
                case 2:
                    return TableCell{r.party ? parties::shownPartyName(*r.party) : QString(), std::nullopt,
                                     Qt::AlignLeft | Qt::AlignVCenter};
                case 3:
                    return TableCell{uikit::inScreenDigits(two(r.saleQuantity))};
                case 4:
                    return TableCell{uikit::inScreenDigits(two(r.returnQty))};
                case 5:
                    return TableCell{uikit::inScreenDigits(two(r.currentBalance))};
                default:
                    return TableCell{};
            }
        });
}

// ---- Entry -------------------------------------------------------------------------------

ReuseProductRecordEntryPage::ReuseProductRecordEntryPage(std::unique_ptr<ReuseProductRecordEntryCubit> cubit,
                                                         bool update, std::function<void()> onSaved, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      onSaved_(std::move(onSaved)) {
    QVBoxLayout* column = stockPageColumn(this, QStringLiteral("reuseProductRecordEntryPage"));

    auto* first = new QHBoxLayout;
    customer_ = new uikit::SearchableDropdown(kSelectCustomer, this);
    customer_->lineEdit()->setObjectName(QStringLiteral("reuseCustomerField"));
    first->addWidget(customer_, 2);
    date_ = new QPushButton(this);
    date_->setObjectName(QStringLiteral("reuseDateButton"));
    date_->setFlat(true);
    first->addWidget(date_, 1);
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    uikit::LabeledTextField::Options numeric;
    numeric.keyboard = uikit::KeyboardType::number;
    numeric.required = true;
    sale_ = new uikit::LabeledTextField(kSalesQty, numeric, this);
    return_ = new uikit::LabeledTextField(kReturnQty, numeric, this);
    sale_->lineEdit()->setObjectName(QStringLiteral("reuseSaleQtyField"));
    return_->lineEdit()->setObjectName(QStringLiteral("reuseReturnQtyField"));
    for (uikit::LabeledTextField* field : {sale_, return_}) {
        uikit::selectAllOnFocus(field->lineEdit(), true);
        second->addWidget(field, 1);
    }
    column->addLayout(second);

    save_ = new uikit::PrimaryButton(
        update ? kUpdate : kSave, [this] { cubit_->saveReuseRecord(); }, this);
    save_->setObjectName(QStringLiteral("reuseSaveButton"));
    column->addWidget(save_, 0, Qt::AlignLeft);
    column->addStretch(1);

    const ReuseProductRecordEntryState& s = cubit_->state();
    // The fields are filled before their textChanged signals are connected, so these first texts
    // aren't sent back to the cubit as edits.
    sale_->setText(two(s.saleQuantity));
    return_->setText(two(s.returnQty));
    // The database answers each typed text with a page of parties.
    customer_->setSearch([this](const QString& text) {
        // The answer can arrive after the page is gone. The guarded pointer then reads as null and
        // the answer is dropped. The searched text travels along, so that the answer can be
        // matched to its question.
        QPointer<ReuseProductRecordEntryPage> self(this);
        cubit_->searchReuseCustomers(text, [self, text](const QList<parties::Party>& found) {
            if (self) self->showCustomers(text, found);
        });
    });
    connect(customer_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        // The index refers to the customers of the last accepted answer, so it is checked against
        // that list before use.
        if (index >= 0 && index < shownCustomers_.size()) cubit_->selectReuseCustomer(shownCustomers_[index]);
    });
    connect(sale_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        // An error mark goes away as soon as the user types, without waiting for the next save.
        sale_->clearError();
        cubit_->setSaleQuantity(text);
    });
    connect(return_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        return_->clearError();
        cubit_->setReturnQty(text);
    });
    connect(date_, &QPushButton::clicked, this, [this] {
        const QDate initial = QDateTime::fromMSecsSinceEpoch(cubit_->state().returnDate).date();
        uikit::pickDate(this, initial, [this](std::optional<QDate> day) {
            // The picked day is stored as its local midnight in epoch milliseconds. Closing the
            // picker without a day leaves the date as it was.
            if (day) cubit_->setReturnDate(QDateTime(*day, QTime(0, 0)).toMSecsSinceEpoch());
        });
    });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // A redraw after a language change renews the date label; status and message are unchanged
    // then, so no toast appears again.
    uikit::onLanguageChanged(this, [this] { render(); });
    render();
}

// The entries are built in the order of the found parties, because a chosen entry is looked up by
// its index in shownCustomers_.
void ReuseProductRecordEntryPage::showCustomers(const QString& text, const QList<parties::Party>& found) {
    std::vector<uikit::DropdownEntry> entries;
    for (const parties::Party& p : found) entries.push_back({p.partyName, p.mobileNumber.toLower()});
    uikit::takeSearchAnswer(*customer_, text, std::move(entries), shownCustomers_, found);
}

void ReuseProductRecordEntryPage::render() {
    const ReuseProductRecordEntryState& s = cubit_->state();
    // The name is written when the customer has changed, not on each redraw. Otherwise a quantity
    // edit would wipe a search text that the user has half typed.
    if ((!shown_ || shown_->customer.id != s.customer.id) && customer_->lineEdit()->text() != s.customer.partyName) {
        // Signals are blocked so that writing the name isn't taken for typing, which would start a
        // search.
        QSignalBlocker block(customer_->lineEdit());
        customer_->lineEdit()->setText(s.customer.partyName);
    }
    // The edited record's quantities arrive with its customer's first read.
    if (shown_ && cubit_->editing() && shown_->customer.id.isEmpty() && !s.customer.id.isEmpty()) {
        sale_->setText(two(s.saleQuantity));
        return_->setText(two(s.returnQty));
    }
    date_->setText(uikit::tr2(kDate) + QStringLiteral(": ") + dateText(s.returnDate));
    // The button is off while the cubit is loading, so a second press can't start another save.
    save_->setEnabled(s.status != ReuseProductRecordEntryStatus::loading);

    // Has to be worked out before shown_ takes the new state, or nothing would ever count as
    // fresh.
    const bool fresh = !shown_ || shown_->status != s.status || shown_->message != s.message;
    shown_ = s;
    if (!fresh || s.message.isEmpty()) return;
    switch (s.status) {
        case ReuseProductRecordEntryStatus::refused:
            // A refusal over empty fields is marked on the fields themselves, on both if both are
            // missing; any other refusal is shown as a warning.
            if (s.message == kReuseFieldRequired) {
                if (s.saleQuantityMissing) sale_->setErrorText(kReuseFieldRequired);
                if (s.returnQtyMissing) return_->setErrorText(kReuseFieldRequired);
            } else {
                uikit::showWarningToast(this, s.message);
            }
            break;
        case ReuseProductRecordEntryStatus::failure:
            uikit::showStatusToast(this, s.message, std::nullopt, uikit::ScaffoldStatus::error);
            break;
        case ReuseProductRecordEntryStatus::success:
            // The toast belongs to the window and not to this page, so it can stay visible if
            // onSaved_ closes the page. The callback comes last for the same reason.
            uikit::showStatusToast(window(), s.message, std::nullopt, uikit::ScaffoldStatus::success);
            if (onSaved_) onSaved_();
            break;
        default:
            break;
    }
}

}  // namespace stock
