#pragma once
// The frameless scroll area the entries' dialogs and the details pages hold their rows in.
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace vouchers::entry {

struct ScrolledColumn {
    QScrollArea* scroll;
    // The column of the scrolled widget, without margins.
    QVBoxLayout* column;
};

// A resizable, frameless scroll area made in `parent` around a widget with a column.
inline ScrolledColumn scrolledColumn(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget(scroll);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(host);
    return {scroll, column};
}

}  // namespace vouchers::entry
