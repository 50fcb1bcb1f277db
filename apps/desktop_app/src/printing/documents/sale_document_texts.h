#pragma once
// The captions of a sale's invoice, receipt and delivery challan, in English and Bangla.
#include <QString>

#include "uikit/l10n.h"
#include "printing/documents/sale_document_texts_table.h"

namespace printing::sale_document_texts {

using uikit::Tx;

// The same in both languages.
inline const QString salesNotePrefix = QStringLiteral("Sales Note: ");
inline const QString soldByReceipt = QStringLiteral("Sold By:");
inline const QString notePrefix = QStringLiteral("Note: ");

}  // namespace printing::sale_document_texts
