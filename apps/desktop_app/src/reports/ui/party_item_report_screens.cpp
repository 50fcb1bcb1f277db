/*
 * Describes two reports on one picked subject as data: the items of a party and the parties of an
 * item. The argument type std::type_identity selects the subjectPageSetup overload for a cubit.
 * Each returns the member pointers for searching, listing, choosing and loading, together with the
 * headings and widths. The cell function beside it turns a row and a column number into text, so
 * its cases must keep the order of the PDF headings.
 */
#include "reports/ui/party_item_report_screens.h"

#include "uikit/number_format.h"

namespace reports {

namespace common = party_report_texts;

// ---- Party By Item ----

namespace {

// Column 0 counts from 1 although `index` starts at 0. The default case is the last column, the
// sales returns, so another column needs a case of its own before it.
QString partyWiseItemCell(const PartyWiseItemRow& row, int index, int column, const QLocale& loc) {
    switch (column) {
        case 0:
            return uikit::formatAmountPlain(index + 1, loc);
        case 1:
            return row.productName;
        case 2:
            return uikit::formatAmountPlain(row.totalPurchaseQty, loc, 2);
        case 3:
            return uikit::formatAmountPlain(row.totalPrQty, loc, 2);
        case 4:
            return uikit::formatAmountPlain(row.totalSalesQty, loc, 2);
        default:
            return uikit::formatAmountPlain(row.totalSrQty, loc, 2);
    }
}

}  // namespace

PartyWiseItemReportScreen::Setup subjectPageSetup(std::type_identity<PartyWiseItemReportCubit>) {
    namespace texts = party_item_texts;
    // One list serves the screen and the PDF. Its six headings have to match the six flexes, the
    // six PDF widths and the cases of partyWiseItemCell.
    const std::vector<uikit::Tx> columns{common::sn,          common::productName,
                                         common::purchaseQty, texts::purchaseReturn,
                                         common::salesQty,    texts::salesReturn};
    return {.objectName = "partyWiseItemReport",
            .title = texts::title,
            .pickerLabel = common::selectParty,
            .search = &PartyWiseItemReportCubit::searchParties,
            .picks = &PartyWiseItemReportState::parties,
            .entries = &ReportPartyPicks::parties,
            .subject = &PartyWiseItemReportState::party,
            .name = &Party::partyName,
            .load = &PartyWiseItemReportCubit::loadPartyWiseItemReport,
            .pickFirst = common::pickPartyFirst,
            .columns = columns,
            .flexes = {1, 5, 3, 3, 3, 3},
            .pdf = {common::party, {30, 155, 90, 90, 92, 90}, columns, partyWiseItemCell}};
}

// ---- Items Wise Party ----

namespace {

QString itemWisePartyCell(const ItemWisePartyRow& row, int index, int column, const QLocale& loc) {
    // The type, quantity and amount are taken from one result, so the three columns of a row
    // describe the same movement.
    const ItemWisePartyKind kind = itemWisePartyKind(row);
    switch (column) {
        case 0:
            return uikit::formatAmountPlain(index + 1, loc);
        case 1:
            return row.partyName;
        case 2:
            return kind.kind;
        case 3:
            return uikit::formatAmountPlain(kind.quantity, loc, 2);
        default:
            return uikit::formatTakaAmount(kind.amount, loc);
    }
}

}  // namespace

ItemWisePartyReportScreen::Setup subjectPageSetup(std::type_identity<ItemWisePartyReportCubit>) {
    namespace texts = item_party_texts;
    // The headings are listed twice because column 1 reads `party` on the screen and `partyName`
    // in the PDF. A changed column has to go into both lists.
    return {.objectName = "itemWisePartyReport",
            .title = texts::title,
            .pickerLabel = common::selectProduct,
            .search = &ItemWisePartyReportCubit::searchProducts,
            .picks = &ItemWisePartyReportState::products,
            .entries = &ReportProductPicks::products,
            .subject = &ItemWisePartyReportState::product,
            .name = &ProductPickItem::name,
            .load = &ItemWisePartyReportCubit::loadItemWisePartyReport,
            .noAnswer = common::noProductFound,
            .columns = {common::sn, common::party, common::transactionType, texts::quantity, texts::amount},
            .flexes = {1, 5, 5, 4, 4},
            .pdf = {common::productName,
                    {22, 155, 130, 120, 120},
                    {common::sn, common::partyName, common::transactionType, texts::quantity, texts::amount},
                    itemWisePartyCell}};
}

}  // namespace reports
