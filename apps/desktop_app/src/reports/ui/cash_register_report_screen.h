#pragma once
// "cash_register_report": the registers of a period with their filters, search, differences and
// totals; a row opens its details or prints its cash drawer slip or day closing report.
#include "reports/state/cash_register_report_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

namespace uikit {
class ChoiceFilterMenu;
class LabeledDropdownField;
class SearchDropdownField;
class SearchTextField;
}  // namespace uikit

namespace reports {

namespace register_texts {
inline constexpr uikit::Tx title{"Cash Register Report", "ক্যাশ রেজিস্টার রিপোর্ট"};
inline constexpr uikit::Tx search{"Search", "সার্চ করুন"};
inline constexpr uikit::Tx user{"User", "ব্যবহারকারী"};
inline constexpr uikit::Tx cashCounter{"Cash Counter", "ক্যাশ কাউন্টার"};
inline constexpr uikit::Tx all{"All", "সব"};
inline constexpr uikit::Tx counterPrefix = uikit::txSame("Counter ");
inline constexpr uikit::Tx open{"Open", "ওপেন"};
inline constexpr uikit::Tx closed{"Closed", "ক্লোজড"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx date{"Date", "তারিখ"};
inline constexpr uikit::Tx counterNumber{"Counter Number", "কাউন্টার নম্বর"};
inline constexpr uikit::Tx openingTime{"Opening Time", "ওপেনিং সময়"};
inline constexpr uikit::Tx closingTime{"Closing Time", "ক্লোজিং সময়"};
inline constexpr uikit::Tx openingBalance{"Opening Balance", "শুরুর ব্যালেন্স"};
inline constexpr uikit::Tx calculatedClosing{"Calculated Closing Amount", "হিসাবকৃত ক্লোজিং পরিমাণ"};
inline constexpr uikit::Tx physicalClosing{"Physical Closing Balance", "ফিজিক্যাল ক্লোজিং ব্যালেন্স"};
inline constexpr uikit::Tx difference{"Difference", "পার্থক্য"};
inline constexpr uikit::Tx status{"Status", "অবস্থা"};
inline constexpr uikit::Tx action{"Action", "অ্যাকশন"};
inline constexpr uikit::Tx view = uikit::txSame("View");
inline constexpr uikit::Tx printCashDrawer{"Print Cash Drawer", "ক্যাশ ড্রয়ার প্রিন্ট করুন"};
inline constexpr uikit::Tx printDayClosing{"Print Day Closing Report", "ডে ক্লোজিং রিপোর্ট প্রিন্ট করুন"};
inline constexpr uikit::Tx totalOpening{"Total Opening Balance", "মোট ওপেনিং ব্যালেন্স"};
inline constexpr uikit::Tx totalExpected{"Total Expected Closing Balance", "মোট প্রত্যাশিত ক্লোজিং ব্যালেন্স"};
inline constexpr uikit::Tx totalPhysical{"Total Physical Closing Balance", "মোট ফিজিক্যাল ক্লোজিং ব্যালেন্স"};
inline constexpr uikit::Tx totalDifference{"Total Difference", "মোট পার্থক্য"};
// The long column titles of the screen's table on two lines, so that they fit their shares.
inline constexpr uikit::Tx counterNumberHeader{"Counter\nNumber", "কাউন্টার\nনম্বর"};
inline constexpr uikit::Tx openingTimeHeader{"Opening\nTime", "ওপেনিং\nসময়"};
inline constexpr uikit::Tx closingTimeHeader{"Closing\nTime", "ক্লোজিং\nসময়"};
inline constexpr uikit::Tx openingBalanceHeader{"Opening\nBalance", "শুরুর\nব্যালেন্স"};
inline constexpr uikit::Tx calculatedClosingHeader{"Calculated\nClosing Amount", "হিসাবকৃত\nক্লোজিং পরিমাণ"};
inline constexpr uikit::Tx physicalClosingHeader{"Physical\nClosing Balance", "ফিজিক্যাল\nক্লোজিং ব্যালেন্স"};
}  // namespace register_texts

// Header, title, period, the table of the visible rows (without actions), then the totals box;
// the footer is the page number alone.
class CashRegisterReportPdf : public ReportRowsPdf<cash::CashRegisterReportRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
};

// What a row's actions need of the application.
struct CashRegisterReportActions {
    // The register details dialog over the screen.
    std::function<void(QWidget* over, const cash::CashRegisterReportRow& row)> view;
    // The cash drawer slip (false) or the day closing report (true) on the print page.
    std::function<void(const cash::CashCounterStatus& counter, const cash::CashRegister& stored,
                       const cash::RegisterTotals& totals, const QString& userName, bool dayClosing)>
        print;
};

class CashRegisterReportScreen : public ReportTableScreen<CashRegisterReportCubit> {
    Q_OBJECT
public:
    CashRegisterReportScreen(std::unique_ptr<CashRegisterReportCubit> cubit, cash::CashRegisterRepository& registers,
                             ReportPageServices services, CashRegisterReportActions actions, QWidget* parent = nullptr);

    uikit::SearchDropdownField* userField() const { return user_; }
    uikit::LabeledDropdownField* counterField() const { return counter_; }
    uikit::SearchTextField* searchField() const { return search_; }
    uikit::ChoiceFilterMenu* statusMenu() const { return statusMenu_; }
    void exportPdf();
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
