#pragma once
// One row of the sale list: the sale's header figures with its customer's name and phone.
#include "vouchers/data/voucher_list_models.h"

#include <QString>
#include <QVariantList>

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

// Which sales the list shows by their due: all, paid (a due of exactly 0) or due (above 0).
using SaleListPayment = vouchers::ListPayment;

// The count of the listed sales and the sum of their invoice amounts.
using SaleListSummary = vouchers::ListSummary;

// A row of the list's page query (the columns of `SaleRepository::saleListQuery`).
SaleListItem saleListItemOf(const QVariantList& row);

}  // namespace sales
