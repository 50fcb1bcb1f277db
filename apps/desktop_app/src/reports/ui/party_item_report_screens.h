/*
 * Declares two table report screens and the PDF types they export, all built from shared templates
 * over a state object and a row type. A screen receives ownership of its state object through the
 * constructor. It keeps a pointer to the picker line where the report's subject is chosen, and a
 * private showState takes the states that it has to display.
 */
#pragma once
// "party_by_item_report" (the products one party bought, sold and returned in a period) and
// "item_by_party_report" (the parties one product moved with): screens and PDFs.
#include "reports/state/party_report_cubits.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/party_item_report_screens_texts.h"

namespace reports {

// A forward declaration is enough, since this header just stores and returns pointers; code that
// calls the picker needs reports/ui/party_report_parts.h.
class ReportPickerLine;

using PartyWiseItemReportPdf = ReportTablePdf<PartyWiseItemRow, QString>;
// C++ wants a specialization declared before a use that would instantiate the general build(), so
// it stands beside the alias.
template <>
printing::layout::PdfDocument PartyWiseItemReportPdf::build() const;

class PartyWiseItemReportScreen : public ReportRowsTableScreen<PartyWiseItemReportCubit, PartyWiseItemReportPdf> {
    Q_OBJECT
public:
    PartyWiseItemReportScreen(std::unique_ptr<PartyWiseItemReportCubit> cubit, ReportPageServices services,
                              QWidget* parent = nullptr);
    ReportPickerLine* picker() const { return picker_; }

private:
    void showState(const PartyWiseItemReportState& state);
    ReportPickerLine* picker_;
};

using ItemWisePartyReportPdf = ReportTablePdf<ItemWisePartyRow, QString>;
template <>
printing::layout::PdfDocument ItemWisePartyReportPdf::build() const;

class ItemWisePartyReportScreen : public ReportRowsTableScreen<ItemWisePartyReportCubit, ItemWisePartyReportPdf> {
    Q_OBJECT
public:
    ItemWisePartyReportScreen(std::unique_ptr<ItemWisePartyReportCubit> cubit, ReportPageServices services,
                              QWidget* parent = nullptr);
    ReportPickerLine* picker() const { return picker_; }

private:
    void showState(const ItemWisePartyReportState& state);
    ReportPickerLine* picker_;
};

}  // namespace reports
