#pragma once
// The label documents: one single-page PDF per label in the label's size (thermal paper), or the
// labels laid out on A4 sheets (64 to a page, further pages in the same cells). Every text is a
// shaped picture; the barcode is Code 128 drawn as bars.
#include <QByteArray>
#include <QFuture>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "labels/data/barcode_labels.h"
#include "printing/layout/document.h"

namespace labels {

// A built label document: laid out (for the raster and the preview) and saved as PDF.
struct LabelDocument {
    printing::layout::LaidOutDocument laid;
    QByteArray pdf;
};
using LabelDocumentRef = std::shared_ptr<const LabelDocument>;

// Called before each label is built (done from 1 to total); on the building thread.
using LabelProgress = std::function<void(const PdfGenerationProgress&)>;

// The font the label texts are drawn in (the family the styles name is not shipped).
QString labelFontFamily();

printing::layout::BoxPtr labelTextBlock(const BarcodeLabel& label);
// Throws BarcodeDataError for data Code 128 refuses. With `quietZone` the bars keep Code 128's
// ten white modules on each side inside the block: a sheet's cell frame sits close to them,
// where a thermal label's edge is its own paper's gap.
printing::layout::BoxPtr labelBarcodeBlock(const BarcodeLabel& label, bool quietZone = false);
printing::layout::BoxPtr labelContent(const BarcodeLabel& label, bool quietZone = false);
printing::layout::BoxPtr labelSheetCell(const BarcodeLabel& label);

// Pages (each a format and its content) as one document, laid out and saved.
LabelDocumentRef labelPdfBytes(const std::vector<std::pair<printing::PdfPageFormat, printing::layout::BoxPtr>>& pages);
LabelDocumentRef labelPdf(const BarcodeLabel& label);

// The sheet's grid for `count` labels of `size`: columns, cell size, cells a page.
struct LabelSheetGrid {
    int columns = 5;
    double cellWidth = 0;
    double cellHeight = 0;
    int perPage = 64;
};
LabelSheetGrid labelSheetGrid(BarcodeLabelSize size, int count);
// The A4 page the sheet is printed on: the 12.7-point page margin frames the grid.
printing::PdfPageFormat labelSheetPrintFormat();

// On the calling thread.
std::vector<LabelDocumentRef> buildThermalLabelPdfsNow(const std::vector<BarcodeLabel>& labels,
                                                       const LabelProgress& progress);
LabelDocumentRef buildLabelSheetPdfNow(const std::vector<BarcodeLabel>& labels, BarcodeLabelSize size,
                                       const LabelProgress& progress);

// The same on a worker thread; a refused barcode fails the future.
QFuture<std::vector<LabelDocumentRef>> buildThermalLabelPdfs(std::vector<BarcodeLabel> labels, LabelProgress progress);
QFuture<LabelDocumentRef> buildLabelSheetPdf(std::vector<BarcodeLabel> labels, BarcodeLabelSize size,
                                             LabelProgress progress);

}  // namespace labels
