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
class AllPartyReportPdf : public ReportRowsValuePdf<AllPartyReportRow, std::optional<bool>> {
public:
    using ReportRowsValuePdf::ReportRowsValuePdf;
    printing::layout::PdfDocument build() const;
};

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
class SalePurchaseByPartyPdf : public ReportRowsPdf<SalePurchaseByPartyRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
};

class SalePurchaseByPartyScreen : public ReportRowsTableScreen<SalePurchaseByPartyCubit, SalePurchaseByPartyPdf> {
    Q_OBJECT
public:
    SalePurchaseByPartyScreen(std::unique_ptr<SalePurchaseByPartyCubit> cubit, ReportPageServices services,
                              QWidget* parent = nullptr);

private:
    void showState(const SalePurchaseByPartyState& state);
};

}  // namespace reports
