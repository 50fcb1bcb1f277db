/*
 * Shows the warranty cases in a table with a step filter, a product search, and view and delete on
 * each row. The header's callbacks hand the chosen filter and the typed text to the cubit, and
 * render draws the page again from the cubit's state. A row button carries only its row number, so
 * the handlers look the case up in the shown list at the moment of the click. Opening other
 * screens is left to the two callbacks in Actions, either of which may be empty.
 */
#include "stock/ui/warranty_list_page.h"

#include "parties/data/party_models.h"
#include "stock/data/warranty_texts.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "stock/ui/warranty_screen_texts.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
#include "uikit/number_format.h"
#include "uikit/screen_blocks.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/toasts.h"

#include <QDateTime>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace stock {
namespace {

using namespace warranty_screen;

using uikit::OptionKey;
using uikit::TableCell;


QStringList columnTitles() {
    QStringList out;
    // The order must match the column numbers in render's cell function, the six flexes and
    // actionColumn: kStatus is column 3, kAction is column 5.
    for (const Tx& t : {kSn, kProductName, kCustomerName, kStatus, kDate, kAction}) out << uikit::tr2(t);
    return out;
}

// OptionKey::all has no case of its own: it falls to the default together with any key the header
// does not offer, so an unexpected key shows the whole list instead of an empty one.
WarrantyListFilter filterOf(OptionKey key) {
    switch (key) {
        case OptionKey::requested:
            return WarrantyListFilter::requested;
        case OptionKey::claimed:
            return WarrantyListFilter::claimed;
        case OptionKey::received:
            return WarrantyListFilter::received;
        case OptionKey::delivered:
            return WarrantyListFilter::delivered;
        default:
            return WarrantyListFilter::all;
    }
}

// Empty when the case has no product; deleteRow tests for that and puts "N/A" in the dialog
// instead.
QString productName(const WarrantyDetail& d) { return d.product ? d.product->name : QString(); }

}  // namespace

QString warrantyStepText(WarrantyType type) {
    switch (type) {
        case WarrantyType::requested:
            return uikit::tr2(warranty_texts::requested);
        case WarrantyType::claimed:
            return uikit::tr2(warranty_texts::claimedStep);
        case WarrantyType::received:
            return uikit::tr2(warranty_texts::receivedStep);
        case WarrantyType::delivered:
            break;
    }
    // Delivered leaves the switch by its break, so this return also covers a value outside the
    // enum. With no default case, compilers can warn when a new step is added but not handled
    // here.
    return uikit::tr2(warranty_texts::deliveredStep);
}

WarrantyListPage::WarrantyListPage(std::unique_ptr<WarrantyListCubit> cubit, Actions actions, QWidget* parent)
    : StockRecordsPage(std::move(cubit), parent),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("warrantyListPage"));
    const auto [stack, body, column] = uikit::stackedBody(this, 16);
    stack_ = stack;
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(kTotalProduct);
    options.searchHint = kSearchProducts;
    // The search passes on the filter in force, and onChoice below passes on the search text, so
    // changing one does not reset the other.
    options.onSearchChanged = [this](const QString& text) { cubit_->filterWarranties(cubit_->state().filter, text); };
    // "Add New" only for a role that may write.
    if (cubit_->rights().isWrite)
        options.onAdd = [this] {
            // The write right is read again at the click, and an unset openEntry makes the button
            // do nothing instead of throwing.
            if (cubit_->rights().isWrite && actions_.openEntry) actions_.openEntry();
        };
    options.choiceFilter = std::vector<OptionKey>{OptionKey::all, OptionKey::requested, OptionKey::claimed,
                                                  OptionKey::received, OptionKey::delivered};
    options.choiceCurrent = OptionKey::all;
    options.onChoice = [this](OptionKey key) { cubit_->filterWarranties(filterOf(key), cubit_->state().searchText); };
    header_ = new uikit::PageHeaderBar(options, body);
    column->addWidget(header_);
    list_ = addStockListViews(column, body, columnTitles(),
                              {.name = QStringLiteral("warrantyTable"),
                               .flexes = {1, 5, 4, 3, 3, 4},
                               .actionColumn = 5,
                               .rowActions = [this](int row) { return rowActions(row); }});
    // The order of these two widgets fixes their stack index: the body is 0 and the loading view
    // is 1, which are the numbers render switches between.
    stack_->addWidget(body);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    drawAndFollow([] { return uikit::tr2(kTotalProduct); }, columnTitles, [this] { render(); });
}

std::vector<uikit::RowActionItem> WarrantyListPage::rowActions(int row) {
    // The size is cast to int so that the comparison stays signed. A row past the shown list, such
    // as row 3 of 3 cases, gets no buttons.
    if (row < 0 || row >= int(cubit_->state().shownDetails().size())) return {};
    uikit::RowActions a;
    a.onView = [this, row] { viewRow(row); };
    a.onDelete = [this, row] { deleteRow(row); };
    // Both buttons always show; a missing delete right answers with its own warning.
    return uikit::rowActionItems({true, true, true, false}, false, a, {});
}

void WarrantyListPage::viewRow(int row) {
    const std::optional<WarrantyDetail> detail = shownAt(&WarrantyListState::shownDetails, row);
    if (detail && actions_.openDetails) actions_.openDetails(detail->id);
}

void WarrantyListPage::deleteRow(int row) {
    // Looked up again because the list may have changed since the buttons were made; with no case
    // at that row the click ends here.
    const std::optional<WarrantyDetail> shown = shownAt(&WarrantyListState::shownDetails, row);
    if (!shown) return;
    // The right is tested before the loading state, so a user without it gets the warning even
    // while the list loads.
    if (!cubit_->rights().isDelete) {
        uikit::showWarningToast(this, uikit::tr2(warranty_texts::noDeleteAccess));
        return;
    }
    if (cubit_->state().status == WarrantyListStatus::loading) return;
    // The dialog's callback runs later, when this row may hold another case. It captures this
    // copy, so the case deleted is the one whose name was asked about.
    const WarrantyDetail detail = *shown;
    const QString name = productName(detail);
    uikit::showDeleteDialogFor(name.isEmpty() ? QStringLiteral("N/A") : name, std::nullopt,
                               [this, detail] { cubit_->deleteWarranty(detail); }, this);
}

void WarrantyListPage::render() {
    const WarrantyListState& s = cubit_->state();
    stack_->setCurrentIndex(s.status == WarrantyListStatus::loading ? 1 : 0);
    // Compared with the state shown before, so a redraw that carries the same message, for example
    // after a filter change, does not raise the toast again.
    const bool newMessage = !s.message.isEmpty() && (!shown_ || shown_->message != s.message);
    if (newMessage && s.status == WarrantyListStatus::failure)
        uikit::showStatusToast(this, s.message, std::nullopt, uikit::ScaffoldStatus::error);
    showChangedRecords(
        s, &WarrantyListState::shownDetails, &WarrantyListState::isSearching, double(s.shownDetails().size()),
        [](const WarrantyDetail& d, int row, int column) {
            // The row number and product columns are answered here, which is why the switch starts
            // at column 2.
            if (const std::optional<TableCell> first = numberedProductCell(row, column, productName(d))) return *first;
            switch (column) {
                case 2:
                    return TableCell{d.customer ? parties::shownPartyName(*d.customer) : QStringLiteral("N/A")};
                case 3: {
                    // Text and tone are both taken from this one value, so the badge cannot pair
                    // one step's words with another's colour.
                    const WarrantyType type = warrantyTypeOf(d);
                    return TableCell{warrantyStepText(type), toneOf(type)};
                }
                case 4:
                    // The milliseconds are turned into a local date, so the day depends on the
                    // machine's time zone: 86400000 reads 02/01/1970 in UTC.
                    return TableCell{
                        QDateTime::fromMSecsSinceEpoch(warrantyTypeDate(d)).toString(QStringLiteral("dd/MM/yyyy"))};
                // The action column ends up here with an empty cell; its buttons come from
                // rowActions.
                default:
                    return TableCell{};
            }
        });
}

}  // namespace stock
