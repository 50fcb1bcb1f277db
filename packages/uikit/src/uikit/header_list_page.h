#pragma once
// The parts of a list page under a PageHeaderBar: the bar, 12 pixels, then the body.
#include "uikit/headers.h"
#include "uikit/list_page.h"

#include <functional>
#include <utility>

namespace uikit {

// The bar is made from `options` on the page, kept in `header` and shows `range`; `table` makes
// the table of the body. `options` is read when the page is laid out (buildListPage).
inline ListPageParts headerBarListParts(PageHeaderBar*& header, const PageHeaderBar::Options& options,
                                        const DateRange& range, std::function<QWidget*(QWidget* parent)> table) {
    ListPageParts parts;
    parts.header = [&header, &options, range](QWidget* page) {
        header = new PageHeaderBar(options, page);
        header->setRange(range);
        return header;
    };
    parts.table = std::move(table);
    parts.headerSpacing = 12;
    return parts;
}

}  // namespace uikit
