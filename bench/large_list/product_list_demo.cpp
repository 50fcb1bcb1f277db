#include "product_list_demo.h"

#include "product_list_demo_texts.h"

#include "uikit/header_bar_column.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/tables.h"

#include <QLabel>
#include <QVBoxLayout>

namespace large_list {

namespace {
QStringList titles() {
    return {uikit::tr2(kSl), uikit::tr2(kName), uikit::tr2(kBarcode), uikit::tr2(kSalePrice), uikit::tr2(kAction)};
}
}  // namespace

database::engine::PagedQuerySpec productListSpec(const QString& search) {
    // The name index holds (name, rowid): the order is total and read from the index.
    const QString order = QStringLiteral(" ORDER BY name, rowid");
    const QString columns = QStringLiteral("SELECT id, name, barcode, sale_price FROM products");
    // The whole list is counted from the smallest index; a search has to read every name.
    if (search.isEmpty()) return {QStringLiteral("SELECT COUNT(*) FROM products"), columns + order, {}};
    const QString where = QStringLiteral(" WHERE name LIKE '%' || ?1 || '%' OR barcode LIKE '%' || ?1 || '%'");
    return {QStringLiteral("SELECT COUNT(*) FROM products") + where, columns + where + order, {search}};
}

ProductListDemo::ProductListDemo(database::engine::DatabaseClient& client, QWidget* parent)
    : QWidget(parent),
      client_(client) {
    setObjectName(QStringLiteral("productListDemo"));
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(kTotalProduct);
    options.searchHint = kSearchProducts;
    options.onSearchChanged = [this](const QString& text) { search(text); };
    const uikit::HeaderBarColumn top = uikit::headerBarColumn(this, options);
    header_ = top.header;
    QVBoxLayout* column = top.column;

    // Cells are made from the row's values when a row is drawn: SL, name, barcode, price.
    model_ = new uikit::WindowedListModel(
        titles(),
        [](const uikit::WindowedListModel::Row& row, int index, int column) {
            switch (column) {
                case 0:
                    return uikit::TableCell{QString::number(index + 1)};
                case 1:
                    return uikit::TableCell{row.values.value(1).toString(), std::nullopt,
                                            Qt::AlignLeft | Qt::AlignVCenter};
                case 2:
                    return uikit::TableCell{row.values.value(2).toString()};
                case 3:
                    return uikit::TableCell{
                        uikit::formatTakaAmount(row.values.value(3).toDouble(), uikit::currentLocale())};
                default:
                    return uikit::TableCell{};
            }
        },
        this);
    table_ = new uikit::FlexTable(titles(), this);
    table_->setFlexes({1, 5, 3, 2, 2});
    table_->setModel(model_);
    table_->enableKeyboardNavigation();
    table_->setRowActions(4, [this](int row) { return rowActions(row); });
    column->addWidget(table_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("productListDemoStatus"));
    column->addWidget(status_);
    connect(model_, &uikit::WindowedListModel::readFailed, status_, &QLabel::setText);
    // The badge shows the model's count, which its reads keep.
    const auto badge = [this] { header_->setBadgeValue(model_->rowCount()); };
    connect(model_, &QAbstractItemModel::modelReset, this, badge);
    connect(model_, &QAbstractItemModel::rowsInserted, this, badge);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, badge);
    uikit::onLanguageChanged(this, [this] { model_->setColumnTitles(titles()); });
    search(QString());
}

void ProductListDemo::search(const QString& text) {
    watch_.cancel();
    query_ = std::make_unique<database::engine::PagedQuery>(client_, productListSpec(text.trimmed()));
    database::engine::PagedQuery* query = query_.get();
    // The count and the pages are read on the database's workers.
    model_->setFeed(query->feed<uikit::WindowedListModel::Feed>([](const database::engine::QueryResult& page) {
        return uikit::WindowedListModel::keyedByFirstValue(page.rows);
    }));
    header_->setBadgeValue(model_->rowCount());
    // Each commit to the products re-reads the shown rows and the count together: the rows show
    // before the count, which reads far more pages after a commit.
    watch_ = query->watchChanges([this] { model_->refresh(); },
                                 [this](const QString& failure) { status_->setText(failure); });
}

QString ProductListDemo::lastAction() const { return status_->text(); }

std::vector<uikit::RowActionItem> ProductListDemo::rowActions(int row) const {
    const auto product = model_->rowAt(row);
    if (!product) return {};
    const QString name = product->values.value(1).toString();
    uikit::RowActions actions;
    auto say = [this, name](const char* what) {
        return [this, name, what] { status_->setText(QString::fromLatin1(what) + QLatin1Char(' ') + name); };
    };
    actions.onView = say("View");
    actions.onEdit = say("Edit");
    actions.onDelete = say("Delete");
    return uikit::rowActionItems(uikit::RowPermissions{true, true, true, true}, false, actions, {});
}

}  // namespace large_list
