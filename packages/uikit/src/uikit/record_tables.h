#pragma once
// The table of a list of records and the body it stands in: the loading ring (index 0), the
// table (1) and the empty view (2), one shown at a time.
#include "uikit/l10n.h"

#include <initializer_list>
#include <vector>

class QStackedLayout;
class QWidget;

namespace uikit {

class FlexTable;

// A table named `name` with the titles' columns at the flexes, moved through by the keyboard.
FlexTable* recordTable(const char* name, std::initializer_list<Tx> titles, std::vector<int> flexes, QWidget* parent);

// The loading ring, `table` and `empty` stacked on `host`, in that order.
QStackedLayout* loadingTableEmptyStack(QWidget* host, FlexTable* table, QWidget* empty);

}  // namespace uikit
