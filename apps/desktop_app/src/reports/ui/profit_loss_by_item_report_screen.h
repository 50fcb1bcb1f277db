#pragma once
// "/item_wise_profit_loss_report": one card per product sold or returned within the period with
// its sales, cost, discounts, shop-borne share, net profit and margin; searched by name, brand or
// barcode and filtered by profit or loss; its PDF takes the rows shown (every row of the search
// and filter).
#include "reports/state/profit_loss_by_item_report_cubit.h"
#include "reports/ui/report_screen.h"

#include "core/foundation/page_state.h"

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include "reports/ui/profit_loss_by_item_report_screen_texts.h"

namespace uikit {
class ChoiceFilterMenu;
class SearchTextField;
class WindowedListModel;
}  // namespace uikit

namespace reports {

// One product row drawn as a card: a bar in the profit colour, the product block (name, brand
// and barcode chips), the figure tiles and the profit block with its margin pill.
class ProfitLossItemCard {
public:
    enum class Glyph { cart, money, wallet, discount, quote };
    struct Tile {
        QString label;
        QString value;
        Glyph glyph;
        QColor colour;
        bool operator==(const Tile&) const = default;
    };
    // The tiles in their order; "Expense" only when the share is not 0.
    static std::vector<Tile> tilesOf(const ProfitLossByItemReportRow& row);
    // Green at 0 or above, red below.
    static QColor profitColour(const ProfitLossByItemReportRow& row);
    static bool trendsUp(const ProfitLossByItemReportRow& row) { return row.netProfit >= 0; }
    // The margin with exactly two decimals and "%".
    static QString marginText(const ProfitLossByItemReportRow& row);
    static constexpr int kHeight = 112;
    static void paint(QPainter* painter, const QRect& rect, const ProfitLossByItemReportRow& row);
};

// The rows the screen shows, for the card list.
class ProfitLossItemModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<ProfitLossByItemReportRow> rows);
    const QList<ProfitLossByItemReportRow>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ProfitLossByItemReportRow> rows_;
};

// Paints the row `rowAt` gives for a card's index (nothing while its page is being read).
class ProfitLossItemDelegate : public QStyledItemDelegate {
public:
    using RowAt = std::function<std::optional<ProfitLossByItemReportRow>(const QModelIndex& index)>;
    ProfitLossItemDelegate(RowAt rowAt, QObject* parent) : QStyledItemDelegate(parent), rowAt_(std::move(rowAt)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    RowAt rowAt_;
};

// Header, title and period, the table of the rows given, then the signature beside the totals.
class ProfitLossByItemReportPdf : public ReportRowsPdf<ProfitLossByItemReportRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
    QStringList cellTexts(const ProfitLossByItemReportRow& row) const;
    // The five totals (label, value) over the rows in the document.
    std::vector<std::pair<QString, QString>> totals() const;

private:
    QString inDocumentDigits(const QString& text) const;
};

class ProfitLossByItemReportScreen : public ReportScreen<ProfitLossByItemReportCubit> {
    Q_OBJECT
public:
    ProfitLossByItemReportScreen(std::unique_ptr<ProfitLossByItemReportCubit> cubit, ReportPageServices services,
                                 QWidget* parent = nullptr);

    uikit::SearchTextField* searchField() const { return search_; }
    uikit::ChoiceFilterMenu* profitFilter() const { return filter_; }
    QListView* list() const { return list_; }
    // The cards when every product is held; past a page (`window()`) they are read in pages
    // beside the window, and the export reads every card of the search on the client's workers.
    ProfitLossItemModel* model() const { return model_; }
    uikit::WindowedListModel* window() const { return window_; }
    void exportPdf();

private:
    void showState(const ProfitLossByItemReportState& state);
    void showModel(QAbstractItemModel* model);
    std::optional<ProfitLossByItemReportRow> rowAt(const QModelIndex& index) const;

    uikit::SearchTextField* search_;
    uikit::ChoiceFilterMenu* filter_;
    QListView* list_;
    ProfitLossItemModel* model_;
    uikit::WindowedListModel* window_;
    // The list the window's feed reads (the state's `list` when it was set).
    std::optional<quint64> windowList_;
};

}  // namespace reports
