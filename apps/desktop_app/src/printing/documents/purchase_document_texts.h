#pragma once
// The captions a purchase's invoice and receipt add to the sale's, in English and Bangla.
#include <QString>

#include "uikit/l10n.h"
#include "printing/documents/purchase_document_texts_table.h"

namespace printing::purchase_document_texts {

using uikit::Tx;

// The same in both languages.
inline const QString purchaseNotePrefix = QStringLiteral("Purchase Note: ");

}  // namespace printing::purchase_document_texts
