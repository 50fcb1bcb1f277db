#include "vouchers/lists/ui/voucher_details_parts.h"

#include "uikit/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace vouchers {

VoucherTitleRow voucherTitleRow(const QString& number, const QString& date, const QString& numberName,
                                QWidget* parent) {
    VoucherTitleRow title;
    title.row = new QHBoxLayout;
    title.number = new QLabel(number, parent);
    title.number->setObjectName(numberName);
    title.number->setFont(uikit::appFont(16, 600));
    title.date = new QLabel(date, parent);
    title.row->addWidget(title.number, 1);
    title.row->addWidget(title.date);
    return title;
}

QHBoxLayout* voucherPartyRow(const VoucherPartyRow& party, QWidget* parent) {
    auto* row = new QHBoxLayout;
    auto* who = new QLabel(party.who, parent);
    who->setObjectName(party.whoName);
    row->addWidget(who, 1);
    auto* badge = new uikit::StatusBadge(party.badge, party.tone, false, parent);
    badge->setObjectName(party.badgeName);
    row->addWidget(badge);
    return row;
}

QHBoxLayout* voucherDuePartyRow(const QString& name, const QString& phone, bool due, const uikit::Tx& dueText,
                                const uikit::Tx& paidText, const QString& whoName, const QString& badgeName,
                                QWidget* parent) {
    return voucherPartyRow({name + QStringLiteral("\n") + phone, whoName, uikit::tr2(due ? dueText : paidText),
                            due ? uikit::ConditionTextType::negative : uikit::ConditionTextType::positive, badgeName},
                           parent);
}

QWidget* voucherSummaryGrid(const SummaryRows& rows, const QString& objectName, QWidget* parent) {
    auto* summary = new QWidget(parent);
    summary->setObjectName(objectName);
    auto* grid = new QGridLayout(summary);
    int r = 0;
    for (const auto& [label, value] : rows) {
        auto* l = new QLabel(label, summary);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* v = new QLabel(value, summary);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setMinimumWidth(140);
        grid->addWidget(l, r, 0);
        grid->addWidget(v, r, 1);
        ++r;
    }
    // Spare width goes to the label column, so the right-aligned labels stay next to their values.
    grid->setColumnStretch(0, 1);
    return summary;
}

SummaryRows voucherSummaryGridRows(const QWidget* summary) {
    SummaryRows rows;
    // The cast is unchecked: pass only a widget made by voucherSummaryGrid, never null.
    auto* grid = static_cast<QGridLayout*>(summary->layout());
    for (int r = 0; r < grid->rowCount(); ++r) {
        // An empty QGridLayout still reports one row, so a cell may have no item; such rows are
        // skipped.
        auto* l = grid->itemAtPosition(r, 0) ? qobject_cast<QLabel*>(grid->itemAtPosition(r, 0)->widget()) : nullptr;
        auto* v = grid->itemAtPosition(r, 1) ? qobject_cast<QLabel*>(grid->itemAtPosition(r, 1)->widget()) : nullptr;
        if (l && v) rows.append({l->text(), v->text()});
    }
    return rows;
}

QLabel* voucherNoteLabel(const QString& title, const QString& text, const QString& objectName, QWidget* parent) {
    // Both texts go in through one arg call, so a "%2" typed in the title is not taken for a
    // placeholder.
    auto* note =
        new QLabel(QStringLiteral("<b>%1: </b>%2").arg(title.toHtmlEscaped(), text.toHtmlEscaped()), parent);
    note->setObjectName(objectName);
    note->setTextFormat(Qt::RichText);  // the bold title; both texts are escaped
    return note;
}

}  // namespace vouchers
