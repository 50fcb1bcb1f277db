#pragma once
// "party_by_item_report" (the products one party bought, sold and returned in a period) and
// "item_by_party_report" (the parties one product moved with): screens and PDFs.
#include "reports/state/party_report_cubits.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

namespace reports {

class ReportPickerLine;

namespace party_item_texts {
inline constexpr uikit::Tx title{"Party By Item Reports", "পার্টি অনুসারে পণ্যের প্রতিবেদন"};
inline constexpr uikit::Tx purchaseReturn{"Purchase Return", "ক্রয় ফেরত"};
inline constexpr uikit::Tx salesReturn{"Sales Return", "বিক্রয় ফেরত"};
}  // namespace party_item_texts

namespace item_party_texts {
inline constexpr uikit::Tx title{"Items Wise Party Report", "পণ্যভিত্তিক পার্টি প্রতিবেদন"};
inline constexpr uikit::Tx quantity{"Quantity", "পরিমাণ"};
inline constexpr uikit::Tx amount{"Amount", "পরিমাণ"};
}  // namespace item_party_texts

class PartyWiseItemReportPdf : public ReportPdfFrame {
public:
    PartyWiseItemReportPdf(ReportPdfContext context, QList<PartyWiseItemRow> rows, QString partyName);
    printing::layout::PdfDocument build() const;

private:
    QList<PartyWiseItemRow> rows_;
    QString partyName_;
};

class PartyWiseItemReportScreen : public ReportTableScreen<PartyWiseItemReportCubit> {
    Q_OBJECT
public:
    PartyWiseItemReportScreen(std::unique_ptr<PartyWiseItemReportCubit> cubit, ReportPageServices services,
                              QWidget* parent = nullptr);
    ReportPickerLine* picker() const { return picker_; }
    void exportPdf();

private:
    void showState(const PartyWiseItemReportState& state);
    ReportPickerLine* picker_;
};

class ItemWisePartyReportPdf : public ReportPdfFrame {
public:
    ItemWisePartyReportPdf(ReportPdfContext context, QList<ItemWisePartyRow> rows, QString productName);
    printing::layout::PdfDocument build() const;

private:
    QList<ItemWisePartyRow> rows_;
    QString productName_;
};

class ItemWisePartyReportScreen : public ReportTableScreen<ItemWisePartyReportCubit> {
    Q_OBJECT
public:
    ItemWisePartyReportScreen(std::unique_ptr<ItemWisePartyReportCubit> cubit, ReportPageServices services,
                              QWidget* parent = nullptr);
    ReportPickerLine* picker() const { return picker_; }
    void exportPdf();

private:
    void showState(const ItemWisePartyReportState& state);
    ReportPickerLine* picker_;
};

}  // namespace reports
