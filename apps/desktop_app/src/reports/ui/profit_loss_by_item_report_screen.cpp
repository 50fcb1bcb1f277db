/*
 * Draws the profit or loss of each product as a painted card, shows those cards in a list view and
 * builds the PDF export of the same rows. The cubit's state drives the screen: showState compares
 * it with the state shown before and picks the in-memory model when every row is held, or the
 * windowed model when rows come in pages. Both paths meet again in rowAt, which turns an index of
 * either model into a whole row for the delegate, so the painting code is the same for both.
 * Search and filter input goes to the cubit and takes effect through the next state.
 */
#include "reports/ui/profit_loss_by_item_report_screen.h"

#include "reports/ui/profit_report_parts.h"

#include "uikit/filters.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"
#include "uikit/windowed_list.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace reports {

namespace it_texts = item_wise_texts;
using namespace printing::layout;

// ---- the card ----

std::vector<ProfitLossItemCard::Tile> ProfitLossItemCard::tilesOf(const ProfitLossByItemReportRow& row) {
    const QLocale loc = uikit::currentLocale();
    std::vector<Tile> tiles{
        {uikit::tr2(it_texts::salesQty), uikit::formatAmountPlain(row.soldQty, loc), Glyph::cart, uikit::colors::successGreen},
        {uikit::tr2(it_texts::totalSales), uikit::formatTakaAmount(row.netSales, loc), Glyph::money,
         uikit::colors::successGreen},
        {uikit::tr2(it_texts::product) + QStringLiteral(" ") + uikit::tr2(it_texts::totalCost),
         uikit::formatTakaAmount(row.productCost, loc), Glyph::wallet, uikit::colors::errorRed},
        {uikit::tr2(it_texts::total) + QStringLiteral(" ") + uikit::tr2(it_texts::discount),
         uikit::formatTakaAmount(row.totalSalesDiscount, loc), Glyph::discount, uikit::colors::errorRed},
    };
    // The list therefore has four or five tiles, and paint divides the width by that number
    // instead of counting on a fixed one.
    if (row.additionalChargeMyExpense != 0)
        tiles.push_back({uikit::tr2(it_texts::expense), uikit::formatTakaAmount(row.additionalChargeMyExpense, loc),
                         Glyph::quote, uikit::colors::errorRed});
    return tiles;
}

// Zero counts as profit here, the same test as trendsUp, so the colour and the arrow of a card
// agree at break-even.
QColor ProfitLossItemCard::profitColour(const ProfitLossByItemReportRow& row) {
    return row.netProfit >= 0 ? uikit::colors::successGreen : uikit::colors::errorRed;
}

QString ProfitLossItemCard::marginText(const ProfitLossByItemReportRow& row) {
    // QString::number writes plain C-locale digits, which are then turned into the screen's
    // digits. The figure is already a percentage and is not multiplied: 12.5 gives "12.50%".
    return uikit::inScreenDigits(QString::number(row.profitMarginPercentage, 'f', 2)) + QStringLiteral("%");
}

namespace {

// Strokes are placed as fractions of the box, so a glyph scales with it. Cases change the brush as
// they go, and the save and restore pair keeps that from reaching the caller.
void paintProfitGlyph(QPainter* p, const QRectF& r, ProfitLossItemCard::Glyph glyph, const QColor& colour) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    const double w = r.width(), h = r.height(), x = r.x(), y = r.y();
    switch (glyph) {
        case ProfitLossItemCard::Glyph::cart: {
            QPainterPath path;
            path.moveTo(x + 0.05 * w, y + 0.15 * h);
            path.lineTo(x + 0.22 * w, y + 0.15 * h);
            path.lineTo(x + 0.35 * w, y + 0.65 * h);
            path.lineTo(x + 0.85 * w, y + 0.65 * h);
            path.lineTo(x + 0.95 * w, y + 0.3 * h);
            path.lineTo(x + 0.27 * w, y + 0.3 * h);
            p->drawPath(path);
            // The brush is filled after the basket path is drawn; set earlier, it would fill the
            // basket as well as the wheels.
            p->setBrush(colour);
            p->drawEllipse(QPointF(x + 0.4 * w, y + 0.85 * h), 0.07 * w, 0.07 * h);
            p->drawEllipse(QPointF(x + 0.8 * w, y + 0.85 * h), 0.07 * w, 0.07 * h);
            break;
        }
        case ProfitLossItemCard::Glyph::money:
            // The pixmap is made for the device's pixel ratio, so it stays sharp on scaled
            // displays.
            p->drawPixmap(r.toRect(), uikit::kitPixmap(uikit::KitIcon::payments, colour, int(w), p->device()->devicePixelRatioF()));
            break;
        case ProfitLossItemCard::Glyph::wallet:
            p->drawRoundedRect(QRectF(x + 0.08 * w, y + 0.22 * h, 0.84 * w, 0.62 * h), 2, 2);
            p->drawRect(QRectF(x + 0.6 * w, y + 0.42 * h, 0.32 * w, 0.22 * h));
            p->drawLine(QPointF(x + 0.2 * w, y + 0.22 * h), QPointF(x + 0.7 * w, y + 0.08 * h));
            break;
        case ProfitLossItemCard::Glyph::discount:
            p->drawEllipse(QRectF(x + 0.1 * w, y + 0.1 * h, 0.8 * w, 0.8 * h));
            p->drawLine(QPointF(x + 0.35 * w, y + 0.65 * h), QPointF(x + 0.65 * w, y + 0.35 * h));
            p->setBrush(colour);
            p->drawEllipse(QPointF(x + 0.36 * w, y + 0.36 * h), 0.05 * w, 0.05 * h);
            p->drawEllipse(QPointF(x + 0.64 * w, y + 0.64 * h), 0.05 * w, 0.05 * h);
            break;
        case ProfitLossItemCard::Glyph::quote:
            p->setBrush(colour);
            // Each mark is a dot with a tail running down and to the left; the loop draws them
            // centred at 30% and 70% of the width.
            for (double cx : {0.3, 0.7}) {
                p->drawEllipse(QPointF(x + cx * w, y + 0.42 * h), 0.13 * w, 0.13 * h);
                p->drawLine(QPointF(x + (cx + 0.12) * w, y + 0.45 * h), QPointF(x + (cx - 0.05) * w, y + 0.8 * h));
            }
            break;
    }
    p->restore();
}

// A rounded chip of small text; answers its width.
double paintProfitChip(QPainter* p, double x, double y, const QString& text, const QColor& ink, const QColor& ground) {
    // The chip adds 7 pixels of room on each side of the text and 3 above and below. Font, pen and
    // brush are left changed on the painter, so whatever is drawn next has to set its own.
    const QFont font = uikit::appFont(11, 500);
    const QFontMetricsF fm(font);
    const QRectF box(x, y, fm.horizontalAdvance(text) + 14, fm.height() + 6);
    p->setPen(Qt::NoPen);
    p->setBrush(ground);
    p->drawRoundedRect(box, 6, 6);
    p->setFont(font);
    p->setPen(ink);
    p->drawText(box, Qt::AlignCenter, text);
    return box.width();
}

}  // namespace

void ProfitLossItemCard::paint(QPainter* p, const QRect& rect, const ProfitLossByItemReportRow& row) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The 8 pixels taken off the bottom form the gap between cards and leave room for the shadow,
    // which is shifted down by 2. With kHeight at 112 the card is 104 high, and the 10 pixel
    // insets below leave 84 for content.
    const QRectF card = QRectF(rect).adjusted(2, 0, -2, -8);
    p->setPen(Qt::NoPen);
    p->setBrush(uikit::colors::cardShadow);
    p->drawRoundedRect(card.translated(0, 2), 10, 10);
    p->setPen(QPen(uikit::colors::cardBorder, 1));
    p->setBrush(Qt::white);
    p->drawRoundedRect(card, 10, 10);
    const QColor tone = profitColour(row);
    {
        QPainterPath clip;
        clip.addRoundedRect(card, 10, 10);
        // The clip gives the square bar the card's rounded corners on the left. It is switched off
        // straight after, so it does not bound the rest of the drawing.
        p->setClipPath(clip);
        p->fillRect(QRectF(card.left(), card.top(), 6, card.height()), tone);
        p->setClipping(false);
    }

    // The bar takes 6 pixels and the padding 12 on each side; the rest is split into 12 units: 4
    // for the product, 6 for the tiles and 2 for the profit. A card 630 wide has an inner width of
    // 600 and a unit of 50, so the columns are 200, 300 and 100 wide.
    const double inner = card.width() - 6 - 24;
    const double unit = inner / 12.0;
    double x = card.left() + 6 + 12;
    const double top = card.top() + 10, bottom = card.bottom() - 10;

    // The product block: the name on at most two lines, then the chips.
    {
        const QRectF block(x, top, 4 * unit - 8, bottom - top);
        const QFont nameFont = uikit::appFont(15, 700);
        const QFontMetricsF fm(nameFont);
        p->setFont(nameFont);
        p->setPen(uikit::colors::onSurface);
        // The layout is used to find where the name breaks; the lines themselves are drawn further
        // down with drawText.
        QTextLayout layout(row.productName, nameFont);
        layout.beginLayout();
        QStringList lines;
        int start = 0;
        for (int i = 0; i < 2; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // The width has to be set before textLength is read, because it decides how much text
            // the line takes.
            line.setLineWidth(block.width());
            const int end = line.textStart() + line.textLength();
            QString piece = row.productName.mid(start, end - start).trimmed();
            // If text remains after the second line, everything from that line's start is elided
            // rather than the fitted piece. The fitted piece would fit without an ellipsis and
            // hide that the name was cut.
            if (i == 1 && end < row.productName.size())
                piece = fm.elidedText(row.productName.mid(start), Qt::ElideRight, block.width());
            lines << piece;
            start = end;
        }
        layout.endLayout();
        double y = block.top();
        for (const QString& line : lines) {
            p->drawText(QRectF(block.left(), y, block.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += fm.height();
        }
        y += 6;
        double cx = block.left();
        // Without a brand, cx stays at the left edge and the barcode chip takes that place;
        // otherwise it follows the brand chip after a gap of 6.
        if (!row.brandName.isEmpty())
            cx += paintProfitChip(p, cx, y, row.brandName, uikit::colors::primary, uikit::colors::pictureBackground) + 6;
        paintProfitChip(p, cx, y, uikit::tr2(it_texts::barcode) + QStringLiteral(": ") + row.barcode,
                        uikit::colors::secondaryText, uikit::colors::softFill);
        x += 4 * unit;
    }
    // The product block ends 8 pixels before the column's edge at x, so the line at x - 4 runs
    // down the middle of that gap.
    p->setPen(QPen(uikit::colors::cardBorder, 1));
    p->drawLine(QPointF(x - 4, top), QPointF(x - 4, bottom));

    // The figure tiles, spread evenly.
    {
        const std::vector<Tile> tiles = tilesOf(row);
        // tilesOf gives at least four tiles, so the divisor is never zero. With a unit of 50, four
        // tiles are 75 wide each and five are 60.
        const double width = 6 * unit / double(tiles.size());
        for (size_t i = 0; i < tiles.size(); ++i) {
            const QRectF tile(x + double(i) * width, top, width, bottom - top);
            paintProfitGlyph(p, QRectF(tile.center().x() - 10, tile.top() + 4, 20, 20), tiles[i].glyph, tiles[i].colour);
            p->setFont(uikit::appFont(14, 700));
            p->setPen(tiles[i].colour);
            p->drawText(QRectF(tile.left() + 2, tile.top() + 28, tile.width() - 4, 24), Qt::AlignCenter,
                        QFontMetricsF(uikit::appFont(14, 700)).elidedText(tiles[i].value, Qt::ElideRight, tile.width() - 4));
            p->setFont(uikit::appFont(12));
            p->setPen(uikit::colors::secondaryText);
            // The label may wrap within 32 pixels starting at 52, which ends exactly at the 84
            // pixels of content height. A lower kHeight would push it out of the card.
            p->drawText(QRectF(tile.left() + 2, tile.top() + 52, tile.width() - 4, 32), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                        tiles[i].label);
        }
        x += 6 * unit;
    }
    p->setPen(QPen(uikit::colors::cardBorder, 1));
    p->drawLine(QPointF(x - 4, top), QPointF(x - 4, bottom));

    // The profit block, to the right.
    {
        // The width is 4 less than two units to make up for the shifted left edge, so the right
        // edge keeps the card's 12 pixel padding.
        const QRectF block(x + 4, top, 2 * unit - 4, bottom - top);
        p->setFont(uikit::appFont(11));
        p->setPen(uikit::colors::secondaryText);
        p->drawText(QRectF(block.left(), block.top() + 2, block.width(), 16), Qt::AlignRight | Qt::AlignVCenter,
                    uikit::tr2(it_texts::netProfit));
        const QFont big = uikit::appFont(18, 700);
        p->setFont(big);
        p->setPen(tone);
        p->drawText(QRectF(block.left(), block.top() + 20, block.width(), 28), Qt::AlignRight | Qt::AlignVCenter,
                    QFontMetricsF(big).elidedText(uikit::formatTakaAmount(row.netProfit, uikit::currentLocale()),
                                                  Qt::ElideRight, block.width()));
        const QFont small = uikit::appFont(12, 600);
        const QString margin = marginText(row);
        // The 34 extra pixels cover 24 before the text (6 of padding, the 16 wide arrow and a gap
        // of 2), 8 after it, and 2 spare so that rounding does not crowd the text. The adjusted
        // rectangle for the text below uses the same 24 and 8.
        const double pillWidth = QFontMetricsF(small).horizontalAdvance(margin) + 34;
        const QRectF pill(block.right() - pillWidth, block.top() + 54, pillWidth, 24);
        // A copy is made translucent for the pill's ground, because the arrow and the text still
        // need the opaque tone.
        QColor tint = tone;
        tint.setAlpha(36);
        p->setPen(Qt::NoPen);
        p->setBrush(tint);
        p->drawRoundedRect(pill, 12, 12);
        p->drawPixmap(QRect(int(pill.left() + 6), int(pill.top() + 4), 16, 16),
                      uikit::kitPixmap(trendsUp(row) ? uikit::KitIcon::arrowUp : uikit::KitIcon::arrowDown, tone, 16,
                                       p->device()->devicePixelRatioF()));
        p->setFont(small);
        p->setPen(tone);
        p->drawText(pill.adjusted(24, 0, -8, 0), Qt::AlignCenter, margin);
    }
    p->restore();
}

// ---- the list ----

void ProfitLossItemModel::setRows(QList<ProfitLossByItemReportRow> rows) {
    // The reset calls must enclose the swap: attached views drop their old indexes and read the
    // row count again afterwards.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QVariant ProfitLossItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const ProfitLossByItemReportRow& row = rows_[index.row()];
    // The cards are painted from whole rows, not from these roles; the name serves as the item's
    // text, for instance for accessibility tools.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row.productName;
    if (role == Qt::UserRole) return row.productId;
    return {};
}

void ProfitLossItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    if (const std::optional<ProfitLossByItemReportRow> row = rowAt_(index))
        ProfitLossItemCard::paint(painter, option.rect, *row);
}

QSize ProfitLossItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // As wide as the list shows: a card never reaches past the window.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The height is the same whatever the index, which the list's uniform item sizes depend on.
    // Without an item view as the widget, the width falls back to the option's rectangle.
    return {view ? view->viewport()->width() : option.rect.width(), ProfitLossItemCard::kHeight};
}

// ---- the PDF ----

QString ProfitLossByItemReportPdf::inDocumentDigits(const QString& text) const {
    // Digits follow the language of the document's context, whereas the card's marginText follows
    // the screen's.
    return context().language == uikit::Language::bengali ? uikit::toBengaliDigits(text) : text;
}

// The nine texts must stay in the order of the headings and widths in build. Unlike the card, the
// table keeps the expense cell at zero, since a column cannot be left out for one row, and it
// gives the margin one decimal instead of two.
QStringList ProfitLossByItemReportPdf::cellTexts(const ProfitLossByItemReportRow& row) const {
    const QLocale loc = locale();
    const auto amount = [&](double v) { return uikit::formatTakaAmount(v, loc); };
    return {row.productName,
            row.brandName,
            uikit::formatAmountPlain(row.soldQty, loc),
            amount(row.netSales),
            amount(row.productCost),
            amount(row.totalSalesDiscount),
            amount(row.additionalChargeMyExpense),
            amount(row.netProfit),
            inDocumentDigits(QString::number(row.profitMarginPercentage, 'f', 1)) + QStringLiteral("%")};
}

// The sums run over the unformatted figures, so the rounding of single cells does not add up.
// Profit is summed from each row's net profit, not worked out from the sales and cost totals.
// Without rows, every total is zero.
std::vector<std::pair<QString, QString>> ProfitLossByItemReportPdf::totals() const {
    double qty = 0, sales = 0, cost = 0, discount = 0, profit = 0;
    for (const ProfitLossByItemReportRow& row : rows_) {
        qty += row.soldQty;
        sales += row.netSales;
        cost += row.productCost;
        discount += row.totalSalesDiscount;
        profit += row.netProfit;
    }
    const QLocale loc = locale();
    return {{text(it_texts::totalQuantity), uikit::formatAmountPlain(qty, loc)},
            {text(it_texts::totalSales), uikit::formatTakaAmount(sales, loc)},
            {text(it_texts::totalCost), uikit::formatTakaAmount(cost, loc)},
            {text(it_texts::total) + QStringLiteral(" ") + text(it_texts::discount), uikit::formatTakaAmount(discount, loc)},
            {text(it_texts::total) + QStringLiteral(" ") + text(it_texts::profit), uikit::formatTakaAmount(profit, loc)}};
}

PdfDocument ProfitLossByItemReportPdf::build() const {
    std::vector<QStringList> body;
    for (const ProfitLossByItemReportRow& row : rows_) body.push_back(cellTexts(row));
    // Widths and headings pair up by position with the cells of cellTexts, so a new column has to
    // be added in all three places. The widths add up to 547, and widening one column makes the
    // whole table wider.
    BoxPtr table = reportPdfTable({120, 50, 40, 65, 65, 60, 42, 65, 40},
                                  pdfTexts({it_texts::productName, it_texts::brandName, it_texts::qty, it_texts::sales,
                                            it_texts::totalCost, it_texts::discount, it_texts::expense,
                                            it_texts::profit, it_texts::percent}),
                                  body, 8, 8, 2);
    BoxPtr signature = column({sized(90, 0.5, rule(0.5, Qt::black)), gap(3), reportPdfText(text(it_texts::authorizedSignature), 10)});
    std::vector<BoxPtr> lines;
    for (const auto& [label, value] : totals()) lines.push_back(reportPdfLabelValue(label, value));
    // Both halves expand to share the row. Aligning them at the start of the cross axis keeps the
    // signature at the top beside the taller stack of totals.
    BoxPtr block = row({expanded(signature), expanded(padding(30, 0, 0, 0, column(std::move(lines))))},
                       RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start});
    return reportPdfStandardDocument({std::move(table), gap(20), block});
}

// ---- the screen ----

ProfitLossByItemReportScreen::ProfitLossByItemReportScreen(std::unique_ptr<ProfitLossByItemReportCubit> cubit,
                                                           ReportPageServices services, QWidget* parent)
    : ReportScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("itemWiseProfitLossReport"));
    // The constructor's own parameter was moved into the base and is empty by now, so the pointer
    // is taken from the member. The search and filter callbacks capture it.
    ProfitLossByItemReportCubit* c = cubit_.get();
    makePeriodFrame(it_texts::title, ReportPeriodKind::today, &ProfitLossByItemReportCubit::loadProfitLossByItemReport,
                    &ProfitLossByItemReportScreen::exportPdf);
    addReportSubtitle(frame_, profit_texts::subtitle);
    search_ = new uikit::SearchTextField(it_texts::searchProducts, 20, frame_);
    search_->setObjectName(QStringLiteral("itemWiseSearch"));
    search_->setMinimumWidth(140);
    search_->setMaximumWidth(240);
    fitReportTitle(frame_);
    // Each of the two inputs sends its own new value with the other's value read from the state at
    // that moment, so typing keeps the chosen filter and choosing a filter keeps the search text.
    connect(search_, &QLineEdit::textChanged, this,
            [c](const QString& text) { c->applyItemSearchAndFilter(c->state().profitFilter, text); });
    frame_->filterSlot()->addWidget(search_);
    filter_ = new uikit::ChoiceFilterMenu(
        {uikit::OptionKey::all, uikit::OptionKey::profit, uikit::OptionKey::loss}, uikit::OptionKey::all,
        [c](uikit::OptionKey choice) { c->applyItemSearchAndFilter(choice, c->state().searchText); }, frame_);
    filter_->setObjectName(QStringLiteral("itemWiseProfitFilter"));
    frame_->addAfterExport(filter_);

    model_ = new ProfitLossItemModel(this);
    list_ = new QListView(frame_);
    list_->setObjectName(QStringLiteral("itemWiseCards"));
    // The delegate paints from the whole row, so the cell callback has nothing to supply and
    // returns an empty cell.
    window_ = new uikit::WindowedListModel({QString()}, [](const uikit::WindowedListModel::Row&, int, int) {
        return uikit::TableCell{};
    }, this);
    // Taking the cubit's constant keeps the window and the cubit's pages cut at the same row
    // boundaries.
    window_->setPageSize(ProfitLossByItemReportCubit::kPageSize);
    list_->setModel(model_);
    // The delegate asks through rowAt instead of holding a model, so it keeps working when
    // showModel swaps the list's model.
    list_->setItemDelegate(new ProfitLossItemDelegate([this](const QModelIndex& index) { return rowAt(index); }, list_));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A resize lays the items out again, so the cards take the viewport's new width from sizeHint.
    list_->setResizeMode(QListView::Adjust);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    frame_->setTable(list_);

    // This comes after the widgets and both models are built, because showState uses the filter,
    // the list and the window.
    followState(&ProfitLossByItemReportScreen::showState);
    // The cards paint their texts themselves: repainted once the language's state is shown.
    uikit::onLanguageChanged(this, [this] { list_->viewport()->update(); });
}

namespace {

// A page of cards as the windowed model keeps them: each keyed by its product, the row whole.
uikit::WindowedListModel::Rows itemModelRows(const database::engine::QueryResult& page) {
    uikit::WindowedListModel::Rows rows;
    rows.reserve(size_t(page.size()));
    for (int i = 0; i < page.size(); ++i) {
        ProfitLossByItemReportRow row = profitLossByItemRowOf(ResultRow(page, i));
        // The key is copied out before the row is moved into the variant on the next line; read
        // afterwards, the id could be gone.
        QString key = row.productId;
        rows.push_back({std::move(key), {QVariant::fromValue(std::move(row))}});
    }
    return rows;
}

}  // namespace

// The index's own model decides where the row comes from. The windowed model may have no row for
// an index yet; the empty result then makes the delegate paint nothing.
std::optional<ProfitLossByItemReportRow> ProfitLossByItemReportScreen::rowAt(const QModelIndex& index) const {
    if (index.model() == model_) {
        if (index.row() >= model_->rows().size()) return std::nullopt;
        return model_->rows()[index.row()];
    }
    const std::optional<uikit::WindowedListModel::Row> row = window_->rowAt(index.row());
    if (!row || row->values.isEmpty()) return std::nullopt;
    // itemModelRows stores the whole row as the first and sole value, so it can be taken back out
    // here by type.
    return row->values.first().value<ProfitLossByItemReportRow>();
}

void ProfitLossByItemReportScreen::showModel(QAbstractItemModel* model) {
    // Setting the same model again would reset the view, so that case ends here.
    if (list_->model() == model) return;
    // Qt's setModel creates a new selection model and leaves the old one alive. The old pointer
    // has to be fetched before the call and deleted after it, or one would pile up with each swap.
    QItemSelectionModel* old = list_->selectionModel();
    list_->setModel(model);
    delete old;
}

void ProfitLossByItemReportScreen::showState(const ProfitLossByItemReportState& state) {
    // shown_ is empty until the first state has been shown, so each comparison with it tests that
    // first.
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    if (filter_->current() != state.profitFilter) filter_->setCurrent(state.profitFilter);
    const bool loading = state.status == ProfitLossByItemReportStatus::loading;
    if (state.holdsEveryRow()) {
        const QList<ProfitLossByItemReportRow>& rows = state.shownRows();
        frame_->showBody(loading, rows.isEmpty());
        // The model is filled again just when its rows would differ, because a reset makes the
        // view start over. The rows are set before showModel, so the list attaches to a model that
        // is already filled.
        if (list_->model() != model_ || !shown_ || shown_->shownRows() != rows) model_->setRows(rows);
        showModel(model_);
        // Forgetting the window's list makes the next paged state set a new feed, even if it names
        // the same list as before.
        windowList_.reset();
    } else {
        // The list in force has its count and, searched, its first page.
        const bool answered = state.countOfList == state.list && state.matchesOfList == state.list;
        // A count of zero is believed once it belongs to the list in force; until then an empty
        // result is not announced and the list keeps its present model.
        frame_->showBody(loading, answered && state.count == 0);
        if (answered) {
            // A different list needs a new feed, set before the window is shown. For the same
            // list, changed rows or a changed count call for a refresh. Reading shown_ there needs
            // no test: windowList_ is set in this method, which ends by storing shown_, so a match
            // means an earlier state exists.
            if (windowList_ != state.list) {
                window_->setFeed(cubit_->pages().feed<uikit::WindowedListModel::Feed>(itemModelRows), state.count);
                windowList_ = state.list;
                showModel(window_);
            } else if (shown_->rows != state.rows || shown_->filteredRows != state.filteredRows ||
                       shown_->count != state.count) {
                window_->refresh(state.count);
            }
        }
    }
    // Stored last, because the comparisons above need the previous state.
    shown_ = state;
}

void ProfitLossByItemReportScreen::exportPdf() {
    const ProfitLossByItemReportState& state = cubit_->state();
    // The document's context is built from the business, so without one there is nothing to print
    // and the call ends quietly.
    if (!state.business) return;
    const auto print = [this](const QList<ProfitLossByItemReportRow>& rows) {
        const ProfitLossByItemReportState& shown = cubit_->state();
        ProfitLossByItemReportPdf pdf(reportPdfContext(*shown.business, shown.period, it_texts::title, services_), rows);
        // The closure holds its own copy of the document, rows included, so it does not depend on
        // the local pdf, which ends with this lambda.
        runReportExport(frame_, [pdf] { return pdf.build(); }, services_.print);
    };
    if (state.holdsEveryRow()) {
        print(state.shownRows());
        return;
    }
    // In paged mode the state lacks the full list, so the rows are read through the cubit's pages
    // and then handed to the same print step.
    exportEveryRow<ProfitLossByItemReportRow>(cubit_->pages(), profitLossByItemRowsOf, print);
}

}  // namespace reports
