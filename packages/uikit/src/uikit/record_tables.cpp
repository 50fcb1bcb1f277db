/*
 * Builds the table of a record list and the stack that swaps it with its loading and empty views.
 */
#include "uikit/record_tables.h"

#include "uikit/status_views.h"
#include "uikit/tables.h"

#include <QStackedLayout>

namespace uikit {

FlexTable* recordTable(const char* name, std::initializer_list<Tx> titles, std::vector<int> flexes, QWidget* parent) {
    auto* table = new FlexTable(tr2All(titles), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setFlexes(std::move(flexes));
    table->enableKeyboardNavigation();
    return table;
}

QStackedLayout* loadingTableEmptyStack(QWidget* host, FlexTable* table, QWidget* empty) {
    // The order of adding fixes the indexes callers switch by, and QStackedLayout starts on the
    // first widget, so the loading ring shows first.
    auto* body = new QStackedLayout(host);
    body->addWidget(new ProgressStatusView(ProgressStatusView::loading(), host));
    body->addWidget(table);
    body->addWidget(empty);
    return body;
}

}  // namespace uikit
