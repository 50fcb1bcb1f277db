#pragma once
// One row of the sale list: the sale's header figures with its customer's name and phone.
#include <QString>

namespace sales {

struct SaleListItem {
    QString id{};
    QString invoiceNo{};
    qint64 invoiceDate = 0;
    QString customerName{};
    QString customerPhone{};
    double totalInvoiceAmount = 0;
    double totalPaid = 0;
    double dueCollection = 0;
    bool isQuickSale = false;
    // A change of only the phone or the due is not a change of the row.
    friend bool operator==(const SaleListItem& a, const SaleListItem& b) {
        return a.id == b.id && a.invoiceNo == b.invoiceNo && a.invoiceDate == b.invoiceDate &&
               a.customerName == b.customerName && a.totalInvoiceAmount == b.totalInvoiceAmount &&
               a.totalPaid == b.totalPaid && a.isQuickSale == b.isQuickSale;
    }
};

}  // namespace sales
