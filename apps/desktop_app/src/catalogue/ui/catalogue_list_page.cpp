/*
 * Builds the frame shared by the catalogue lists out of two nested stacks: the outer one switches
 * between the progress circle and the content, the inner one between the body and the empty view.
 * Rows enter through showRows, which fills the table and lets showBody pick the inner side, while
 * showLoading moves only the outer stack. A language switch renews the titles and drops the empty
 * view, so that it is built again from the current texts. The free functions turn a menu
 * permission into row actions and an outcome message into a toast.
 */
#include "catalogue/ui/catalogue_list_page.h"

#include "core/navigation/permission_guard.h"
#include "uikit/cards.h"
#include "uikit/status_views.h"
#include "uikit/toasts.h"
#include "catalogue/ui/catalogue_list_page_texts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace catalogue {
namespace {

using uikit::Tx;
}  // namespace

// Titles and flexes pair up by position, so both lists change together. The action title stands at
// index 2, and code that passes an action column by number depends on that place.
std::vector<Tx> catalogueTableHeaders() { return {kSn, kName, kAction}; }
std::vector<int> catalogueTableFlexes() { return {1, 8, 8}; }
// Seven titles and seven flexes, with the action column at index 6.
std::vector<Tx> productTableHeaders() { return {kSn, kName, kCategory, kPurchase, kMrp, kProfit, kAction}; }
std::vector<int> productTableFlexes() { return {1, 5, 3, 3, 3, 3, 4}; }

// The four rights are passed by position: read, write, delete, print.
uikit::RowPermissions rowPermissionsOf(const core::MenuPermission& p) {
    return uikit::RowPermissions{p.isRead, p.isWrite, p.isDelete, p.isPrint};
}

void showCatalogueAccessRefused(QWidget* context) {
    // A null context does nothing, which lets callers pass a guarded pointer whose page is already
    // gone.
    if (context) core::permissionGuardOf(context).showPermissionRequired();
}

std::vector<uikit::RowActionItem> catalogueRowActions(const core::MenuPermission& permission,
                                                      const uikit::RowActions& actions, QWidget* context) {
    // The refusal callback is kept with the action items and may run after the page is destroyed;
    // the guarded pointer then turns the press into nothing.
    QPointer<QWidget> over(context);
    return uikit::rowActionItems(rowPermissionsOf(permission), false, actions, [over] {
        if (over) showCatalogueAccessRefused(over);
    });
}

QString catalogueDeleteText(const QString& name) {
    return uikit::tr2(kDeleteQuestion) + QStringLiteral(" ") + name + QStringLiteral("?");
}

void toastNewMessage(QWidget* context, const QString& before, const QString& now, bool failure) {
    // Only a step from empty to non-empty shows: "" to "Saved" toasts, "Saved" to "Failed" does
    // not. A state object has to clear its message between two outcomes for the second one to
    // appear.
    if (!before.isEmpty() || now.isEmpty() || !context) return;
    uikit::showStatusToast(context, now, std::nullopt,
                           failure ? uikit::ScaffoldStatus::error : uikit::ScaffoldStatus::success);
}

CatalogueListPage::CatalogueListPage(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    // The order of adding fixes the indexes showLoading relies on: progress 0, content 1.
    stack_ = new QStackedLayout(this);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    uikit::PageHeaderBar::Options header;
    header.title = uikit::tr2(options_.title);
    header.searchHint = options_.searchHint;
    header.lookBack = options_.lookBack;
    header.onAdd = options_.onAdd;
    header.onBack = options_.onBack;
    header.onSearchChanged = options_.onSearch;
    header_ = new uikit::PageHeaderBar(header, content);
    header_->setObjectName(QStringLiteral("catalogueListHeader"));
    column->addWidget(header_);

    auto* bodyHolder = new QWidget(content);
    body_ = new QStackedLayout(bodyHolder);
    // Without columns `table_` and `bodyWidget_` stay null until the page hands its own body to
    // setBody.
    if (!options_.columns.empty()) {
        table_ = new uikit::FlexTable(uikit::tr2All(options_.columns), bodyHolder);
        table_->setFlexes(options_.flexes);
        table_->enableKeyboardNavigation();
        table_->scrollArea()->viewport()->installEventFilter(this);
        body_->addWidget(table_);
        bodyWidget_ = table_;
    }
    // The holder stays for the page's whole life, while the view inside it is made by showBody
    // when first needed.
    emptyHolder_ = new QWidget(bodyHolder);
    new QVBoxLayout(emptyHolder_);
    body_->addWidget(emptyHolder_);
    column->addWidget(bodyHolder, 1);
    stack_->addWidget(content);
    stack_->setCurrentIndex(1);
    uikit::onLanguageChanged(this, [this] { retranslate(); });
}

void CatalogueListPage::setBody(QWidget* body) {
    // Inserting a widget ahead of the current one leaves the old one current, so the switch below
    // has to be explicit. The inner stack is switched by widget and not by index, so the shifted
    // positions don't matter.
    body_->insertWidget(0, body);
    bodyWidget_ = body;
    body_->setCurrentWidget(body);
}

void CatalogueListPage::retranslate() {
    header_->titleLabel()->setText(uikit::tr2(options_.title));
    if (table_) table_->model()->setColumnTitles(uikit::tr2All(options_.columns));
    // The empty view is made again in the new language when next shown.
    if (empty_) {
        // Deleting clears the guarded pointer, which makes showBody build a new view although the
        // search flag is unchanged.
        delete empty_;
        if (body_->currentWidget() == emptyHolder_) showBody(true, emptySearching_);
    }
}

bool CatalogueListPage::eventFilter(QObject* watched, QEvent* event) {
    // As wide as the table's own viewport, so no sideways scrolling is needed.
    if (table_ && watched == table_->scrollArea()->viewport() && event->type() == QEvent::Resize)
        table_->setAvailableWidth(table_->scrollArea()->viewport()->width());
    // The resize is only observed; the viewport still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void CatalogueListPage::showLoading(bool loading) { stack_->setCurrentIndex(loading ? 0 : 1); }

void CatalogueListPage::setCount(int count) { header_->setBadgeValue(count); }

void CatalogueListPage::showRows(uikit::TableRowSource source, bool isSearching) {
    // The count is read before the source is moved into the table.
    const bool empty = source.rowCount == 0;
    if (table_) table_->setSource(std::move(source));
    showBody(empty, isSearching);
}

void CatalogueListPage::showBody(bool empty, bool isSearching) {
    if (!empty) {
        // With no body set yet, the inner stack stays as it is.
        if (bodyWidget_) body_->setCurrentWidget(bodyWidget_);
        return;
    }
    // The view is reused while the search flag stays the same. Going from an empty list to a
    // search without hits rebuilds it, changing kNoRecords to kNoMatch unless the page gave its
    // own text, which wins in both cases.
    if (!empty_ || emptySearching_ != isSearching) {
        delete empty_;
        emptySearching_ = isSearching;
        const Tx text = options_.emptyText ? *options_.emptyText : (isSearching ? kNoMatch : kNoRecords);
        empty_ = new uikit::EmptyRecordsView(isSearching, uikit::tr2(text), emptyHolder_);
        empty_->setObjectName(QStringLiteral("catalogueEmptyView"));
        emptyHolder_->layout()->addWidget(empty_);
    }
    body_->setCurrentWidget(emptyHolder_);
}

// Answers the text of the view built last, even while rows cover it; showsEmpty tells whether it
// is on display.
QString CatalogueListPage::emptyText() const { return empty_ ? empty_->shownText() : QString(); }

bool CatalogueListPage::showsEmpty() const { return body_->currentWidget() == emptyHolder_; }

void CatalogueListPage::setTableRowActions(const QString& name, int column,
                                           std::function<std::vector<uikit::RowActionItem>(int)> actions) {
    // Needs a page made with columns, since there is no table otherwise.
    table()->setObjectName(name);
    table()->setRowActions(column, std::move(actions), Qt::AlignCenter);
}

void CatalogueListPage::renderOnChanges(core::CubitBase* cubit, std::function<void()> render,
                                        std::function<void()> forgetRows) {
    // `render` is copied here and moved into the language handler below, so this connection has to
    // come first.
    connect(cubit, &core::CubitBase::stateChanged, this, render);
    if (!forgetRows) return;
    uikit::onLanguageChanged(this, [forgetRows = std::move(forgetRows), render = std::move(render)] {
        // The rows are forgotten before rendering because a fill with unchanged records would be
        // skipped, leaving the old language in the cells.
        forgetRows();
        render();
    });
}

}  // namespace catalogue
