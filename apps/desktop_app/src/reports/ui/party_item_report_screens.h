#pragma once
// "party_by_item_report" (the products one party bought, sold and returned in a period) and
// "item_by_party_report" (the parties one product moved with): screens and PDFs.
#include "reports/state/party_report_cubits.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include "reports/ui/party_item_report_screens_texts.h"

namespace reports {

class ReportPickerLine;

class PartyWiseItemReportPdf : public ReportPdfFrame {
public:
    PartyWiseItemReportPdf(ReportPdfContext context, QList<PartyWiseItemRow> rows, QString partyName);
    printing::layout::PdfDocument build() const;

private:
    QList<PartyWiseItemRow> rows_;
    QString partyName_;
};

class PartyWiseItemReportScreen : public QWidget {
    Q_OBJECT
public:
    PartyWiseItemReportScreen(std::unique_ptr<PartyWiseItemReportCubit> cubit, ReportPageServices services,
                              QWidget* parent = nullptr);
    PartyWiseItemReportCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    ReportPickerLine* picker() const { return picker_; }
    void exportPdf();

private:
    void showState(const PartyWiseItemReportState& state);
    core::PageState<PartyWiseItemReportCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportPickerLine* picker_;
    ReportDataTable* table_;
    core::Subscription stateWatch_;
    std::optional<PartyWiseItemReportState> shown_;
};

class ItemWisePartyReportPdf : public ReportPdfFrame {
public:
    ItemWisePartyReportPdf(ReportPdfContext context, QList<ItemWisePartyRow> rows, QString productName);
    printing::layout::PdfDocument build() const;

private:
    QList<ItemWisePartyRow> rows_;
    QString productName_;
};

class ItemWisePartyReportScreen : public QWidget {
    Q_OBJECT
public:
    ItemWisePartyReportScreen(std::unique_ptr<ItemWisePartyReportCubit> cubit, ReportPageServices services,
                              QWidget* parent = nullptr);
    ItemWisePartyReportCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    ReportPickerLine* picker() const { return picker_; }
    void exportPdf();

private:
    void showState(const ItemWisePartyReportState& state);
    core::PageState<ItemWisePartyReportCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportPickerLine* picker_;
    ReportDataTable* table_;
    core::Subscription stateWatch_;
    std::optional<ItemWisePartyReportState> shown_;
};

}  // namespace reports
