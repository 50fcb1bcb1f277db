/*
 * Lists the vouchers of a period, narrowed by user and by type, with status pills, a copy sign
 * beside each invoice number, and totals. The period, user and type controls ask the state object
 * for a new load; the state then returns through showState, which updates only what differs from
 * the state last shown. The table is fed by pages, so its totals come from the state and not from
 * the rows read so far. Two delegates paint the invoice and status columns over a common cell
 * ground. The export reads every row first and then builds the PDF, which shares the status texts
 * and total cards with the screen.
 */
#include "reports/ui/user_wise_transaction_report_screen.h"

#include "books/data/transaction_type.h"
#include "reports/ui/report_voucher_opening.h"
#include "uikit/cards.h"
#include "uikit/theme.h"
#include "uikit/filters.h"
#include "uikit/tables.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

namespace reports {

namespace uw = user_wise_texts;
using namespace printing::layout;

uikit::Tx userWiseRowStatusText(UserWiseRowStatus status) {
    switch (status) {
        case UserWiseRowStatus::due: return uw::due;
        case UserWiseRowStatus::paid: return uw::paid;
        case UserWiseRowStatus::advance: return uw::advance;
        // The none status leaves the switch for the empty text below. Having no default label lets
        // a compiler warn when a new status is not handled.
        case UserWiseRowStatus::none: break;
    }
    return uikit::Tx{"", ""};
}

// The count, the grand total and the net amount are always there; the eight figures between them
// appear only when not 0. A period with sales alone thus gives four cards, and one with every
// figure gives eleven.
std::vector<UserWiseTotalCard> userWiseTotalCards(const UserWiseTotals& t) {
    std::vector<UserWiseTotalCard> cards{{uw::totalTransactions, double(t.transactions), std::nullopt, true}};
    // The tone is fixed for each label: sales, purchase returns, cash in and paid pass true, the
    // other four false. A negative value is also not 0 and so gets its card.
    const auto whenNotZero = [&cards](const uikit::Tx& label, double value, bool tone) {
        if (value != 0) cards.push_back({label, value, tone, false});
    };
    whenNotZero(uw::totalSales, t.sales, true);
    whenNotZero(uw::totalPurchase, t.purchase, false);
    whenNotZero(uw::totalSalesReturn, t.salesReturn, false);
    whenNotZero(uw::totalPurchaseReturn, t.purchaseReturn, true);
    whenNotZero(uw::cashIn, t.cashIn, true);
    whenNotZero(uw::cashOut, t.cashOut, false);
    whenNotZero(uw::totalPaid, t.paid, true);
    whenNotZero(uw::totalDue, t.due, false);
    cards.push_back({uw::grandTotal, t.grandTotal, std::nullopt, false});
    // Only the net amount takes its tone from its value: 0 counts as true, -50 as false.
    cards.push_back({uw::netAmount, t.net, t.net >= 0, false});
    return cards;
}

// ---- PDF ----

UserWiseTransactionReportPdf::UserWiseTransactionReportPdf(ReportPdfContext context,
                                                           QList<UserWiseTransactionRow> rows, QString userText,
                                                           QString kindText)
    : ReportPdfFrame(std::move(context)),
      rows_(std::move(rows)),
      userText_(std::move(userText)),
      kindText_(std::move(kindText)) {}

PdfDocument UserWiseTransactionReportPdf::build() const {
    const QLocale loc = locale();
    const std::vector<QStringList> body = pdfBody(rows_, [&](const UserWiseTransactionRow& r, int i) -> QStringList {
        // A type without a known name is printed as its raw stored text, so the cell still says
        // something.
        const std::optional<uikit::Tx> type = books::transactionTypeNameTx(r.transactionType);
        return {uikit::formatAmountPlain(i + 1, loc),
                type ? text(*type) : r.transactionType,
                pdfDate(r.transactionDate),
                r.partyName,
                r.docNo,
                text(userWiseRowStatusText(userWiseRowStatus(r))),
                uikit::formatTakaAmount(r.totalAmount, loc)};
    });
    std::vector<BoxPtr> items;
    // The totals are worked out from the printed rows, not taken from the screen. The first card
    // is a plain count; the others are written as amounts of money. At three to a line, four cards
    // take two lines and eleven take four.
    for (const UserWiseTotalCard& card : userWiseTotalCards(userWiseTotals(rows_)))
        items.push_back(reportPdfBoldLabelValue(text(card.label), card.isCount
                                                                      ? uikit::formatAmountPlain(card.value, loc)
                                                                      : uikit::formatTakaAmount(card.value, loc)));
    // A 1 pt light grey frame around the totals, 8 inside.
    BoxPtr totals = filled(uikit::colors::cardBorder,
                           padding(1, 1, 1, 1,
                                   filled(Qt::white, padding(8, 8, 8, 8,
                                                             grid(GridSpec{.columns = 3,
                                                                           .cells = std::move(items),
                                                                           .columnSpacing = 20,
                                                                           .rowSpacing = 4})))));
    // The user and type values arrive as finished text; only the two labels are translated here.
    const QString third = text(uw::user) + QStringLiteral(": ") + userText_ + QStringLiteral(" | ") + text(uw::type) +
                          QStringLiteral(": ") + kindText_;
    // The seven widths, 485 in all, the seven headings and the seven texts of a body row go
    // together by position, so a column has to be added or moved in all three.
    return reportPdfDocument(
        {reportPdfStandardHeader(loadBusinessLogo(), reportPdfDateTexts().headerDate), gap(5),
         reportPdfThreeLineTitle(context().title, periodLine(), third), gap(10),
         reportPdfTable({25, 85, 60, 110, 75, 55, 75},
                        {text(uw::sn), text(uw::type), text(uw::date), text(uw::customer), text(uw::invoiceNo),
                         text(uw::status), text(uw::totalAmount)},
                        body),
         gap(15), totals});
}

// ---- the copy glyph ----

DocNoCopyDelegate::DocNoCopyDelegate(std::function<void(int row)> onCopy, QObject* parent)
    : QStyledItemDelegate(parent),
      onCopy_(std::move(onCopy)) {}

namespace {

// Paints a cell as the report table does without its text: the highlighted row's ground, then the
// cell's ground and the row's bottom line; takes the text out of `opt` and answers it.
QString paintCellGround(QPainter* painter, QStyleOptionViewItem& opt, const QModelIndex& index) {
    const QString text = opt.text;
    // Emptied before the style draws the item; otherwise the style would paint the text as well,
    // beneath what the delegate draws.
    opt.text.clear();
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QColor>()) painter->fillRect(opt.rect, background.value<QColor>());
    (opt.widget ? opt.widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    return text;
}

}  // namespace

// Text, a gap of 6 and the glyph are centred as one group. In a cell from 0 to 99, with a text 40
// wide and, for example, a glyph 12 wide, the group is 58 wide, starts at 21 and puts the glyph at
// 67. A text 120 wide would push it to 126, so it is held at 87, inside the cell. Painting and
// clicking both use this result, which keeps the drawn sign and its hit area together.
QRect DocNoCopyDelegate::glyphRect(const QStyleOptionViewItem& option, const QString& text) const {
    if (text.isEmpty()) return {};
    const int textWidth = option.fontMetrics.horizontalAdvance(text);
    const int whole = textWidth + 6 + kGlyph;
    const int left = option.rect.left() + std::max(0, (option.rect.width() - whole) / 2) + textWidth + 6;
    return QRect(std::min(left, option.rect.right() - kGlyph), option.rect.center().y() - kGlyph / 2, kGlyph, kGlyph);
}

void DocNoCopyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = paintCellGround(painter, opt, index);
    // A row without a number gets its ground and bottom line, but no copy sign.
    if (text.isEmpty()) return;
    const QRect glyph = glyphRect(opt, text);
    // The view paints its cells with one painter, so the font, pen and brush set here must be put
    // back.
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(QPalette::Text));
    // The text's space ends 6 before the glyph, and right alignment brings the text up to that
    // edge. A number too long for it is shortened in the middle, so its beginning and its end stay
    // readable.
    const QRect textRect(opt.rect.left(), opt.rect.top(), glyph.left() - 6 - opt.rect.left(), opt.rect.height());
    painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter,
                      opt.fontMetrics.elidedText(text, Qt::ElideMiddle, textRect.width()));
    // Two overlapping sheets: the copy sign.
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(uikit::colors::primary);
    pen.setWidthF(1.2);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(glyph.left() + 0.5, glyph.top() + 0.5, 8, 8), 1.5, 1.5);
    // The white fill of the second sheet covers the corner of the first, which makes it lie in
    // front.
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(QRectF(glyph.left() + 3.5, glyph.top() + 3.5, 8, 8), 1.5, 1.5);
    painter->restore();
}

// Acts on the release of the left button. Other kinds of event go to the base class, and a release
// away from the glyph returns false, which leaves it unhandled; true is returned after the copy
// callback's turn. The mouse position and the cell's rectangle are both in the view's viewport
// coordinates, so they compare directly.
bool DocNoCopyDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    // A little room around the small glyph, so that it is easy to hit.
    const QRect hit = glyphRect(option, index.data().toString()).adjusted(-4, -4, 4, 4);
    if (!hit.isValid() || !hit.contains(mouse->position().toPoint())) return false;
    if (onCopy_) onCopy_(index.row());
    return true;
}

StatusPillDelegate::StatusPillDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void StatusPillDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = paintCellGround(painter, opt, index);
    const QVariant tone = index.data(uikit::KitTableModel::BadgeToneRole);
    // Without a text or a tone there is no pill, only the ground painted above.
    if (text.isEmpty() || !tone.isValid()) return;
    const QColor color = uikit::conditionColor(uikit::ConditionTextType(tone.toInt()));
    const QFont font = uikit::appFont(12, 500);
    // Measured with the pill's own font, not the cell's, so the pill fits the text drawn in it. A
    // text 24 wide and 15 high gives a pill of 40 by 19, and half its height as the radius, 9.5,
    // rounds the ends fully.
    const QFontMetrics metrics(font);
    QRect pill(QPoint(0, 0), QSize(metrics.horizontalAdvance(text) + 16, metrics.height() + 4));
    pill.moveCenter(opt.rect.center());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawRoundedRect(QRectF(pill), pill.height() / 2.0, pill.height() / 2.0);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(pill, Qt::AlignCenter, text);
    painter->restore();
}

// ---- the screen ----

namespace {

// The table's cell of a row, centred: the serial number, type, date, party, number, status, amount.
uikit::TableCell userWiseCell(const UserWiseTransactionRow& row, int index, int column, uikit::DateType dateType) {
    const QLocale loc = uikit::currentLocale();
    uikit::TableCell cell;
    cell.alignment = Qt::AlignCenter;
    // The case numbers are the column positions of the titles in the constructor, and the last
    // column falls to the default.
    switch (column) {
        case 0: cell.text = uikit::formatAmountPlain(index + 1, loc); break;
        case 1:
            cell.text = books::shownTransactionTypeName(row.transactionType);
            break;
        case 2: cell.text = uikit::formatEpochMillisAsDate(loc, row.transactionDate, dateType); break;
        case 3: cell.text = row.partyName; break;
        case 4: cell.text = row.docNo; break;
        case 5: {
            const UserWiseRowStatus status = userWiseRowStatus(row);
            // An advance is shown in the positive tone like a paid voucher; only a due one is
            // negative. With no status the text stays empty, and StatusPillDelegate then draws no
            // pill.
            if (status != UserWiseRowStatus::none) {
                cell.text = uikit::tr2(userWiseRowStatusText(status));
                cell.badge = status == UserWiseRowStatus::due ? uikit::ConditionTextType::negative
                                                              : uikit::ConditionTextType::positive;
            }
            break;
        }
        default: cell.text = uikit::formatTakaAmount(row.totalAmount, loc); break;
    }
    return cell;
}

}  // namespace

// Builds the controls from top to bottom and follows the state at the end. Each control passes on
// only the one filter that it changes.
UserWiseTransactionReportScreen::UserWiseTransactionReportScreen(std::unique_ptr<UserWiseTransactionReportCubit> cubit,
                                                                 ReportPageServices services, QWidget* parent)
    : ReportTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("userWiseTransactionReport"));
    UserWiseTransactionReportCubit* c = cubit_.get();
    // The frame comes first, since the pickers below are placed in its filter slot.
    makePeriodFrame(
        uw::title, ReportPeriodKind::monthToDate,
        [](UserWiseTransactionReportCubit& c, const uikit::DateRange& period) {
            c.loadUserWiseTransactionReport({.period = period});
        },
        &UserWiseTransactionReportScreen::exportPdf);
    userPicker_ = new uikit::SearchableDropdown(uw::user, frame_);
    userPicker_->setObjectName(QStringLiteral("userWiseUserPicker"));
    userPicker_->setFixedWidth(220);
    frame_->filterSlot()->addWidget(userPicker_);
    connect(userPicker_, &uikit::SearchableDropdown::chosen, this, [c](int index) {
        // The first entry is "All"; the users follow.
        const QList<BusinessUserModel>& users = c->state().users;
        // Entry 3 stands for users[2]. Entry 0, an index past the list and a user without an id
        // all clear the user filter.
        if (index >= 1 && index <= users.size() && !users[index - 1].id.isEmpty())
            c->loadUserWiseTransactionReport({.user = users[index - 1]});
        else
            c->loadUserWiseTransactionReport({.clearUser = true});
    });
    kindMenu_ = new uikit::ChoiceFilterMenu(
        userWiseTypeOptions(), cubit_->state().typeFilter,
        [c](uikit::OptionKey type) { c->loadUserWiseTransactionReport({.type = type}); }, frame_);
    kindMenu_->setObjectName(QStringLiteral("userWiseKindMenu"));
    frame_->filterSlot()->addWidget(kindMenu_);
    const std::vector<uikit::Tx> titles{uw::sn,        uw::type,   uw::date,       uw::customer,
                                        uw::invoiceNo, uw::status, uw::totalAmount};
    // The titles, the column shares and the cases of userWiseCell have to keep the same order.
    setWindowedReportTable<UserWiseTransactionRow>(titles, {1, 3, 3, 4, 4, 3, 3},
                                                   UserWiseTransactionReportCubit::kPageSize, userWiseCell);
    // The view does not take ownership of a column delegate, so the table is made the parent of
    // both. The copy delegate is also kept in a field, because copyGlyphRect asks it for its
    // geometry.
    copyDelegate_ = new DocNoCopyDelegate([this](int row) { copyDocNo(row); }, table_);
    table_->view()->setItemDelegateForColumn(kInvoiceColumn, copyDelegate_);
    table_->view()->setItemDelegateForColumn(kStatusColumn, new StatusPillDelegate(table_));
    openWindowedRowVouchers<UserWiseTransactionRow>([](const UserWiseTransactionRow& row) {
        return ReportVoucher{row.id, {row.transactionTypeKey}};
    });
    // Comes last, because showState uses the pickers, the frame and the table set up above.
    followState(&UserWiseTransactionReportScreen::showState);
}

// Builds the style option that a paint would get, with the row's rectangle and the view's font,
// and leaves the sum to the delegate. The result is in viewport coordinates, and is empty when the
// row has no number.
QRect UserWiseTransactionReportScreen::copyGlyphRect(int row) const {
    QTableView* view = table_->view();
    const QModelIndex index = view->model()->index(row, kInvoiceColumn);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.font = view->font();
    option.fontMetrics = QFontMetrics(view->font());
    return copyDelegate_->glyphRect(option, index.data().toString());
}

void UserWiseTransactionReportScreen::copyDocNo(int row) {
    // The number comes from the row's data, so it is copied whole even where the cell shows it
    // shortened. A row whose page is not at hand, or one without a number, leaves the clipboard as
    // it was.
    const std::optional<UserWiseTransactionRow> shown = windowedRow<UserWiseTransactionRow>(row);
    if (!shown || shown->docNo.isEmpty()) return;
    QGuiApplication::clipboard()->setText(shown->docNo, QClipboard::Clipboard);
    if (isVisible()) uikit::showStatusToast(this, uikit::tr2(uw::copied), std::nullopt, uikit::ScaffoldStatus::success);
}

void UserWiseTransactionReportScreen::showState(const UserWiseTransactionReportState& state) {
    // A first state fills everything, as nothing has been shown yet. "All" goes in ahead of the
    // users, which is the offset of one that the picker's handler counts on.
    if (!shown_ || shown_->users != state.users) {
        std::vector<uikit::DropdownEntry> entries{{uikit::tr2(uw::all), QString(), true}};
        for (const BusinessUserModel& u : state.users) entries.push_back({u.userName, QString(), true});
        userPicker_->setEntries(std::move(entries));
    }
    if (!shown_ || shown_->selectedUser != state.selectedUser)
        userPicker_->lineEdit()->setText(state.selectedUser ? state.selectedUser->userName : uikit::tr2(uw::all));
    if (!shown_ || shown_->typeFilter != state.typeFilter) kindMenu_->setCurrent(state.typeFilter);
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    const bool loading = state.status == UserWiseTransactionReportStatus::loading;
    // Whether the body is empty is judged by the count in the totals, which covers the whole load
    // and not just one page.
    frame_->showBody(loading, state.totals.transactions == 0);
    // The table is fed again only once a load has ended, when the status has changed or the rows
    // belong to another load. Other changes of state leave the rows and the totals alone.
    if (!loading && (!shown_ || shown_->status != state.status || shown_->rowsOfLoad != state.rowsOfLoad)) {
        feedWindowedReportTable<&userWiseTransactionRowsOf, &UserWiseTransactionRow::id>(state.totals.transactions);
        std::vector<uikit::SummaryEntry> totals;
        for (const UserWiseTotalCard& card : userWiseTotalCards(state.totals))
            totals.push_back({card.tone, uikit::tr2(card.label), card.value});
        frame_->setTotals(totals);
    }
    // Stored at the end, since every comparison above needs the previous state.
    shown_ = state;
}

void UserWiseTransactionReportScreen::exportPdf() {
    const UserWiseTransactionReportState& state = cubit_->state();
    // Both texts are taken before the rows are read and are captured by value, so the title line
    // names the filters in force when the export began.
    const QString userText = state.selectedUser ? state.selectedUser->userName : uikit::tr2(uw::all);
    const QString kindText = uikit::enumLabel(state.typeFilter);
    // Goes through all pages, not only those the table has read while scrolling; the PDF is built
    // when the full list is there.
    exportEveryRow<UserWiseTransactionRow>(cubit_->pages(), userWiseTransactionRowsOf,
                                           [this, userText, kindText](const QList<UserWiseTransactionRow>& rows) {
                                               exportReportPdf<UserWiseTransactionReportPdf>(uw::title, rows, userText,
                                                                                             kindText);
                                           });
}

}  // namespace reports
