#pragma once
// The plain rule the entries draw between a part's figures and its buttons.
#include <QBoxLayout>
#include <QFrame>

namespace vouchers::entry {

// A horizontal rule made in `parent` and added to `column`.
inline QFrame* addRule(QBoxLayout* column, QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);
    return rule;
}

}  // namespace vouchers::entry
