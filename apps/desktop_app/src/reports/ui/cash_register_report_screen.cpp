/*
 * Lists the cash registers of a period with filters by user, counter, status and text, sums them
 * up, and exports or prints them. The controls only send requests to the cubit; each new state
 * returns through showState, which updates the controls, the table and the totals. visible_ holds
 * the rows the table displays and shownUsers_ the users its search field offers, so row and user
 * indexes refer to these lists and not to those of the state. Printing a row first reads the
 * stored register and then its totals from the repository before calling the print action.
 */
#include "reports/ui/cash_register_report_screen.h"

#include "uikit/choice_fields.h"
#include "uikit/filters.h"
#include "uikit/headers.h"
#include "uikit/number_format.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace reports {

namespace rt = register_texts;
using namespace printing::layout;

namespace {

// The date and the time of day in one text, separated by a space; used for the opening and closing
// columns on screen, while the PDF prints the time alone there.
QString registerDateTime(const QLocale& loc, qint64 ms) {
    return uikit::formatEpochMillisAsDate(loc, ms) + QLatin1Char(' ') +
           uikit::formatEpochMillisAsDate(loc, ms, uikit::DateType::timeOfDayFormat);
}

QString registerCounterText(const cash::CashRegisterReportRow& row) {
    return row.counterNo ? QString::number(*row.counterNo) : QStringLiteral("-");
}

}  // namespace

// Builds the table by hand, row by row, instead of through reportPdfTable. Widths, headings and
// cells each have eleven entries in the same order, and a new column needs one in all three.
template <>
PdfDocument CashRegisterReportPdf::build() const {
    const QLocale loc = locale();
    const uikit::DateType dateType = readReportDateFormat();
    // Turns stored epoch milliseconds into local time before formatting, so a register opened
    // shortly before midnight is printed under its local day.
    const auto dateOf = [&](qint64 ms, uikit::DateType type) {
        return uikit::formatDateByType(loc, QDateTime::fromMSecsSinceEpoch(ms).toLocalTime(), type);
    };
    const std::vector<double> widths{20, 55, 65, 45, 50, 50, 50, 55, 55, 45, 40};
    std::vector<BoxPtr> table;
    std::vector<BoxPtr> header;
    for (const uikit::Tx& t : {rt::sn, rt::date, rt::user, rt::counterNumber, rt::openingTime, rt::closingTime,
                               rt::openingBalance, rt::calculatedClosing, rt::physicalClosing, rt::difference,
                               rt::status})
        header.push_back(reportPdfHeaderCell(text(t), 7));
    table.push_back(reportPdfTableRow(widths, std::move(header)));
    for (int i = 0; i < rows_.size(); ++i) {
        const cash::CashRegisterReportRow& r = rows_[i];
        // An open register gets "-" for its physical closing and difference, but its calculated
        // closing is printed all the same. The closing time depends on closeAt instead of isOpen.
        const QStringList cells{uikit::formatAmountPlain(i + 1, loc),
                                dateOf(r.openAt, dateType),
                                r.openingUserName,
                                registerCounterText(r),
                                dateOf(r.openAt, uikit::DateType::timeOfDayFormat),
                                r.closeAt ? dateOf(*r.closeAt, uikit::DateType::timeOfDayFormat) : QStringLiteral("-"),
                                uikit::formatTakaAmount(r.openingBalance, loc),
                                uikit::formatTakaAmount(r.calculatedClosingAmount, loc),
                                r.isOpen ? QStringLiteral("-") : uikit::formatTakaAmount(r.closingBalance, loc),
                                r.isOpen ? QStringLiteral("-") : uikit::formatTakaAmount(registerDifference(r), loc),
                                text(r.isOpen ? rt::open : rt::closed)};
        std::vector<BoxPtr> boxes;
        for (const QString& c : cells) boxes.push_back(reportPdfCentredBodyCell(c, 7, 4));
        table.push_back(reportPdfTableRow(widths, std::move(boxes)));
    }
    const CashRegisterReportTotals t = cashRegisterReportTotals(rows_);
    BoxPtr totals = padding(
        8, 8, 8, 8,
        column({reportPdfBoldLabelValue(text(rt::totalOpening), uikit::formatTakaAmount(t.openingBalance, loc)),
                reportPdfBoldLabelValue(text(rt::totalExpected), uikit::formatTakaAmount(t.calculatedClosingAmount, loc)),
                reportPdfBoldLabelValue(text(rt::totalPhysical), uikit::formatTakaAmount(t.physicalClosingBalance, loc)),
                reportPdfBoldLabelValue(text(rt::totalDifference), uikit::formatTakaAmount(t.difference, loc))}));
    std::vector<BoxPtr> body{reportPdfStandardHeader(loadBusinessLogo(), reportPdfDateTexts().headerDate), gap(5),
                             reportPdfStandardTitle(context().title, periodLine()), gap(10)};
    // Each table row becomes an element of its own in the body, moved there because the boxes are
    // not needed in table afterwards.
    for (BoxPtr& row : table) body.push_back(std::move(row));
    body.push_back(gap(15));
    // A 1 pt light grey frame around the totals.
    body.push_back(filled(uikit::colors::cardBorder, paddingAll(1, filled(Qt::white, totals))));
    return reportPdfDocument(std::move(body), Footer::compact);
}

CashRegisterReportScreen::CashRegisterReportScreen(std::unique_ptr<CashRegisterReportCubit> cubit,
                                                   cash::CashRegisterRepository& registers, ReportPageServices services,
                                                   CashRegisterReportActions actions, QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent),
      registers_(registers),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("cashRegisterReport"));
    // A plain pointer for the status menu's callback; the cubit itself stays owned by cubit_.
    CashRegisterReportCubit* c = cubit_.get();
    // Each control fills in just its own field of the request. Going back to "All" is a request of
    // its own, with clearUser or clearCounter, because a field left out does not say that a filter
    // should be dropped.
    makeRowsPeriodFrame(rt::title, ReportPeriodKind::monthToDate,
                        [](CashRegisterReportCubit& c, const uikit::DateRange& period) {
                            c.loadCashRegisterReport({.period = period});
                        });
    // The export takes its rows from the same function as the table, so it follows the filters in
    // the same way.
    exportRowsOf(&visibleRegisterRows);

    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    user_ = new uikit::SearchDropdownField(rt::user, {}, -1, frame_);
    user_->setObjectName(QStringLiteral("registerReportUser"));
    user_->setFixedWidth(200);
    // The users the typed text keeps, "All" first (its id empty).
    user_->setSearch([this](const QString& typed) {
        // Labels and shownUsers_ are built in the same order, because the chosen index is looked
        // up in shownUsers_. The match ignores case and may fall anywhere in the name: with users
        // "admin" and "cashier", typing "AD" gives "All" and "admin", so index 1 means "admin".
        // Empty text keeps every user, and "All" stays even when no name matches.
        shownUsers_ = {RegisterReportUser{.id = QString(), .userName = uikit::tr2(rt::all)}};
        const QString t = typed.toLower();
        for (const RegisterReportUser& u : cubit_->state().users)
            if (u.userName.toLower().contains(t)) shownUsers_.append(u);
        QStringList labels;
        for (const RegisterReportUser& u : shownUsers_) labels << u.userName;
        user_->setSearchResults(typed, labels);
    });
    counter_ = new uikit::LabeledDropdownField(rt::cashCounter, {}, -1, frame_);
    counter_->setObjectName(QStringLiteral("registerReportCounter"));
    counter_->setFixedWidth(180);
    search_ = new uikit::SearchTextField(rt::search, 20, frame_);
    search_->setObjectName(QStringLiteral("registerReportSearch"));
    search_->setFixedWidth(300);
    statusMenu_ = new uikit::ChoiceFilterMenu(
        {uikit::OptionKey::all, uikit::OptionKey::open, uikit::OptionKey::closed}, uikit::OptionKey::all,
        [c](uikit::OptionKey key) { c->loadCashRegisterReport({.statusFilter = key}); }, frame_);
    statusMenu_->setObjectName(QStringLiteral("registerReportStatus"));
    line->addWidget(user_);
    line->addWidget(counter_);
    line->addStretch(1);
    line->addWidget(search_);
    line->addWidget(statusMenu_);
    frame_->linesSlot()->addLayout(line);
    connect(user_, &uikit::SearchDropdownField::chosen, this, [this](int index) {
        // The index belongs to the filtered list, not to state().users. An empty id marks the
        // "All" entry and clears the filter.
        if (index < 0 || index >= shownUsers_.size()) return;
        const RegisterReportUser chosen = shownUsers_[index];
        if (chosen.id.isEmpty()) cubit_->loadCashRegisterReport({.clearUser = true});
        else cubit_->loadCashRegisterReport({.user = chosen});
    });
    connect(counter_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        // Entry 0 is "All", so the counters are shifted by one: with three counters, index 3 picks
        // counters[2] and index 4 is ignored. Index -1 clears the filter just like "All".
        if (index <= 0) cubit_->loadCashRegisterReport({.clearCounter = true});
        else if (index - 1 < cubit_->state().counters.size())
            cubit_->loadCashRegisterReport({.counter = cubit_->state().counters[index - 1]});
    });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { cubit_->cashRegisterReportSetFilter(text); });

    table_ = new ReportDataTable({rt::sn, rt::date, rt::user, rt::counterNumberHeader, rt::openingTimeHeader,
                                  rt::closingTimeHeader, rt::openingBalanceHeader, rt::calculatedClosingHeader,
                                  rt::physicalClosingHeader, rt::difference, rt::status, rt::action},
                                 {1, 3, 4, 3, 4, 4, 3, 4, 4, 3, 3, 4}, frame_);
    // 11 is the zero-based position of the action column, the last of the twelve; it has to move
    // if a column is added before it. A row outside visible_ gets an empty menu.
    table_->setRowActions(11, [this](int row) {
        std::vector<uikit::RowActionItem> items;
        if (row < 0 || row >= visible_.size()) return items;
        // Copied into the menu's lambdas, so an action still concerns the register it was opened
        // for if visible_ is replaced in the meantime.
        const cash::CashRegisterReportRow r = visible_[row];
        items.push_back({uikit::tr2(rt::view), uikit::KitIcon::eye, uikit::colors::primary, [this, r] {
                             if (actions_.view) actions_.view(this, r);
                         }});
        items.push_back({uikit::tr2(rt::printCashDrawer), uikit::KitIcon::payments, uikit::colors::primary,
                         [this, r] { printRow(r, false); }});
        items.push_back({uikit::tr2(rt::printDayClosing), uikit::KitIcon::print, uikit::colors::primary,
                         [this, r] { printRow(r, true); }});
        return items;
    });
    frame_->setTable(table_);
    // Comes after the fields and the table are created, since showState uses all of them.
    followState(&CashRegisterReportScreen::showState);
}

void CashRegisterReportScreen::showState(const CashRegisterReportState& state) {
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    if (!shown_ || shown_->selectedUser != state.selectedUser) {
        const QString name = state.selectedUser ? state.selectedUser->userName : uikit::tr2(rt::all);
        // While the user is typing in the field its text is left alone, so an arriving state does
        // not overwrite a search.
        if (!user_->lineEdit()->hasFocus()) user_->lineEdit()->setText(name);
    }
    if (!shown_ || shown_->counters != state.counters || shown_->selectedCounter != state.selectedCounter) {
        // Refilling the combo box emits change signals, which are blocked so they cannot be taken
        // for a choice and start another load.
        QSignalBlocker block(counter_->comboBox());
        QComboBox* combo = counter_->comboBox();
        combo->clear();
        combo->addItem(uikit::tr2(rt::all));
        // "All" is selected unless the selected counter is found by its id; counter i of the state
        // sits at entry i + 1.
        int selected = 0;
        for (int i = 0; i < state.counters.size(); ++i) {
            const cash::CashCounterStatus& counter = state.counters[i];
            combo->addItem(uikit::tr2(rt::counterPrefix) +
                           (counter.counterNo ? QString::number(*counter.counterNo) : QString()));
            if (state.selectedCounter && state.selectedCounter->id == counter.id) selected = i + 1;
        }
        combo->setCurrentIndex(selected);
    }
    // Set only when it differs, so a state caused by the menu itself does not set it again.
    if (statusMenu_->current() != state.statusFilter) statusMenu_->setCurrent(state.statusFilter);
    const QList<cash::CashRegisterReportRow> visible = visibleRegisterRows(state);
    // Emptiness is judged on the rows left after filtering, so a search that matches nothing
    // counts as empty even if the period has registers.
    frame_->showBody(state.status == CashRegisterReportStatus::loading, visible.isEmpty());
    // The table is refilled only for the first state or when the visible rows differ. visible_
    // changes together with the table, because the row actions look up their register in it by row
    // index.
    if (!shown_ || visible != visible_) {
        visible_ = visible;
        table_->setRows(centredRowSource(visible, [](uikit::TableCell& cell, const cash::CashRegisterReportRow& row,
                                                     int index, int column, const QLocale& loc) {
            switch (column) {
                case 0: cell.text = QString::number(index + 1); break;
                case 1: cell.text = uikit::formatEpochMillisAsDate(loc, row.openAt); break;
                case 2: cell.text = row.openingUserName; break;
                case 3: cell.text = registerCounterText(row); break;
                case 4: cell.text = registerDateTime(loc, row.openAt); break;
                case 5: cell.text = row.closeAt ? registerDateTime(loc, *row.closeAt) : QStringLiteral("-"); break;
                case 6: cell.text = uikit::formatTakaAmount(row.openingBalance, loc); break;
                case 7: cell.text = uikit::formatTakaAmount(row.calculatedClosingAmount, loc); break;
                case 8:
                    cell.text = row.isOpen ? QStringLiteral("-") : uikit::formatTakaAmount(row.closingBalance, loc);
                    break;
                case 9: {
                    // An open register has no final difference yet, so it gets "-" and no badge.
                    // Otherwise the sign picks the badge: 50 is positive, -50 negative and exactly
                    // 0 neutral.
                    if (row.isOpen) {
                        cell.text = QStringLiteral("-");
                        break;
                    }
                    const double d = registerDifference(row);
                    cell.text = uikit::formatTakaAmount(d, loc);
                    cell.badge = d > 0   ? uikit::ConditionTextType::positive
                                 : d < 0 ? uikit::ConditionTextType::negative
                                         : uikit::ConditionTextType::neutral;
                    break;
                }
                case 10:
                    cell.text = uikit::tr2(row.isOpen ? rt::open : rt::closed);
                    cell.badge = row.isOpen ? uikit::ConditionTextType::positive : uikit::ConditionTextType::neutral;
                    break;
                // Column 11 holds the row actions and gets no text here.
                default: break;
            }
        }));
    }
    // The sums cover the visible rows only, so they change with the filters. Of the four entries,
    // just the difference passes a flag for its sign.
    const CashRegisterReportTotals t = cashRegisterReportTotals(visible);
    frame_->setTotals({{std::nullopt, uikit::tr2(rt::totalOpening), t.openingBalance},
                       {std::nullopt, uikit::tr2(rt::totalExpected), t.calculatedClosingAmount},
                       {std::nullopt, uikit::tr2(rt::totalPhysical), t.physicalClosingBalance},
                       {t.differenceNotNegative, uikit::tr2(rt::totalDifference), t.difference}});
    shown_ = state;
}

// Works in two steps, each an asynchronous read: the stored register by its id, then the totals
// for its user and time span. Without a print action nothing is read at all.
void CashRegisterReportScreen::printRow(const cash::CashRegisterReportRow& row, bool dayClosing) {
    if (!actions_.print) return;
    // The results may arrive after the screen has been closed. The callbacks therefore check this
    // guarded pointer, which turns null when the screen is destroyed, before touching any member.
    QPointer<CashRegisterReportScreen> self(this);
    const QString businessId = cubit_->state().business.id;
    auto hold = std::make_shared<database::engine::WatchSubscription>();
    // printRead_ stands for the read in progress; a later print request replaces it.
    printRead_ = hold;
    *hold = registers_.watchCashRegisterById(row.id, [self, row, dayClosing, hold](const std::optional<cash::CashRegister>& stored) {
        // If the register is not found, the request ends here without printing.
        if (!self || !stored) return;
        auto totalsHold = std::make_shared<database::engine::WatchSubscription>();
        // From here on the totals are the read in progress, and the callback below recognises
        // itself by this pointer.
        self->printRead_ = totalsHold;
        // The register's own totals: an open one counts everything its user did since the opening.
        *totalsHold = self->registers_.watchRegisterTotals(
            stored->businessId, stored->stamp.createdBy, stored->openAt.value_or(0), stored->openingBalance.value_or(0),
            stored->closeAt, [self, row, dayClosing, stored = *stored, totalsHold](const cash::RegisterTotals& totals) {
                // Totals are dropped when another print has taken over printRead_. The first ones
                // accepted clear it, so later updates from this same watch no longer match and do
                // not print again.
                if (!self || self->printRead_ != totalsHold) return;
                self->printRead_.reset();
                // Only the counter number is filled in, taken from the report row; the other
                // fields keep their defaults.
                cash::CashCounterStatus counter;
                counter.counterNo = row.counterNo;
                self->actions_.print(counter, stored, totals, row.openingUserName, dayClosing);
            });
    });
}

}  // namespace reports
