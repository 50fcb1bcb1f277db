#pragma once
// The captions a purchase's invoice and receipt add to the sale's, in English and Bangla.
#include <QString>

#include "uikit/l10n.h"

namespace printing::purchase_document_texts {

using uikit::Tx;

inline constexpr Tx purchaseInvoice{" Purchase Invoice ", "ক্রয় রসিদ"};
inline constexpr Tx receivedBy{"Received By", "গ্রহণ করেছেন"};
inline constexpr Tx supplier{"Supplier", "সাপ্লায়ার"};
inline constexpr Tx invoiceAmount{"Invoice Amount", "চালানের পরিমাণ"};
inline constexpr Tx supplierSignature{"Supplier Signature", "সাপ্লাইয়ারের স্বাক্ষর"};
inline constexpr Tx billNo{"Bill No", "বিল নম্বর"};
inline constexpr Tx partyName{"Party Name", "পার্টির নাম"};

// The same in both languages.
inline const QString purchaseNotePrefix = QStringLiteral("Purchase Note: ");

}  // namespace printing::purchase_document_texts
