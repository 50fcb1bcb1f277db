#pragma once
// The captions of the payment, purchase order and cash counter documents that the sale's
// documents do not already have, in English and Bangla.
#include <QString>

#include "uikit/l10n.h"
#include "printing/documents/payment_document_texts_table.h"

namespace printing::payment_document_texts {

using uikit::Tx;

// The same in both languages.
inline const QString notePrefix = QStringLiteral("Note: ");
inline const QString notesPrefix = QStringLiteral("Notes: ");
inline const QString purchaseOrderTitle = QStringLiteral("PURCHASE ORDER");
inline const QString totalQtyPrefix = QStringLiteral("Total Qty: ");

}  // namespace printing::payment_document_texts
