#pragma once
// The party reports' state objects: "all_parties_report" (balances at a moment, with the party
// type filter, the zero-balance switch and the search), "sale_purchase_by_party",
// "party_statement" and "party_statement_details" (one party's statement with its opening
// balance), "party_by_item_report" (one party's items) and "item_by_party_report" (one item's
// parties). The party and product pickers search the database for the typed text (at most a
// page of answers): no report holds the whole party or product table.
#include "reports/data/party_report_queries.h"
#include "reports/state/report_cubit.h"

#include "parties/data/party_repository.h"

#include "uikit/labels.h"

namespace reports {

using parties::Party;
using products::ProductPickItem;

// ---- All Party Report ----

enum class AllPartyReportStatus { loading };

// The moment of the balances at both ends (`date`); the rows after the party-type filter.
struct AllPartyReportState : ReportState<AllPartyReportStatus::loading, AllPartyReportRow, ReportPeriodKind::atDate> {
    std::vector<uikit::OptionKey> partyTypeOptions{uikit::OptionKey::all, uikit::OptionKey::receivable,
                                                   uikit::OptionKey::payable};
    uikit::OptionKey partyType = uikit::OptionKey::all;
    bool showZeroBalance = false;
    QList<AllPartyReportRow> searchRows;
    QString searchText;
    bool searching = false;
    bool operator==(const AllPartyReportState&) const = default;
};

// "Receivable" above 0, "Payable" otherwise (also for 0).
bool isReceivableBalance(double opBalance);
QList<AllPartyReportRow> filterAllPartyRows(const QList<AllPartyReportRow>& rows, uikit::OptionKey partyType);
QList<AllPartyReportRow> visibleAllPartyRows(const AllPartyReportState& state);
// What the table shows: the search's rows while searching, else the visible rows.
QList<AllPartyReportRow> shownAllPartyRows(const AllPartyReportState& state);
double sumReceivable(const QList<AllPartyReportRow>& rows);
double sumPayable(const QList<AllPartyReportRow>& rows);
// The PDF's flag: none for all, true for receivable, false for payable.
std::optional<bool> allPartyPdfType(uikit::OptionKey partyType);

class AllPartyReportCubit : public ReportCubit<AllPartyReportState> {
    Q_OBJECT
public:
    AllPartyReportCubit(const ReportSources& sources);
    void loadAllPartyReport(const QDateTime& date) { load({date, date}); }
    void setPartyTypeFilter(uikit::OptionKey partyType);
    void setShowZeroBalance(bool show);
    void searchAllPartyRows(const QString& text);

protected:
    void onRows(AllPartyReportState& state) override { state.rows = filterAllPartyRows(state.rows, state.partyType); }
};

// ---- Sale Purchase By Party ----

enum class SalePurchaseByPartyStateStatus { loading, initial };

using SalePurchaseByPartyState =
    ReportState<SalePurchaseByPartyStateStatus::initial, SalePurchaseByPartyRow, ReportPeriodKind::monthToDate>;

class SalePurchaseByPartyCubit : public ReportCubit<SalePurchaseByPartyState> {
    Q_OBJECT
public:
    SalePurchaseByPartyCubit(const ReportSources& sources);
    void loadSalePurchaseByParty(const uikit::DateRange& period) { load(period); }
};

// ---- the party picker of the statements and the party's items ----

// The picker's answer: the parties whose name or phone contains the typed text, by name.
struct ReportPartyPicks {
    QString text;
    QList<Party> parties;
    bool operator==(const ReportPartyPicks&) const = default;
};

// ---- Party Statement ----

enum class PartyStatementStatus { initial, loading };

struct PartyStatementState
    : ReportState<PartyStatementStatus::initial, PartyStatementRow, ReportPeriodKind::monthToDate> {
    std::optional<Party> party;
    ReportPartyPicks parties;
    std::optional<AllPartyReportRow> openingBalance;
    bool operator==(const PartyStatementState&) const = default;
};

// The op balance of the state's opening row, 0 without one.
double openingBalanceOf(const std::optional<AllPartyReportRow>& opening);

// What the two party statements share over the report frame: the party picker's search, the
// picked party, and the party's opening balance before the period, each load's answers only.
// A statement's read of its rows (to, party id, from): `watchPartyStatementRows` or
// `watchPartyStatementDetailRows`.
using StatementRowsWatch = ReportRowsWatch<PartyStatementRow, qint64, const QString&, qint64>;

template <typename State>
class PartyStatementReportCubit : public ReportCubit<State> {
protected:
    // Each load reads the picked party's rows of the period through `watchRows`.
    PartyStatementReportCubit(const ReportSources& sources, parties::PartyRepository& parties,
                              StatementRowsWatch watchRows);
    // Ends the party search and the opening balance's read.
    ~PartyStatementReportCubit() override;
    // The picker's search: answers land in `parties` (and turn the status initial).
    void searchStatementParties(const QString& text);
    // Publishes `party` as the picked one.
    void pickStatementParty(const Party& party);
    // The party's opening balance before `start` into the state, while `generation` is the last load's.
    void watchStatementOpening(const QString& partyId, qint64 start, quint64 generation);

    ReportRepository& reports_;
    parties::PartyRepository& partyRepository_;
    QString businessId_;
    QString partyId_;
    core::Subscription partiesWatch_;
    core::Subscription openingWatch_;
    quint64 loadGeneration_ = 0;
};

class PartyStatementCubit : public PartyStatementReportCubit<PartyStatementState> {
    Q_OBJECT
public:
    PartyStatementCubit(const ReportSources& sources, parties::PartyRepository& parties);
    // The picker's search: answers land in `parties` (and turn the status initial).
    void watchPartyStatementParties(const QString& text = {});
    void selectStatementParty(const Party& party);
    void loadPartyStatement(const uikit::DateRange& period, const QString& partyId);
};

// ---- Party Statement details ----

enum class PartyStatementDetailsStatus { initial, loading };

struct PartyStatementDetailsState
    : ReportState<PartyStatementDetailsStatus::initial, PartyStatementRow, ReportPeriodKind::monthToDate> {
    std::optional<Party> party;
    ReportPartyPicks parties;
    QList<ReportItemLine> itemLines;
    std::optional<AllPartyReportRow> openingBalance;
    bool operator==(const PartyStatementDetailsState&) const = default;
};

class PartyStatementDetailsCubit : public PartyStatementReportCubit<PartyStatementDetailsState> {
    Q_OBJECT
public:
    PartyStatementDetailsCubit(const ReportSources& sources, parties::PartyRepository& parties);
    ~PartyStatementDetailsCubit() override;
    void watchPartyStatementDetailsParties(const QString& text = {});
    void selectStatementDetailsParty(const Party& party);
    void loadPartyStatementDetails(const QString& partyId, const uikit::DateRange& period);

protected:
    // The transactions leave the status as it is: the item lines turn it initial.
    void onRows(PartyStatementDetailsState& next) override { next.status = state().status; }

private:
    core::Subscription linesWatch_;
};

// ---- Party By Item ----

enum class PartyWiseItemReportStatus { loading, initial };

struct PartyWiseItemReportState
    : ReportState<PartyWiseItemReportStatus::initial, PartyWiseItemRow, ReportPeriodKind::monthToDate> {
    ReportPartyPicks parties;
    Party party;  // the empty party until one is chosen
    bool operator==(const PartyWiseItemReportState&) const = default;
};

class PartyWiseItemReportCubit : public ReportCubit<PartyWiseItemReportState> {
    Q_OBJECT
public:
    PartyWiseItemReportCubit(const ReportSources& sources, parties::PartyRepository& parties);
    ~PartyWiseItemReportCubit() override;
    void searchParties(const QString& text = {});
    void loadPartyWiseItemReport(const uikit::DateRange& period, const Party& party);

private:
    parties::PartyRepository& partyRepository_;
    QString businessId_;
    core::Subscription partiesWatch_;
    bool partiesSeen_ = false;
};

// ---- Items Wise Party ----

enum class ItemWisePartyReportStatus { loading, initial };

struct ReportProductPicks {
    QString text;
    QList<ProductPickItem> products;
    bool operator==(const ReportProductPicks&) const = default;
};

struct ItemWisePartyReportState
    : ReportState<ItemWisePartyReportStatus::initial, ItemWisePartyRow, ReportPeriodKind::monthToDate> {
    ReportProductPicks products;
    ProductPickItem product;  // the empty item until one is chosen
    bool operator==(const ItemWisePartyReportState&) const = default;
};

class ItemWisePartyReportCubit : public ReportCubit<ItemWisePartyReportState> {
    Q_OBJECT
public:
    ItemWisePartyReportCubit(const ReportSources& sources);
    ~ItemWisePartyReportCubit() override;
    // The picker's search; the first answer (for the empty text) chooses its first product and loads it.
    void searchProducts(const QString& text = {});
    void loadItemWisePartyReport(const uikit::DateRange& period, const ProductPickItem& product);

protected:
    void onBusiness(ItemWisePartyReportState& state) override { state.status = ItemWisePartyReportStatus::initial; }

private:
    ReportRepository& reports_;
    QString businessId_;
    core::Subscription productsWatch_;
    bool firstProducts_ = true;
};

}  // namespace reports
