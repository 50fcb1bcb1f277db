#pragma once
// The Qt alignment of a PDF text's line: start and end follow the text's direction.
#include <Qt>

#include "uikit/pdf_text.h"

namespace uikit {

inline Qt::Alignment pdfLineAlignment(PdfTextAlign align, PdfTextDirection direction) {
    const bool rtl = direction == PdfTextDirection::rightToLeft;
    switch (align) {
        case PdfTextAlign::left:
            return Qt::AlignLeft;
        case PdfTextAlign::right:
            return Qt::AlignRight;
        case PdfTextAlign::start:
            return rtl ? Qt::AlignRight : Qt::AlignLeft;
        case PdfTextAlign::end:
            return rtl ? Qt::AlignLeft : Qt::AlignRight;
        case PdfTextAlign::center:
            return Qt::AlignHCenter;
        case PdfTextAlign::justify:
            return Qt::AlignJustify;
    }
    return Qt::AlignLeft;
}

}  // namespace uikit
