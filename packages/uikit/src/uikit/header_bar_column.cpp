/*
 * Gives the page its column and puts the header bar first; the page must not have a layout yet.
 */
#include "uikit/header_bar_column.h"

#include <QVBoxLayout>

namespace uikit {

HeaderBarColumn headerBarColumn(QWidget* page, const PageHeaderBar::Options& options) {
    HeaderBarColumn top;
    top.column = new QVBoxLayout(page);
    top.column->setContentsMargins(16, 16, 16, 16);
    top.header = new PageHeaderBar(options, page);
    top.column->addWidget(top.header);
    return top;
}

}  // namespace uikit
