#pragma once
// The frame parts every page voucher (sale, purchase, return) shares: the shop header, the stamp
// pictures and the two signature lines. The vouchers differ in their rows, not in these.
#include <QByteArray>
#include <QString>

#include "printing/documents/invoice_blocks.h"

namespace printing {

// Logo, shop lines and the printing date across the top of the first page.
BoxPtr voucherShopHeader(const RegularInvoicePdfBuilder& builder, const RegularInvoicePrintSettings& st,
                         const QByteArray& shopLogo);
// The kit's "due" or "paid" stamp picture.
QByteArray voucherStampBytes(bool due);
// Two dashed signature lines with their captions, at the left and the right edge.
BoxPtr voucherSignatureRow(double s, const QString& leftCaption, const QString& rightCaption);

}  // namespace printing
