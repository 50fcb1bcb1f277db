#pragma once
// The picture a thermal job prints: a document's page at the printer's 203 dots per inch, in
// 8-bit RGBA on opaque white (the ESC/POS job ignores alpha, so a transparent page would
// print black).
#include <QImage>

#include <vector>

#include "printing/layout/document.h"

namespace printing::layout {

// The document's first page; throws `std::runtime_error` when the document has no page.
QImage rasterizeFirstPage(const LaidOutDocument& document);
// The first page of every document (one single-page document per label), in list order.
std::vector<QImage> rasterizeAllPages(const std::vector<LaidOutDocument>& documents);

}  // namespace printing::layout
