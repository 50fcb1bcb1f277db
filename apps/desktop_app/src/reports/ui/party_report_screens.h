#pragma once
// "all_parties_report" (every party's balance at a moment) and "sale_purchase_by_party" (what
// each party bought and sold in a period): their screens and PDFs.
#include "reports/state/party_report_cubits.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/party_report_screens_texts.h"

class QLineEdit;

namespace uikit {
class ChoiceFilterMenu;
class LabeledSwitchRow;
}  // namespace uikit

namespace reports {

// Header, title with the date twice, (SN, Party, Receivable/payable, Balance), then the signature
// block beside the totals the party type asks for, computed over the exported rows.
using AllPartyReportPdf = ReportTablePdf<AllPartyReportRow, std::optional<bool>>;
template <>
printing::layout::PdfDocument AllPartyReportPdf::build() const;

class AllPartyReportScreen : public ReportRowsTableScreen<AllPartyReportCubit, AllPartyReportPdf> {
    Q_OBJECT
public:
    AllPartyReportScreen(std::unique_ptr<AllPartyReportCubit> cubit, ReportPageServices services,
                         QWidget* parent = nullptr);
    QLineEdit* searchField() const { return search_; }
    uikit::LabeledSwitchRow* zeroSwitch() const { return zero_; }
    uikit::ChoiceFilterMenu* typeMenu() const { return type_; }

private:
    void showState(const AllPartyReportState& state);
    QLineEdit* search_;
    uikit::LabeledSwitchRow* zero_;
    uikit::ChoiceFilterMenu* type_;
};

// Header, title with the period, (SN, Parties, Purchase Qty, Purchase Price, Sales Qty, Sales Price).
using SalePurchaseByPartyPdf = ReportTablePdf<SalePurchaseByPartyRow>;
template <>
printing::layout::PdfDocument SalePurchaseByPartyPdf::build() const;

using SalePurchaseByPartyScreen = ReportRowsPage<SalePurchaseByPartyCubit, SalePurchaseByPartyPdf>;
SalePurchaseByPartyScreen::Setup rowsPageSetup(std::type_identity<SalePurchaseByPartyCubit>);

}  // namespace reports
