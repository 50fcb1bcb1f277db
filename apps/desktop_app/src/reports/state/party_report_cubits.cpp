/*
 * Runs the party reports: each cubit gives the shared report frame a read of its rows, and the
 * pickers run searches of their own beside it. Choosing a party or product starts a load, which
 * replaces the reads of the one before. The two statements also read an opening balance, and the
 * detailed one its item lines, so they number their loads and drop answers that carry an older
 * number. The All Party helpers narrow and total rows already read, by the sign of the balance.
 */
#include "reports/state/party_report_cubits.h"

#include <cmath>

namespace reports {

namespace {

using Deliver = std::function<void(const QList<PartyStatementRow>&)>;

// A superseded answer (an older load, a closed state object) never reaches the state.
template <typename CubitT>
bool answerIsCurrent(const QPointer<CubitT>& self, quint64 generation, const quint64& current) {
    // The order matters: `current` refers to a member of the cubit, so it is read only after
    // `self` is known to be alive.
    return self && !self->isClosed() && generation == current;
}

}  // namespace

// ---- All Party Report ----

bool isReceivableBalance(double opBalance) { return opBalance > 0; }

// A zero balance goes with the payable ones: of 50, 0 and -20, receivable keeps 50 and payable
// keeps 0 and -20.
QList<AllPartyReportRow> filterAllPartyRows(const QList<AllPartyReportRow>& rows, uikit::OptionKey partyType) {
    if (partyType == uikit::OptionKey::all) return rows;
    return rowsWhere(rows, [partyType](const AllPartyReportRow& row) {
        return isReceivableBalance(row.opBalance) == (partyType == uikit::OptionKey::receivable);
    });
}

// Works on rows the party type has already narrowed (onRows does that). The comparison with 0 is
// exact, so a balance of 0.001 stays visible.
QList<AllPartyReportRow> visibleAllPartyRows(const AllPartyReportState& state) {
    if (state.showZeroBalance) return state.rows;
    return rowsWhere(state.rows, [](const AllPartyReportRow& row) { return row.opBalance != 0; });
}

// The search's rows were taken from the visible ones, so the zero-balance switch is not applied to
// them again here.
QList<AllPartyReportRow> shownAllPartyRows(const AllPartyReportState& state) {
    return state.searching ? state.searchRows : visibleAllPartyRows(state);
}

double sumReceivable(const QList<AllPartyReportRow>& rows) {
    double sum = 0;
    for (const AllPartyReportRow& row : rows)
        if (isReceivableBalance(row.opBalance)) sum += row.opBalance;
    return sum;
}

// Adds magnitudes, so the total is never negative: 50, 0 and -20 give 20 here and 50 in
// sumReceivable. Zero balances land here but add nothing.
double sumPayable(const QList<AllPartyReportRow>& rows) {
    double sum = 0;
    for (const AllPartyReportRow& row : rows)
        if (!isReceivableBalance(row.opBalance)) sum += std::abs(row.opBalance);
    return sum;
}

// Any key other than the two named ones, not just `all`, gives no flag.
std::optional<bool> allPartyPdfType(uikit::OptionKey partyType) {
    if (partyType == uikit::OptionKey::receivable) return true;
    if (partyType == uikit::OptionKey::payable) return false;
    return std::nullopt;
}

AllPartyReportCubit::AllPartyReportCubit(const ReportSources& sources)
    : ReportCubit(sources, [&reports = sources.reports, businessId = sources.businessId](
                               const PeriodBounds& bounds, const AllPartyReportState&, auto deliver) {
          // Balances are taken at one moment, so only the end of the bounds is used. The party
          // type is not part of the read; onRows applies it to the answer.
          return watchAllPartyReportRows(reports, bounds.end, businessId, std::move(deliver));
      }) {}

// Needs a new load: onRows has replaced the rows with the filtered ones, so going from receivable
// back to all cannot be served from the state.
void AllPartyReportCubit::setPartyTypeFilter(uikit::OptionKey partyType) {
    load(state().period, [partyType](AllPartyReportState& s) { s.partyType = partyType; });
}

// The switch does not narrow state.rows, which keep their zero balances; visibleAllPartyRows
// leaves them out when the rows are shown.
void AllPartyReportCubit::setShowZeroBalance(bool show) {
    load(state().period, [show](AllPartyReportState& s) { s.showZeroBalance = show; });
}

// Searches the rows held, by name only and in any letter case, without a read. An empty text ends
// the search and leaves searchRows empty, so the table returns to the visible rows.
void AllPartyReportCubit::searchAllPartyRows(const QString& text) {
    AllPartyReportState next = state();
    next.searching = !text.isEmpty();
    next.searchText = text;
    next.searchRows.clear();
    if (!text.isEmpty()) {
        const QString wanted = text.toLower();
        next.searchRows = rowsWhere(visibleAllPartyRows(next),
                                    [&](const AllPartyReportRow& row) { return row.name.toLower().contains(wanted); });
    }
    emitState(std::move(next));
}

// ---- Sale Purchase By Party ----

SalePurchaseByPartyCubit::SalePurchaseByPartyCubit(const ReportSources& sources)
    : ReportCubit(sources, [&reports = sources.reports, businessId = sources.businessId](
                               const PeriodBounds& bounds, const SalePurchaseByPartyState&, auto deliver) {
          // Unlike the balances above, this report sums over a span, so both ends of the period go
          // into the read.
          return watchSalePurchaseByPartyRows(reports, bounds.start, bounds.end, businessId, std::move(deliver));
      }) {}

// ---- Party Statement ----

double openingBalanceOf(const std::optional<AllPartyReportRow>& opening) { return opening ? opening->opBalance : 0; }

namespace {

// The party search of a picker: the answer for `text` (name or phone contains it), by name.
template <typename CubitT, typename Apply>
core::Subscription searchReportParties(CubitT* cubit, parties::PartyRepository& repository, const QString& businessId,
                                       const QString& text, Apply apply) {
    QPointer<CubitT> self(cubit);
    return core::holdAsSubscription(repository.watchPartySearch(
        businessId, text, database::engine::PickerRanking::containsEither,
        [self, text, apply](const QList<Party>& found) {
            // Must come before `apply`, which holds a bare `this` of the cubit and cannot tell by
            // itself whether it still exists.
            if (!self || self->isClosed()) return;
            // The text travels with its list, so the state shows which search the parties answer.
            apply(ReportPartyPicks{text, found});
        }));
}

}  // namespace

template <typename State>
PartyStatementReportCubit<State>::PartyStatementReportCubit(const ReportSources& sources,
                                                            parties::PartyRepository& parties,
                                                            StatementRowsWatch watchRows)
    : ReportCubit<State>(
          State{}, sources,
          [this, watchRows](const PeriodBounds& bounds, const State&, Deliver deliver) {
              // The party is read from partyId_ when a load runs, not from the state, so partyId_
              // must be set before load(). The members used here are initialised after the base,
              // so this must not run during the base's construction.
              return asSubscription(watchRows(reports_, bounds.end, partyId_, bounds.start, std::move(deliver), {}));
          },
          false),
      reports_(sources.reports),
      partyRepository_(parties),
      businessId_(sources.businessId) {}

template <typename State>
PartyStatementReportCubit<State>::~PartyStatementReportCubit() {
    partiesWatch_.cancel();
    openingWatch_.cancel();
}

template <typename State>
void PartyStatementReportCubit<State>::searchStatementParties(const QString& text) {
    if (this->isClosed()) return;
    // Ends the older search first, so that its list does not land over the one for the new text.
    partiesWatch_.cancel();
    partiesWatch_ = searchReportParties(this, partyRepository_, businessId_, text, [this](ReportPartyPicks picks) {
        State next = this->state();
        next.parties = std::move(picks);
        // Set on every answer, also an empty list, so the page leaves its opening wait without a
        // party being picked.
        next.status = State::kLoaded;
        this->emitState(std::move(next));
    });
}

// Changes only the party shown. The rows' read follows partyId_, so the caller must start a load
// afterwards.
template <typename State>
void PartyStatementReportCubit<State>::pickStatementParty(const Party& party) {
    State next = this->state();
    next.party = party;
    this->emitState(std::move(next));
}

// The caller cancels the older read and raises loadGeneration_ first; `generation` must be the
// raised number, or the answer is dropped.
template <typename State>
void PartyStatementReportCubit<State>::watchStatementOpening(const QString& partyId, qint64 start, quint64 generation) {
    QPointer<PartyStatementReportCubit> self(this);
    openingWatch_ = asSubscription(watchPartyOpeningBalance(
        reports_, partyId, start, [self, generation, this](const std::optional<AllPartyReportRow>& opening) {
            if (!answerIsCurrent(self, generation, loadGeneration_)) return;
            State next = this->state();
            if (opening) next.openingBalance = opening;
            this->emitState(std::move(next));
        }));
}

// The template's members are defined in this source file, so each state used elsewhere needs its
// instantiation here; a further statement state without one would fail to link.
template class PartyStatementReportCubit<PartyStatementState>;
template class PartyStatementReportCubit<PartyStatementDetailsState>;

PartyStatementCubit::PartyStatementCubit(const ReportSources& sources, parties::PartyRepository& parties)
    : PartyStatementReportCubit<PartyStatementState>(sources, parties, &watchPartyStatementRows) {
    // Only the picker's list is asked for at the start; no statement is loaded until a party is
    // chosen.
    watchPartyStatementParties();
}

void PartyStatementCubit::watchPartyStatementParties(const QString& text) { searchStatementParties(text); }

void PartyStatementCubit::selectStatementParty(const Party& party) {
    if (isClosed()) return;
    // Publishes the party before the load, so its name is already in the state while the rows are
    // read. The period stays as it was.
    pickStatementParty(party);
    loadPartyStatement(state().period, party.id);
}

void PartyStatementCubit::loadPartyStatement(const uikit::DateRange& period, const QString& partyId) {
    if (isClosed()) return;
    // Must precede load(), whose rows' read takes the party from this member.
    partyId_ = partyId;
    // Loading with the period, the statement's rows subscribed; then the opening balance.
    load(period);
    openingWatch_.cancel();
    // The new number shuts out late answers. If the first party's opening was read as load 1 and a
    // second party is picked, the current number is 2 and the first answer is ignored.
    watchStatementOpening(partyId, periodBounds(period).start, ++loadGeneration_);
}

// ---- Party Statement details ----

PartyStatementDetailsCubit::PartyStatementDetailsCubit(const ReportSources& sources, parties::PartyRepository& parties)
    : PartyStatementReportCubit<PartyStatementDetailsState>(sources, parties, &watchPartyStatementDetailRows) {
    watchPartyStatementDetailsParties();
}

// Ends only the item lines' read; the base destructor, which runs next, ends the party search and
// the opening balance.
PartyStatementDetailsCubit::~PartyStatementDetailsCubit() { linesWatch_.cancel(); }

void PartyStatementDetailsCubit::watchPartyStatementDetailsParties(const QString& text) {
    searchStatementParties(text);
}

void PartyStatementDetailsCubit::selectStatementDetailsParty(const Party& party) {
    if (isClosed()) return;
    pickStatementParty(party);
    loadPartyStatementDetails(party.id, state().period);
}

void PartyStatementDetailsCubit::loadPartyStatementDetails(const QString& partyId, const uikit::DateRange& period) {
    if (isClosed()) return;
    // Set before load() for the same reason as in loadPartyStatement.
    partyId_ = partyId;
    load(period);
    openingWatch_.cancel();
    linesWatch_.cancel();
    // One number serves both the opening balance and the item lines, as they belong to the same
    // load; a newer load makes both outdated at once.
    const quint64 generation = ++loadGeneration_;
    const PeriodBounds bounds = periodBounds(period);
    watchStatementOpening(partyId, bounds.start, generation);
    QPointer<PartyStatementDetailsCubit> self(this);
    linesWatch_ = asSubscription(watchPartyStatementItemLines(
        reports_, bounds.end, partyId, bounds.start, [self, generation, this](const QList<ReportItemLine>& lines) {
            if (!answerIsCurrent(self, generation, loadGeneration_)) return;
            PartyStatementDetailsState next = state();
            next.itemLines = lines;
            // The item lines end the loading, since onRows keeps the status as it was. A party
            // without lines still gets here with an empty list.
            next.status = PartyStatementDetailsStatus::initial;
            emitState(std::move(next));
        }));
}

// ---- Party By Item ----

PartyWiseItemReportCubit::PartyWiseItemReportCubit(const ReportSources& sources, parties::PartyRepository& parties)
    : ReportCubit(
          sources,
          [&reports = sources.reports](const PeriodBounds& bounds, const PartyWiseItemReportState& state,
                                       auto deliver) {
              // The party comes from the state here, not from a member as in the statements, so a
              // load has to put it there.
              return watchPartyWiseItemRows(reports, bounds.end, state.party.id, bounds.start, std::move(deliver));
          },
          false),
      partyRepository_(parties),
      businessId_(sources.businessId) {
    searchParties();
}

PartyWiseItemReportCubit::~PartyWiseItemReportCubit() { partiesWatch_.cancel(); }

void PartyWiseItemReportCubit::searchParties(const QString& text) {
    if (isClosed()) return;
    partiesWatch_.cancel();
    partiesWatch_ = searchReportParties(this, partyRepository_, businessId_, text, [this](ReportPartyPicks picks) {
        PartyWiseItemReportState next = state();
        next.parties = std::move(picks);
        // The first list ends the opening wait; later answers of the search leave the status.
        if (!partiesSeen_) next.status = PartyWiseItemReportStatus::initial;
        partiesSeen_ = true;
        emitState(std::move(next));
    });
}

// The party is set as part of the load, so the rows' read finds the new id in the state together
// with the new period.
void PartyWiseItemReportCubit::loadPartyWiseItemReport(const uikit::DateRange& period, const Party& party) {
    load(period, [party](PartyWiseItemReportState& s) { s.party = party; });
}

// ---- Items Wise Party ----

ItemWisePartyReportCubit::ItemWisePartyReportCubit(const ReportSources& sources)
    : ReportCubit(
          sources,
          [&reports = sources.reports](const PeriodBounds& bounds, const ItemWisePartyReportState& state,
                                       auto deliver) {
              return watchItemWisePartyRows(reports, bounds.end, state.product.id, bounds.start, std::move(deliver));
          },
          false),
      reports_(sources.reports),
      businessId_(sources.businessId) {
    // Asks with the empty text; the answer to this search normally picks the first product and
    // starts the first load.
    searchProducts();
}

ItemWisePartyReportCubit::~ItemWisePartyReportCubit() { productsWatch_.cancel(); }

void ItemWisePartyReportCubit::searchProducts(const QString& text) {
    if (isClosed()) return;
    productsWatch_.cancel();
    QPointer<ItemWisePartyReportCubit> self(this);
    productsWatch_ = asSubscription(watchReportProductPicks(
        reports_, businessId_, text, [self, text, this](const QList<ProductPickItem>& found) {
            if (!self || isClosed()) return;
            ItemWisePartyReportState next = state();
            next.products = {text, found};
            const bool chooseFirst = firstProducts_;
            // Cleared by the first answer even when it is empty. With a first list of two products
            // the first is chosen and loaded; lists for text typed later only refill the picker
            // and leave the chosen product alone.
            firstProducts_ = false;
            if (chooseFirst && !found.isEmpty()) next.product = found.front();
            // Emitted before the load starts, as the load works from the current state and would
            // otherwise begin without the new list.
            emitState(std::move(next));
            if (chooseFirst && !found.isEmpty()) loadItemWisePartyReport(state().period, found.front());
        }));
}

// As with the party above, the product goes into the state with the load, where the rows' read
// takes its id.
void ItemWisePartyReportCubit::loadItemWisePartyReport(const uikit::DateRange& period, const ProductPickItem& product) {
    load(period, [product](ItemWisePartyReportState& s) { s.product = product; });
}

}  // namespace reports
