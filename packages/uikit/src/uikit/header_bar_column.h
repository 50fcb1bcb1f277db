#pragma once
// The top of a list screen laid on a plain column: the column of the page and its header bar.
#include "uikit/headers.h"

class QVBoxLayout;
class QWidget;

namespace uikit {

struct HeaderBarColumn {
    QVBoxLayout* column = nullptr;
    PageHeaderBar* header = nullptr;
};

// Lays `page` out in a column with margins 16 whose first item is the PageHeaderBar made from
// `options`; the caller adds the body under it.
HeaderBarColumn headerBarColumn(QWidget* page, const PageHeaderBar::Options& options);

}  // namespace uikit
