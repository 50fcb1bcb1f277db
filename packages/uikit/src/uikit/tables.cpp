#include "uikit/tables.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>

#include "uikit/text_binding.h"
#include "uikit/theme.h"

namespace uikit {

namespace {
constexpr Tx kCustomerName{"Customer Name", "গ্রাহকের নাম"};
constexpr Tx kMobileNo{"Mobile No", "মোবাইল নম্বর"};
constexpr Tx kStatus{"Status", "অবস্থা"};
constexpr Tx kDue{"Due", "বাকি"};
constexpr Tx kPaid{"Paid", "পরিশোধিত"};

// Paints badge cells as pills; other cells as text.
class KitCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant tone = index.data(RowSourceModel::BadgeToneRole);
        if (!tone.isValid()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.isValid()) p->fillRect(option.rect, background.value<QColor>());
        const QColor color = conditionColor(ConditionTextType(tone.toInt()));
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFont font = appFont(12, 500);
        const QFontMetrics metrics(font);
        const QSize size(metrics.horizontalAdvance(text) + 12, metrics.height() + 4);
        QRect pill(QPoint(0, 0), size);
        pill.moveCenter(option.rect.center());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QColor fill = color;
        fill.setAlphaF(0.125);
        QColor line = color;
        line.setAlphaF(0.375);
        p->setBrush(fill);
        p->setPen(QPen(line, 1.25));
        p->drawRoundedRect(QRectF(pill), size.height() / 2.0, size.height() / 2.0);
        p->setFont(font);
        p->setPen(color);
        p->drawText(pill, Qt::AlignCenter, text);
        p->restore();
    }
};
}  // namespace

std::vector<int> flexColumnWidths(int totalWidth, int columnCount, const std::vector<int>& flexes) {
    std::vector<int> widths(std::max(0, columnCount), 0);
    if (columnCount <= 0) return widths;
    std::vector<int> share(columnCount);
    long long sum = 0;
    for (int i = 0; i < columnCount; ++i) {
        share[i] = i < int(flexes.size()) && flexes[i] > 0 ? flexes[i] : 1;
        sum += share[i];
    }
    // Cumulative rounding keeps the total exact.
    long long running = 0;
    int placed = 0;
    for (int i = 0; i < columnCount; ++i) {
        running += share[i];
        const int edge = int(std::llround(double(totalWidth) * double(running) / double(sum)));
        widths[i] = edge - placed;
        placed = edge;
    }
    return widths;
}

int flexTableWidth(double availableWidth) { return availableWidth < 900 ? 1200 : int(availableWidth); }

int appDataTableWidth(double availableWidth, LayoutType layout) {
    const double desktop = availableWidth < 1100 ? 1200 : availableWidth;
    return int(responsiveDouble(layout, desktop, 750, 750));
}

ConditionTextType paymentStatusTone(bool isDue, bool isReturn) {
    if (isReturn) return isDue ? ConditionTextType::caution : ConditionTextType::negative;
    return isDue ? ConditionTextType::negative : ConditionTextType::positive;
}

// ---- RowSourceModel ----

RowSourceModel::RowSourceModel(QStringList titles, QObject* parent) : QAbstractTableModel(parent), titles_(std::move(titles)) {}

void RowSourceModel::setSource(TableRowSource source) {
    beginResetModel();
    source_ = std::move(source);
    if (highlighted_ && *highlighted_ >= source_.rowCount) highlighted_.reset();
    endResetModel();
}

void RowSourceModel::setRowColor(std::function<std::optional<QColor>(int)> rowColor) {
    rowColor_ = std::move(rowColor);
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void RowSourceModel::setHighlightedRow(std::optional<int> row) {
    const auto old = highlighted_;
    highlighted_ = row;
    for (auto r : {old, row})
        if (r && *r >= 0 && *r < rowCount()) emit dataChanged(index(*r, 0), index(*r, columnCount() - 1), {Qt::BackgroundRole});
}

void RowSourceModel::setColumnTitles(QStringList titles) {
    beginResetModel();
    titles_ = std::move(titles);
    endResetModel();
}

int RowSourceModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : source_.rowCount; }
int RowSourceModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(titles_.size()); }

QVariant RowSourceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !source_.cell) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: return source_.cell(index.row(), index.column()).text;
        case BadgeToneRole: {
            const TableCell cell = source_.cell(index.row(), index.column());
            return cell.badge ? QVariant(int(*cell.badge)) : QVariant();
        }
        case Qt::TextAlignmentRole: return int(source_.cell(index.row(), index.column()).alignment);
        case Qt::ForegroundRole: {
            const TableCell cell = source_.cell(index.row(), index.column());
            return cell.color ? QVariant(*cell.color) : QVariant();
        }
        case Qt::FontRole: {
            const TableCell cell = source_.cell(index.row(), index.column());
            return cell.weight != 400 ? QVariant(appFont(14, cell.weight)) : QVariant();
        }
        case Qt::BackgroundRole:
            if (highlighted_ && *highlighted_ == index.row()) return ListKeyboardNavigation::highlightColor();
            if (rowColor_) {
                if (auto color = rowColor_(index.row())) return *color;
            }
            return {};
        default: return {};
    }
}

QVariant RowSourceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= titles_.size()) return {};
    if (role == Qt::DisplayRole) return titles_[section];
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

// ---- ListKeyboardNavigation ----

void ListKeyboardNavigation::setRowCount(int count) {
    rowCount_ = std::max(0, count);
    if (highlighted_ && *highlighted_ >= rowCount_) {
        if (rowCount_ == 0) highlighted_.reset();
        else highlighted_ = rowCount_ - 1;
    }
}

void ListKeyboardNavigation::onFocusGained() {
    if (!highlighted_ && rowCount_ > 0) highlighted_ = 0;
}

void ListKeyboardNavigation::highlight(int row) {
    if (rowCount_ == 0) return;
    highlighted_ = std::clamp(row, 0, rowCount_ - 1);
}

void ListKeyboardNavigation::move(int step) {
    if (rowCount_ == 0) return;
    highlight(highlighted_.value_or(0) + step);
}

// ---- DragScrollArea ----

DragScrollArea::DragScrollArea(QWidget* child, QWidget* parent) : QScrollArea(parent) {
    setWidget(child);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->installEventFilter(this);
}

void DragScrollArea::dragStart(double x) {
    startX_ = x;
    startOffset_ = horizontalScrollBar()->value();
}

void DragScrollArea::dragUpdate(double x) {
    if (!startX_ || !startOffset_) return;
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(std::clamp(int(*startOffset_ + (*startX_ - x)), 0, bar->maximum()));
}

void DragScrollArea::dragEnd() {
    startX_.reset();
    startOffset_.reset();
}

bool DragScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) dragStart(mouse->position().x());
        } else if (event->type() == QEvent::MouseMove) {
            dragUpdate(static_cast<QMouseEvent*>(event)->position().x());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            dragEnd();
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

// ---- FlexTable ----

FlexTable::FlexTable(QStringList columnTitles, QWidget* parent) : AccentCard(Options{}, parent) {
    model_ = new RowSourceModel(std::move(columnTitles), this);
    inner_ = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner_);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    view_ = new QTableView(inner_);
    view_->setObjectName(QStringLiteral("flexTableView"));
    view_->setModel(model_);
    view_->setItemDelegate(new KitCellDelegate(view_));
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(50);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setFixedHeight(40);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setStyleSheet(QStringLiteral(
                             "QTableView { background: white; border: none; }"
                             "QTableView::item { border-bottom: 1px solid %1; padding: 0 4px; }"
                             "QHeaderView::section { background: %2; font-weight: 700; border: none; padding: 0 4px; }"
                             "QHeaderView { background: %2; border-top-left-radius: 12px; border-top-right-radius: 12px; }")
                             .arg(css(colors::divider), css(colors::tableHeader)));
    view_->installEventFilter(this);
    innerLayout->addWidget(view_);
    scroll_ = new DragScrollArea(inner_, this);
    contentLayout()->addWidget(scroll_);
    connect(view_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (navigationOn_) {
            view_->setFocus(Qt::MouseFocusReason);
            navigation_.highlight(index.row());
            syncHighlight();
        }
        if (onRowTap_) onRowTap_(index.row());
    });
    relayout();
}

void FlexTable::setSource(TableRowSource source) {
    model_->setSource(std::move(source));
    navigation_.setRowCount(model_->rowCount());
    if (navigationOn_) syncHighlight();
}

void FlexTable::setFlexes(std::vector<int> flexes) {
    flexes_ = std::move(flexes);
    relayout();
}

void FlexTable::setAvailableWidth(double width) {
    availableWidth_ = width;
    relayout();
}

void FlexTable::setWidthRule(WidthRule rule) {
    rule_ = rule;
    relayout();
}

void FlexTable::setRowColor(std::function<std::optional<QColor>(int)> rowColor) { model_->setRowColor(std::move(rowColor)); }

void FlexTable::enableKeyboardNavigation() {
    navigationOn_ = true;
    navigation_.setRowCount(model_->rowCount());
}

std::vector<int> FlexTable::columnWidths() const {
    std::vector<int> widths;
    for (int i = 0; i < model_->columnCount(); ++i) widths.push_back(view_->columnWidth(i));
    return widths;
}

void FlexTable::relayout() {
    tableWidth_ = rule_ == WidthRule::flex ? flexTableWidth(availableWidth_)
                                           : appDataTableWidth(availableWidth_, layoutTypeOf(this));
    inner_->setFixedWidth(tableWidth_);
    const std::vector<int> widths = flexColumnWidths(tableWidth_, model_->columnCount(), flexes_);
    for (int i = 0; i < int(widths.size()); ++i) view_->setColumnWidth(i, widths[i]);
}

void FlexTable::syncHighlight() {
    model_->setHighlightedRow(navigation_.highlighted());
    if (auto row = navigation_.highlighted()) {
        view_->scrollTo(model_->index(*row, 0), QAbstractItemView::PositionAtCenter);
        emit rowHighlighted(*row);
    }
}

bool FlexTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        if (event->type() == QEvent::FocusIn && navigationOn_) {
            navigation_.setRowCount(model_->rowCount());
            navigation_.onFocusGained();
            syncHighlight();
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (keyHandler_ && keyHandler_(key)) return true;
            if (navigationOn_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
                navigation_.setRowCount(model_->rowCount());
                navigation_.move(key->key() == Qt::Key_Down ? 1 : -1);
                syncHighlight();
                return true;
            }
        }
    }
    return AccentCard::eventFilter(watched, event);
}

FlexTable* paymentStatusLine(const QString& name, const QString& mobile, bool isDue, bool isReturn, QWidget* parent) {
    auto* table = new FlexTable({tr2(kCustomerName), tr2(kMobileNo), tr2(kStatus)}, parent);
    table->setWidthRule(FlexTable::WidthRule::dataTable);
    const ConditionTextType tone = paymentStatusTone(isDue, isReturn);
    const QString status = tr2(isDue ? kDue : kPaid);
    table->setSource(TableRowSource{1, [name, mobile, status, tone](int, int column) {
                                        if (column == 0) return TableCell{name};
                                        if (column == 1) return TableCell{mobile};
                                        return TableCell{status, tone};
                                    }});
    table->setMinimumHeight(40 + 50 + 8);
    return table;
}

}  // namespace uikit
