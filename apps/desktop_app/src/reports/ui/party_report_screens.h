#pragma once
// "all_parties_report" (every party's balance at a moment) and "sale_purchase_by_party" (what
// each party bought and sold in a period): their screens and PDFs.
#include "reports/state/party_report_cubits.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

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
class AllPartyReportPdf : public ReportPdfFrame {
public:
    AllPartyReportPdf(ReportPdfContext context, std::optional<bool> partyType, QList<AllPartyReportRow> rows);
    printing::layout::PdfDocument build() const;

private:
    std::optional<bool> partyType_;
    QList<AllPartyReportRow> rows_;
};

class AllPartyReportScreen : public QWidget {
    Q_OBJECT
public:
    AllPartyReportScreen(std::unique_ptr<AllPartyReportCubit> cubit, ReportPageServices services,
                         QWidget* parent = nullptr);
    AllPartyReportCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    QLineEdit* searchField() const { return search_; }
    uikit::LabeledSwitchRow* zeroSwitch() const { return zero_; }
    uikit::ChoiceFilterMenu* typeMenu() const { return type_; }
    void exportPdf();

private:
    void showState(const AllPartyReportState& state);
    core::PageState<AllPartyReportCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportDataTable* table_;
    QLineEdit* search_;
    uikit::LabeledSwitchRow* zero_;
    uikit::ChoiceFilterMenu* type_;
    core::Subscription stateWatch_;
    std::optional<AllPartyReportState> shown_;
};

// Header, title with the period, (SN, Parties, Purchase Qty, Purchase Price, Sales Qty, Sales Price).
class SalePurchaseByPartyPdf : public ReportPdfFrame {
public:
    SalePurchaseByPartyPdf(ReportPdfContext context, QList<SalePurchaseByPartyRow> rows);
    printing::layout::PdfDocument build() const;

private:
    QList<SalePurchaseByPartyRow> rows_;
};

class SalePurchaseByPartyScreen : public QWidget {
    Q_OBJECT
public:
    SalePurchaseByPartyScreen(std::unique_ptr<SalePurchaseByPartyCubit> cubit, ReportPageServices services,
                              QWidget* parent = nullptr);
    SalePurchaseByPartyCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    void exportPdf();

private:
    void showState(const SalePurchaseByPartyState& state);
    core::PageState<SalePurchaseByPartyCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportDataTable* table_;
    core::Subscription stateWatch_;
    std::optional<SalePurchaseByPartyState> shown_;
};

}  // namespace reports
