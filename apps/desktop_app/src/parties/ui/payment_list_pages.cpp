/*
 * Builds four Qt pages over payments and party balances: an editable list of one payment type, a
 * windowed list of receivable or payable balances, a read-only list behind a payment total, and
 * the details of one payment. A user action calls the page's cubit, the cubit changes its state,
 * and the stateChanged connection runs render(), which carries the state into the widgets. The two
 * payment lists keep their rows in items_, shared by row index between the table source and the
 * row handlers. Views are switched by stack index, so the order in which a constructor adds them
 * must match the numbers in render().
 */
#include "parties/ui/payment_list_pages.h"

#include "core/navigation/permission_guard.h"
#include "parties/data/party_models.h"
#include "parties/ui/party_list_page.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"
#include "parties/ui/payment_list_pages_texts.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace parties {
namespace {

using uikit::TableCell;
using uikit::Tx;


// Matches the auto-repeat events of a held Up or Down; the first press of an arrow, and other
// keys, give false. paymentTable installs it as the key handler of the tables built here.
bool swallowHeldArrow(QKeyEvent* key) {
    return key->isAutoRepeat() && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up);
}

// The locale is looked up at each call, so text made later follows the locale then in force.
QString moneyText(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }

// Shows the payments in the table (kept in `items`): the number, the invoice, the party, the
// payment's `date` text and its `amount` text.
void showPaymentRows(uikit::FlexTable* table, std::shared_ptr<const std::vector<PartyPayment>>& items,
                     const std::vector<PartyPayment>& payments, QString (*date)(const PartyPayment&),
                     QString (*amount)(const PartyPayment&)) {
    // The payments are copied into a new vector and `items` is pointed at it, instead of the old
    // vector being edited. A source that still holds the old one keeps valid rows, and the row
    // handlers, which index `items`, see the same order as the new source.
    items = std::make_shared<const std::vector<PartyPayment>>(payments);
    table->setSource(uikit::tableRowSource(
        items,
        [date, amount](const PartyPayment& p, int row, int column) {
            // The numbers follow the titles given to paymentTable. Column 5, the action column,
            // falls to the empty default cell because the page fills it through setRowActions(5,
            // ...). Row 0 is numbered 1.
            switch (column) {
                case 0:
                    return TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1:
                    return TableCell{p.invoiceNo};
                case 2:
                    // A payment may carry no party, and its name cell is then empty. The nullopt
                    // holds the place of the cell's second field so that the alignment can be
                    // given.
                    return TableCell{p.party ? shownPartyName(*p.party) : QString(), std::nullopt,
                                     Qt::AlignLeft | Qt::AlignVCenter};
                case 3:
                    return TableCell{date(p)};
                case 4:
                    return TableCell{amount(p)};
                default:
                    return TableCell{};
            }
        },
        [](const PartyPayment& p) { return p.id; }));
}

// Sets up what the three list tables have in common. `titles` and `flexes` run in parallel, one
// entry per column, and the callers pass six of both; a column added to one must be added to the
// other.
uikit::FlexTable* paymentTable(QWidget* parent, const QStringList& titles, std::vector<int> flexes, const char* name) {
    auto* table = new uikit::FlexTable(titles, parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setFlexes(std::move(flexes));
    table->enableKeyboardNavigation();
    table->setKeyHandler(swallowHeldArrow);
    return table;
}

// Row actions for the lists that change nothing: onView is set and the edit and delete handlers
// stay empty. No right is judged here, since the permissions are passed as all true.
std::vector<uikit::RowActionItem> viewOnly(std::function<void()> onView) {
    uikit::RowActions a;
    a.onView = std::move(onView);
    return uikit::rowActionItems(uikit::RowPermissions{true, true, true, true}, false, a, {});
}

}  // namespace

// items_ starts as an empty vector, not null, because the row methods read items_->size() and may
// run before the first rows arrive. The stateChanged connection reports later changes alone, so
// the constructor ends with a render() of its own for the state the cubit already has.
PaymentListPage::PaymentListPage(std::unique_ptr<PaymentListCubit> cubit, core::MenuPermission permission,
                                 Actions actions, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(std::move(permission)),
      actions_(std::move(actions)),
      items_(std::make_shared<const std::vector<PartyPayment>>()) {
    setObjectName(QStringLiteral("paymentListPage"));
    // Named after the menu that opened it: both kinds share the route.
    uikit::onLanguageChanged(this, [this] {
        setWindowTitle(uikit::tr2(cubit_->paymentType() == PaymentType::received ? kPlTitleReceived : kPlTitleParty));
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(kPlTotalAmount);
    options.badgeIsAmount = true;
    options.searchHint = kPlSearchParties;
    options.onSearchChanged = [this](const QString& text) { cubit_->searchPaymentList(text); };
    // Without the write right, or without an openEntry callback, a press does nothing.
    options.onAdd = [this] {
        if (permission_.isWrite && actions_.openEntry) actions_.openEntry(std::nullopt);
    };
    options.showDateFilter = true;
    options.dateChoices = {uikit::OptionKey::today, uikit::OptionKey::last7Days, uikit::OptionKey::last15Days,
                           uikit::OptionKey::thisMonth, uikit::OptionKey::custom};
    options.dateCallbacks.onPreset = [this](const uikit::DateRange& range) { cubit_->loadPaymentList(range); };
    // A custom range is stretched to the end of its last day so that this day's payments count: 3
    // to 5 March covers the whole of the 5th. A preset range is passed on as it comes.
    options.dateCallbacks.onCustom = [this](const uikit::DateRange& range) {
        cubit_->loadPaymentList({range.from, uikit::endOfDay(range.to)});
    };
    header_ = new uikit::PageHeaderBar(options, this);
    column->addWidget(header_);
    auto* bodyWidget = new QWidget(this);
    // render() selects by position: 0 is the loading view, 1 the table, 2 the empty view. A view
    // inserted between them would shift those numbers.
    body_ = new QStackedLayout(bodyWidget);
    body_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), bodyWidget));
    const bool received = cubit_->paymentType() == PaymentType::received;
    QStringList titles;
    for (const Tx& t : {kPlSn, kPlInvoiceNo, received ? kPlCustomer : kPlSupplier, kPlDate, kPlPaid, kPlAction}) titles << uikit::tr2(t);
    table_ = paymentTable(bodyWidget, titles, {1, 4, 4, 4, 2, 4}, "paymentListTable");
    table_->setRowActions(5, [this](int row) { return rowActions(row); });
    body_->addWidget(table_);
    body_->addWidget(new uikit::EmptyRecordsView(false, std::nullopt, bodyWidget));
    column->addWidget(bodyWidget, 1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

// Sets view, edit and delete for a valid row whatever the user's rights; the right is checked when
// an action is chosen, so that edit and delete can answer with a message. The handlers keep the
// row number, not the payment, and the methods they call check the range again because the list
// may have been replaced since.
std::vector<uikit::RowActionItem> PaymentListPage::rowActions(int row) {
    if (row < 0 || row >= int(items_->size())) return {};
    uikit::RowActions a;
    a.onView = [this, row] { viewRow(row); };
    a.onEdit = [this, row] { editRow(row); };
    a.onDelete = [this, row] { deleteRow(row); };
    return uikit::rowActionItems(uikit::RowPermissions{true, true, true, true}, false, a, {});
}

void PaymentListPage::viewRow(int row) {
    // The details are read-only: the read right is enough.
    if (row < 0 || row >= int(items_->size()) || !permission_.isRead) return;
    if (actions_.openDetails) actions_.openDetails((*items_)[size_t(row)]);
}

// A missing write right is answered with a banner, where viewRow returns silently. The payment is
// converted to a temporary optional for the callback, a copy that lives for the call alone.
void PaymentListPage::editRow(int row) {
    if (row < 0 || row >= int(items_->size())) return;
    if (!permission_.isWrite) {
        uikit::AppBanners::of(window()).showNoEditAccess();
        return;
    }
    if (actions_.openEntry) actions_.openEntry((*items_)[size_t(row)]);
}

void PaymentListPage::deleteRow(int row) {
    if (row < 0 || row >= int(items_->size())) return;
    if (!permission_.isDelete) {
        core::permissionGuardOf(window()).showPermissionRequired();
        return;
    }
    // A copy, because the list can change while the dialog is open: with the row number alone,
    // confirming for row 3 could delete whichever payment had moved there.
    const PartyPayment payment = (*items_)[size_t(row)];
    uikit::ConfirmationDialog dialog;
    dialog.message = uikit::tr2(kPlDelete) + QStringLiteral(" ") + uikit::tr2(kPlInvoiceNo) + QStringLiteral(": ") +
                     payment.invoiceNo + QStringLiteral("?");
    dialog.onConfirm = [this, payment] { cubit_->deletePaymentFromList(payment); };
    uikit::showConfirmationDialog(dialog, window());
}

// shown_ holds the previous state until it is overwritten below, so the toast test and the row
// comparison have to come first. A failure is announced when its message differs from the previous
// state's, which keeps later state changes carrying the same message from repeating the toast.
void PaymentListPage::render() {
    const PaymentListState& s = cubit_->state();
    header_->setBadgeValue(s.total());
    header_->setRange(s.dateRange);
    if (s.failed && s.message != shown_.message && !s.message.isEmpty())
        uikit::showStatusToast(window(), s.message, uikit::colors::errorRed, uikit::ScaffoldStatus::error);
    // The first render counts as a change even when its list is empty, since that would equal the
    // empty shown_.
    const bool rowsChanged = first_ || s.shown() != shown_.shown();
    first_ = false;
    shown_ = s;
    // The table keeps its old rows behind the loading view; they are replaced once a state that is
    // no longer loading brings different ones.
    if (s.status == PaymentListStatus::loading) {
        body_->setCurrentIndex(0);
        return;
    }
    body_->setCurrentIndex(s.shown().empty() ? 2 : 1);
    // A change of total or range alone leaves the table's source as it is.
    if (!rowsChanged) return;
    showPaymentRows(
        table_, items_, s.shown(),
        [](const PartyPayment& p) {
            return uikit::formatEpochMillisAsDate(uikit::currentLocale(), p.invoiceDate, uikit::DateType::simpleDate);
        },
        [](const PartyPayment& p) { return moneyText(p.amount); });
}

// One class serves both balances: receivable() picks the object name, title, accent and amount
// column. Rows come from a windowed model instead of a vector in memory, and the model has no feed
// until render() sees the first answer.
TotalBalanceListPage::TotalBalanceListPage(std::unique_ptr<TotalBalanceListCubit> cubit, OpenParty openParty,
                                           QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      openParty_(std::move(openParty)) {
    const bool receivable = cubit_->receivable();
    setObjectName(receivable ? QStringLiteral("totalReceivablePage") : QStringLiteral("totalPayablePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    uikit::PeriodSummaryCard::Options options;
    options.title = uikit::tr2(receivable ? kPlTotalReceivable : kPlTotalPayable);
    options.accent = receivable ? uikit::colors::positive : uikit::colors::secondary;
    card_ = new uikit::PeriodSummaryCard(options, this);
    column->addWidget(card_);
    column->addSpacing(12);
    auto* bodyWidget = new QWidget(this);
    body_ = new QStackedLayout(bodyWidget);
    body_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), bodyWidget));
    QStringList titles;
    for (const Tx& t : {kPlSn, kPlName, kPlAddress, kPlPhone, kPlAmount, kPlAction}) titles << uikit::tr2(t);
    // Cells are made from the row's party when a row is drawn.
    model_ = new uikit::WindowedListModel(
        titles,
        [receivable](const uikit::WindowedListModel::Row& row, int index, int column) {
            // The party sits in the row's second value, and the row actions below read it from the
            // same place. A change in how the feed lays out its values must be followed in both.
            const Party p = row.values.value(1).value<Party>();
            switch (column) {
                case 0:
                    return TableCell{uikit::formatCountOnScreen(index + 1)};
                case 1:
                    return TableCell{p.partyName, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                case 2:
                    return TableCell{p.address.isEmpty() ? uikit::tr2(kPlUnknownAddress) : p.address};
                case 3:
                    return TableCell{p.mobileNumber};
                case 4:
                    return TableCell{moneyText(receivable ? p.receivable : p.payable)};
                default:
                    return TableCell{};
            }
        },
        this);
    connect(model_, &uikit::WindowedListModel::readFailed, this,
            [this](const QString& failure) { uikit::showStatusToast(window(), failure); });
    table_ = paymentTable(bodyWidget, titles, {1, 5, 5, 3, 4, 2}, "totalBalanceTable");
    table_->setModel(model_);
    // A row the model can't supply gets no actions. The party is copied into the handler, so the
    // action opens the party that was on the row when the actions were made, even if the rows have
    // moved; the permission is read from the state at the press.
    table_->setRowActions(5, [this](int row) -> std::vector<uikit::RowActionItem> {
        const auto shown = model_->rowAt(row);
        if (!shown) return {};
        const Party party = shown->values.value(1).value<Party>();
        return viewOnly([this, party] {
            if (openParty_) openParty_(party, cubit_->state().permission);
        });
    });
    body_->addWidget(table_);
    body_->addWidget(new uikit::EmptyRecordsView(false, std::nullopt, bodyWidget));
    column->addWidget(bodyWidget, 1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

// The total is set on every state change. A loading state returns before the revision is looked
// at, so a new answer is taken up by the first render that is no longer loading.
void TotalBalanceListPage::render() {
    const TotalBalanceListState& s = cubit_->state();
    card_->setAmount(s.total(cubit_->receivable()));
    if (s.status == TotalBalanceListStatus::loading) {
        body_->setCurrentIndex(0);
        return;
    }
    // The first answer reads the list from its start; then each commit to it re-reads the shown
    // rows (its watch of them), reporting only what changed.
    if (s.revision != shownRevision_) {
        // A shownRevision_ of 0 marks a list not yet attached. With revisions 0, 1, 2 nothing is
        // read at 0, the feed and the watch are set at 1, and at 2 the active watch already takes
        // care of the refresh.
        if (shownRevision_ == 0) {
            const std::shared_ptr<const database::engine::PagedQuery> query = cubit_->query();
            // The count is the list's.
            model_->setFeed(partyListFeed(*query, &PartyRepository::splitPartiesOfPage), s.summary.count);
            // Started after setFeed, so that a commit which triggers refresh() finds a feed to
            // read. The subscription is kept in changes_, whose isActive() decides the branch
            // below.
            changes_ = query->watchChanges([this] { model_->refresh(); });
        } else if (!changes_.isActive()) {
            // Reached when no watch is active: the rows are read again with the new count. With an
            // active watch this would read them a second time.
            model_->refresh(s.summary.count);
        }
        shownRevision_ = s.revision;
    }
    // The model takes the count once the shown rows are read again; the list has it now.
    body_->setCurrentIndex(s.summary.count == 0 ? 2 : 1);
}

// The cubit's payment type decides the title and the empty text: PaymentType::party gives the
// party payment wording, another type the due collection wording.
TotalPaymentPage::TotalPaymentPage(std::unique_ptr<TotalPaymentCubit> cubit, OpenDetails openDetails,
                                   QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      openDetails_(std::move(openDetails)),
      items_(std::make_shared<const std::vector<PartyPayment>>()) {
    setObjectName(QStringLiteral("totalPaymentPage"));
    const bool party = cubit_->paymentType() == PaymentType::party;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    uikit::PeriodSummaryCard::Options options;
    options.title = uikit::tr2(party ? kPlTotalPartyPayment : kPlTotalDueCollection);
    options.hasRangeFilter = true;
    options.dateWiseFilterOn = cubit_->state().dateWiseFilter;
    // The flag is set before the load is started, so the load runs with the new setting; the range
    // stays the one already in the state.
    options.onDateWiseToggle = [this](bool on) {
        cubit_->setDateWiseFilter(on);
        cubit_->loadTotalPayments(cubit_->state().dateRange);
    };
    options.callbacks.onPreset = [this](const uikit::DateRange& range) { cubit_->loadTotalPayments(range); };
    options.callbacks.onCustom = [this](const uikit::DateRange& range) {
        cubit_->loadTotalPayments({range.from, uikit::endOfDay(range.to)});
    };
    card_ = new uikit::PeriodSummaryCard(options, this);
    column->addWidget(card_);
    column->addSpacing(12);
    auto* bodyWidget = new QWidget(this);
    // Here 0 is the table and 1 the empty view. There is no loading view, so during a load the
    // page shows whatever payments the state holds.
    body_ = new QStackedLayout(bodyWidget);
    QStringList titles;
    for (const Tx& t : {kPlSn, kPlInvoiceNo, kPlName, kPlDate, kPlPaid, kPlAction}) titles << uikit::tr2(t);
    table_ = paymentTable(bodyWidget, titles, {1, 4, 5, 4, 4, 2}, "totalPaymentTable");
    table_->setRowActions(5, [this](int row) -> std::vector<uikit::RowActionItem> {
        if (row < 0 || row >= int(items_->size())) return {};
        return viewOnly([this, row] {
            if (openDetails_) openDetails_((*items_)[size_t(row)], cubit_->state().permission);
        });
    });
    body_->addWidget(table_);
    body_->addWidget(new uikit::EmptyRecordsView(false, uikit::tr2(party ? kPlNoPartyPayments : kPlNoDueCollections),
                                                 bodyWidget));
    column->addWidget(bodyWidget, 1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

void TotalPaymentPage::render() {
    const TotalPaymentState& s = cubit_->state();
    card_->setDateWiseFilterOn(s.dateWiseFilter);
    // The text names what the next press does, so it is the disable text while the filter is on.
    // The card may have no tick box, hence the null check.
    if (card_->checkBox()) card_->checkBox()->setText(uikit::tr2(s.dateWiseFilter ? kPlDisableFilter : kPlEnableFilter));
    card_->setRange(s.dateRange);
    card_->setAmount(s.total());
    body_->setCurrentIndex(s.payments.empty() ? 1 : 0);
    // Equal payments keep the table as it is. first_ lets the first render through even with no
    // payments: shown_ starts empty, so the comparison alone would call that unchanged and the
    // table would get no source.
    if (!first_ && s.payments == shown_) return;
    first_ = false;
    shown_ = s.payments;
    // Dates have a fixed pattern in local time, 05/03/2024 for 5 March 2024, not the locale form
    // that PaymentListPage uses. Amounts lose their sign: -250 is shown as 250.
    showPaymentRows(
        table_, items_, s.payments,
        [](const PartyPayment& p) {
            return QDateTime::fromMSecsSinceEpoch(p.invoiceDate).toString(QStringLiteral("dd/MM/yyyy"));
        },
        [](const PartyPayment& p) { return moneyText(std::abs(p.amount)); });
}

// Builds the frame once; render() then sets the texts and rebuilds the lines under the party. The
// stack order is 0 loading, 1 no payment, 2 the payment, and render() picks by these numbers.
PaymentDetailsPage::PaymentDetailsPage(std::unique_ptr<PaymentDetailsCubit> cubit, core::MenuPermission permission,
                                       std::function<void(const PartyPayment&)> print, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), permission_(std::move(permission)), onPrint_(std::move(print)) {
    setObjectName(QStringLiteral("paymentDetailsPage"));
    stack_ = new QStackedLayout(this);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    stack_->addWidget(new uikit::EmptyRecordsView(false, std::nullopt, this));
    auto* shownBox = new QWidget(this);
    auto* column = new QVBoxLayout(shownBox);
    column->setContentsMargins(16, 16, 16, 16);
    auto* titleRow = new QHBoxLayout;
    title_ = new QLabel(shownBox);
    title_->setObjectName(QStringLiteral("paymentDetailsTitle"));
    title_->setFont(uikit::appFont(15, 600));
    date_ = new QLabel(shownBox);
    date_->setObjectName(QStringLiteral("paymentDetailsDate"));
    titleRow->addWidget(title_, 1);
    titleRow->addWidget(date_);
    column->addLayout(titleRow);
    auto* scroll = new QScrollArea(shownBox);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* card = new QFrame(scroll);
    card->setObjectName(QStringLiteral("paymentDetailsCard"));
    card->setStyleSheet(QStringLiteral("#paymentDetailsCard { background: white; border-radius: 12px; }"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 16, 16, 16);
    party_ = new QLabel(card);
    party_->setObjectName(QStringLiteral("paymentDetailsParty"));
    // Being rich text, the label needs party data HTML-escaped by render(); a name with < in it
    // would otherwise be read as markup.
    party_->setTextFormat(Qt::RichText);
    cardColumn->addWidget(party_);
    rowsBox_ = new QWidget(card);
    rows_ = new QVBoxLayout(rowsBox_);
    rows_->setContentsMargins(0, 8, 0, 0);
    cardColumn->addWidget(rowsBox_);
    cardColumn->addStretch(1);
    scroll->setWidget(card);
    column->addWidget(scroll, 1);
    // The payment is taken from the state at the press, so a cubit that has moved on prints its
    // current payment, and one without a payment prints nothing.
    print_ = new uikit::PrimaryButton(kPlPrint, [this] {
        if (permission_.isPrint && onPrint_ && cubit_->state().payment) onPrint_(*cubit_->state().payment);
    }, shownBox);
    print_->setObjectName(QStringLiteral("paymentDetailsPrint"));
    print_->setEnabled(permission_.isPrint);
    // Without a printer hook the button would do nothing.
    print_->setVisible(bool(onPrint_));
    column->addWidget(print_);
    stack_->addWidget(shownBox);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

// Loading is tested before the missing payment, so the empty view doesn't appear while the answer
// is still on its way. Both early returns leave the old labels and lines in place, hidden by the
// stack.
void PaymentDetailsPage::render() {
    const PaymentDetailsState& s = cubit_->state();
    if (s.status == PaymentDetailsStatus::loading) return stack_->setCurrentIndex(0);
    if (!s.payment) return stack_->setCurrentIndex(1);
    stack_->setCurrentIndex(2);
    const PartyPayment& p = *s.payment;
    const bool paid = p.paymentType == PaymentType::party;
    title_->setText(uikit::tr2(paid ? kPlBillNo : kPlInvoiceNo) + QStringLiteral(": ") + p.invoiceNo);
    date_->setText(uikit::tr2(kPlDate) + QStringLiteral(":") +
                   uikit::formatEpochMillisAsDate(uikit::currentLocale(), p.invoiceDate, uikit::DateType::simpleDate));
    // The four values go in through a single arg call, which fills all places in one pass: a party
    // name containing %2 stays as typed, where chained calls would replace it. Without a party the
    // name and number are empty.
    party_->setText(QStringLiteral("<b>%1</b><br>%2 &nbsp; <span style=\"color:%3\">%4</span>")
                        .arg((p.party ? shownPartyName(*p.party) : QString()).toHtmlEscaped(),
                             (p.party ? p.party->mobileNumber : QString()).toHtmlEscaped(),
                             uikit::css(uikit::colors::positive), uikit::tr2(kPlPaidStatus)));
    // Old lines are removed first, or they would pile up with each state change. takeAt hands over
    // the layout item, which is deleted here, but the widget belongs to rowsBox_ and needs its own
    // deleteLater. An empty layout gives null and ends the loop.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    // Adds one line with its label and value at the end of rows_. rowsBox_ is its parent, so a
    // line that is not replaced goes with the page.
    auto row = [this](const QString& label, const QString& value, const char* name) {
        auto* line = new QWidget(rowsBox_);
        line->setObjectName(QString::fromLatin1(name));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 2, 0, 2);
        auto* l = new QLabel(label, line);
        auto* v = new QLabel(value, line);
        v->setFont(uikit::appFont(13, 600));
        layout->addWidget(l, 1);
        layout->addWidget(v);
        rows_->addWidget(line);
    };
    row(uikit::tr2(paid ? kPlTotalPaid : kPlTotalCashReceived), moneyText(p.amount), "paymentDetailsAmount");
    // A discount that is absent or 0 gets no line, while the pay mode line below stays, with an
    // empty value, when there is no pay mode.
    if (p.discount && *p.discount != 0) row(uikit::tr2(kPlDiscount), moneyText(*p.discount), "paymentDetailsDiscount");
    row(uikit::tr2(kPlPaymentMethod), p.payMode ? settings::shownPayModeName(*p.payMode) : QString(), "paymentDetailsPayMode");
    // The sale's invoice number can be missing even when there is an installment; its line is then
    // shown with an empty value.
    if (p.saleInstallment) {
        row(uikit::tr2(kPlSaleInvoiceNo), p.saleInstallment->invoiceNo.value_or(QString()), "paymentDetailsSale");
        row(uikit::tr2(kPlInstallmentNo), QString::number(p.saleInstallment->serialNo),
            "paymentDetailsInstallment");
    }
    if (p.note && !p.note->isEmpty()) row(uikit::tr2(kPlNote), *p.note, "paymentDetailsNote");
}

}  // namespace parties
