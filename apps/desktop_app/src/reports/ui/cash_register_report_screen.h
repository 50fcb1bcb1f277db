#pragma once
// "cash_register_report": the registers of a period with their filters, search, differences and
// totals; a row opens its details or prints its cash drawer slip or day closing report.
#include "reports/state/cash_register_report_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/cash_register_report_screen_texts.h"

namespace uikit {
class ChoiceFilterMenu;
class LabeledDropdownField;
class SearchDropdownField;
class SearchTextField;
}  // namespace uikit

namespace reports {

// Header, title, period, the table of the visible rows (without actions), then the totals box;
// the footer is the page number alone.
using CashRegisterReportPdf = ReportTablePdf<cash::CashRegisterReportRow>;
template <>
printing::layout::PdfDocument CashRegisterReportPdf::build() const;

// What a row's actions need of the application.
struct CashRegisterReportActions {
    // The register details dialog over the screen.
    std::function<void(QWidget* over, const cash::CashRegisterReportRow& row)> view;
    // The cash drawer slip (false) or the day closing report (true) on the print page.
    std::function<void(const cash::CashCounterStatus& counter, const cash::CashRegister& stored,
                       const cash::RegisterTotals& totals, const QString& userName, bool dayClosing)>
        print;
};

class CashRegisterReportScreen : public ReportRowsTableScreen<CashRegisterReportCubit, CashRegisterReportPdf> {
    Q_OBJECT
public:
    CashRegisterReportScreen(std::unique_ptr<CashRegisterReportCubit> cubit, cash::CashRegisterRepository& registers,
                             ReportPageServices services, CashRegisterReportActions actions, QWidget* parent = nullptr);

    uikit::SearchDropdownField* userField() const { return user_; }
    uikit::LabeledDropdownField* counterField() const { return counter_; }
    uikit::SearchTextField* searchField() const { return search_; }
    uikit::ChoiceFilterMenu* statusMenu() const { return statusMenu_; }
    // Reads the stored register, its business's totals, and hands them to the print action.
    void printRow(const cash::CashRegisterReportRow& row, bool dayClosing);

private:
    void showState(const CashRegisterReportState& state);

    cash::CashRegisterRepository& registers_;
    CashRegisterReportActions actions_;
    uikit::SearchDropdownField* user_;
    uikit::LabeledDropdownField* counter_;
    uikit::SearchTextField* search_;
    uikit::ChoiceFilterMenu* statusMenu_;
    QList<cash::CashRegisterReportRow> visible_;
    QList<RegisterReportUser> shownUsers_;
    std::shared_ptr<database::engine::WatchSubscription> printRead_;
};

}  // namespace reports
