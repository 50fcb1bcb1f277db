/*
 * A card that shows a titled table of text: a header line with an optional scope menu and a "View
 * More" button, a band of column titles, then rows or an empty view. The constructor builds the
 * fixed parts without text and retranslate() fills them, at once and again on each language
 * change. setCells() replaces the rows as a whole. The band and the rows both pass through
 * lineOf(), which gives them the same stretches and side margins and so keeps the columns in line.
 */
#include "dashboard/ui/dashboard_list_card.h"

#include "dashboard/ui/dashboard_parts.h"
#include "dashboard/ui/dashboard_texts.h"

#include "uikit/filters.h"
#include "uikit/layout.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dashboard {

namespace {
// Pixels on each side of every column but the first: 6 + 6 = 12 between the second and third
// columns, 6 between the first and second.
constexpr int kCellSidePadding = 6;
}

// `headers` sets the number of columns; `flexes` and `wholeColumns` are matched to it by index and
// may be shorter. A missing flex counts as 1, a missing flag as false.
DashboardListCardBase::DashboardListCardBase(uikit::Tx title, std::vector<uikit::Tx> headers, std::vector<int> flexes,
                                             std::vector<bool> wholeColumns, std::function<void()> onViewMore,
                                             std::optional<ListScopeMenu> scopeMenu, QWidget* parent)
    : uikit::AccentCard(uikit::AccentCard::Options{uikit::BorderShadowGeometry::top, false, uikit::colors::primary,
                                                   Qt::white, 12, QMargins(0, 0, 0, 0)},
                        parent),
      title_tx_(title),
      headers_(std::move(headers)),
      flexes_(std::move(flexes)),
      whole_(std::move(wholeColumns)),
      onViewMore_(std::move(onViewMore)),
      scope_(std::move(scopeMenu)) {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("listCardScroll"));
    // The inner widget follows the width of the viewport, so with the horizontal bar off the
    // content is fitted to the card and only its height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("listCardInner"));
    inner->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the rule to this widget; a bare declaration would pass to
    // its children too.
    inner->setStyleSheet(QStringLiteral("#listCardInner { background: transparent; }"));
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(10, 6, 10, 8);
    column->setSpacing(4);

    // The header line: title, then the scope menu and "View More" at the end.
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    title_ = new ClippedLabel(1, inner);
    title_->setObjectName(QStringLiteral("listCardTitle"));
    title_->setFont(uikit::appFont(uikit::responsiveDouble(this, 15, 13, 14), 600));
    // The stretch gives the title the spare width, which pushes the menu and the button to the
    // end.
    header->addWidget(title_, 1);
    if (scope_) {
        // Without a `current` getter the first choice is shown, so `choices` must then hold at
        // least one entry.
        menu_ = new uikit::ChoiceFilterMenu(scope_->choices, scope_->current ? scope_->current() : scope_->choices.front(),
                                            scope_->onSelected, inner);
        menu_->setObjectName(QStringLiteral("listCardScopeMenu"));
        header->addWidget(menu_);
    }
    viewMore_ = new QPushButton(inner);
    viewMore_->setObjectName(QStringLiteral("listCardViewMore"));
    viewMore_->setProperty("role", QStringLiteral("text"));
    viewMore_->setCursor(Qt::PointingHandCursor);
    viewMore_->setFont(uikit::appFont(uikit::responsiveDouble(this, 13, 11, 12), 600));
    connect(viewMore_, &QPushButton::clicked, this, [this] {
        if (onViewMore_) onViewMore_();
    });
    header->addWidget(viewMore_);
    column->addLayout(header);

    // The band of column titles.
    for (size_t i = 0; i < headers_.size(); ++i) {
        auto* label = new ClippedLabel(2, inner);
        label->setObjectName(QStringLiteral("listCardHeader"));
        label->setFont(uikit::appFont(uikit::responsiveDouble(this, 13, 11, 12), 600));
        headerLabels_ << label;
    }
    // Uses `flexes_`, so the band gets the column widths that setCells() later gives the rows.
    column->addWidget(lineOf(headerLabels_, true));

    linesColumn_ = new QVBoxLayout();
    linesColumn_->setContentsMargins(0, 0, 0, 0);
    linesColumn_->setSpacing(2);
    column->addLayout(linesColumn_);
    empty_ = new uikit::EmptyRecordsView(false, std::nullopt, inner);
    empty_->setObjectName(QStringLiteral("listCardEmpty"));
    column->addWidget(empty_);
    column->addStretch(1);
    scroll->setWidget(inner);
    contentLayout()->addWidget(scroll);

    // Comes last because it writes to the title, the button and every header label. Row cells are
    // left alone on a language change; translated cell texts need a new setCells().
    retranslate();
    uikit::onLanguageChanged(this, [this] { retranslate(); });
}

// The line is made without a parent and gets one when the caller adds it to a layout of the card.
QWidget* DashboardListCardBase::lineOf(const QList<QLabel*>& cells, bool band) {
    auto* line = new QWidget();
    if (band) {
        line->setObjectName(QStringLiteral("listCardBand"));
        line->setAttribute(Qt::WA_StyledBackground);
        line->setStyleSheet(QStringLiteral("#listCardBand { background: %1; border-radius: 6px; }")
                                .arg(uikit::css(uikit::colors::splash)));
    }
    auto* row = new QHBoxLayout(line);
    // The side margins are equal for band and rows; only the vertical ones differ, 6 for the band
    // and 3 for a row.
    row->setContentsMargins(band ? 6 : 6, band ? 6 : 3, 6, band ? 6 : 3);
    row->setSpacing(0);
    for (int i = 0; i < cells.size(); ++i) {
        QLabel* cell = cells[i];
        // Hands the cell to the line, so deleting a line deletes its cells with it.
        cell->setParent(line);
        // The first column starts flush; the others keep room on both sides.
        if (i > 0) cell->setContentsMargins(kCellSidePadding, 0, kCellSidePadding, 0);
        cell->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Never below 1: with flexes {3, 0} and three columns the stretches are 3, 1 and 1.
        const int flex = size_t(i) < flexes_.size() ? std::max(1, flexes_[size_t(i)]) : 1;
        row->addWidget(cell, flex);
    }
    return line;
}

void DashboardListCardBase::setCells(const QList<QStringList>& rows) {
    // Deleting a widget also takes it out of its layout. Both lists are cleared right after, since
    // their pointers are dangling from here on.
    for (QWidget* line : lineWidgets_) delete line;
    lineWidgets_.clear();
    lines_.clear();
    for (const QStringList& texts : rows) {
        QList<QLabel*> cells;
        for (size_t c = 0; c < headers_.size(); ++c) {
            auto* cell = new ClippedLabel(2);
            cell->setObjectName(QStringLiteral("listCardCell"));
            cell->setFont(uikit::appFont(uikit::responsiveDouble(this, 13, 11, 12)));
            // The headers decide the number of cells: with three headers, a row of two texts gets
            // a blank third cell, and a fourth text is dropped.
            cell->setText(qsizetype(c) < texts.size() ? texts[qsizetype(c)] : QString());
            cells << cell;
        }
        QWidget* line = lineOf(cells, false);
        for (size_t c = 0; c < size_t(cells.size()); ++c)
            static_cast<ClippedLabel*>(cells[qsizetype(c)])->setKeptWhole(c < whole_.size() && whole_[c]);
        linesColumn_->addWidget(line);
        lineWidgets_.push_back(line);
        lines_.push_back(cells);
    }
    // Counts rows, not texts: a single row of blank cells still hides the empty view.
    empty_->setVisible(rows.isEmpty());
}

// Reads the scope again from its owner, for when it changed elsewhere than in this menu. Does
// nothing without a menu or a getter.
void DashboardListCardBase::refreshScope() {
    if (menu_ && scope_ && scope_->current) menu_->setCurrent(scope_->current());
}

void DashboardListCardBase::retranslate() {
    title_->setText(uikit::tr2(title_tx_));
    viewMore_->setText(uikit::tr2(texts::viewMore));
    for (size_t i = 0; i < headers_.size(); ++i) {
        // The cast holds because the constructor fills `headerLabels_` with ClippedLabel objects,
        // one per header in the same order.
        auto* header = static_cast<ClippedLabel*>(headerLabels_[qsizetype(i)]);
        header->setText(uikit::tr2(headers_[i]));
        // The title of a column never cut keeps its words whole too.
        if (i < whole_.size() && whole_[i]) header->keepWordsWhole();
    }
}

// A row out of range gives an empty list; a valid one gives as many texts as there are headers,
// blanks included.
QStringList DashboardListCardBase::lineTexts(int row) const {
    QStringList texts;
    if (row < 0 || size_t(row) >= lines_.size()) return texts;
    for (QLabel* cell : lines_[size_t(row)]) texts << cell->text();
    return texts;
}

// The labels stay owned by the card and are valid only until the next setCells().
QList<QLabel*> DashboardListCardBase::lineLabels(int row) const {
    if (row < 0 || size_t(row) >= lines_.size()) return {};
    return lines_[size_t(row)];
}

// Asks isHidden() because isVisible() would also be false while the card itself is not on screen.
bool DashboardListCardBase::showsEmptyView() const { return !empty_->isHidden(); }

}  // namespace dashboard
