#pragma once
// The parts the voucher details pages (a purchase, a purchase return, a sale return) lay out
// alike: the number and date row, the party row with its due/paid badge, the summary's
// label/value grid and the note line. Each page passes its texts and object names.
#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/cards.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace uikit {
class FlexTable;
}

namespace vouchers {

using SummaryRows = QList<QPair<QString, QString>>;

// The number (bold 16, taking the room) at the left, the date at the right.
struct VoucherTitleRow {
    QHBoxLayout* row = nullptr;
    QLabel* number = nullptr;
    QLabel* date = nullptr;
};
VoucherTitleRow voucherTitleRow(const QString& number, const QString& date, const QString& numberName,
                                QWidget* parent);

// The party's lines (name, then phone) at the left, the badge at the right.
struct VoucherPartyRow {
    QString who;
    QString whoName;
    QString badge;
    uikit::ConditionTextType tone = uikit::ConditionTextType::neutral;
    QString badgeName;
};
QHBoxLayout* voucherPartyRow(const VoucherPartyRow& party, QWidget* parent);
// A party row whose badge says whether the voucher is left due: `dueText` in the negative tone,
// else `paidText` in the positive one; the party's name above its phone.
QHBoxLayout* voucherDuePartyRow(const QString& name, const QString& phone, bool due, const uikit::Tx& dueText,
                                const uikit::Tx& paidText, const QString& whoName, const QString& badgeName,
                                QWidget* parent);

// One row a pair, label and value right-aligned, the values at least 140 wide.
QWidget* voucherSummaryGrid(const SummaryRows& rows, const QString& objectName, QWidget* parent);
// The grid's rows as shown.
SummaryRows voucherSummaryGridRows(const QWidget* grid);

// "<b>title: </b>text", both escaped.
QLabel* voucherNoteLabel(const QString& title, const QString& text, const QString& objectName, QWidget* parent);

// A voucher's details page: its lines table (none without lines) and its summary grid.
class VoucherDetailsPage : public QWidget {
public:
    uikit::FlexTable* linesTable() const { return lines_; }
    QWidget* summaryBox() const { return summary_; }
    // The summary's rows as shown: label and value.
    SummaryRows summaryRows() const { return voucherSummaryGridRows(summary_); }

protected:
    using QWidget::QWidget;

    // The page's scrolled body: the host the parts are made on and its column.
    struct ScrolledBody {
        QScrollArea* scroll = nullptr;
        QWidget* host = nullptr;
        QVBoxLayout* body = nullptr;
    };
    ScrolledBody beginScrolledBody() {
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        auto* host = new QWidget(scroll);
        return {scroll, host, new QVBoxLayout(host)};
    }
    // The page's column (16 around), the number and date row at its top and the frameless
    // scrolled body under it.
    struct TitledBody {
        QVBoxLayout* column = nullptr;
        ScrolledBody scrolled;
    };
    TitledBody beginTitledBody(const QString& number, const QString& date, const QString& numberName) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->addLayout(voucherTitleRow(number, date, numberName, this).row);
        const ScrolledBody scrolled = beginScrolledBody();
        scrolled.scroll->setFrameShape(QFrame::NoFrame);
        return {column, scrolled};
    }
    // Once filled: a stretch under the parts, and the body in `column` taking the room.
    static void endScrolledBody(const ScrolledBody& scrolled, QVBoxLayout* column) {
        scrolled.body->addStretch(1);
        scrolled.scroll->setWidget(scrolled.host);
        column->addWidget(scrolled.scroll, 1);
    }
    // The lines table under the body: `titles`, named `objectName`, its columns' `flexes`, a cell of
    // a line by `cellOf(line, row, column)`; as tall as its rows, up to 360.
    template <class Line, class CellOf>
    void addLinesTable(QVBoxLayout* body, const QStringList& titles, const QString& objectName, std::vector<int> flexes,
                       std::vector<Line> lines, CellOf cellOf, QWidget* host) {
        lines_ = new uikit::FlexTable(titles, host);
        lines_->setObjectName(objectName);
        // A details page's few lines show whole at 1024 px; only texts past its width scroll.
        lines_->setWidthRule(uikit::FlexTable::WidthRule::fitOrScroll);
        lines_->setFlexes(std::move(flexes));
        auto items = std::make_shared<const std::vector<Line>>(std::move(lines));
        lines_->setSource(uikit::tableRowSource(items, std::move(cellOf)));
        lines_->setMinimumHeight(qMin(60 + 44 * int(items->size()), 360));
        body->addWidget(lines_);
    }
    // The summary grid (named `objectName`) of `rows` under the body.
    void addSummary(QVBoxLayout* body, const SummaryRows& rows, const QString& objectName, QWidget* host) {
        summary_ = voucherSummaryGrid(rows, objectName, host);
        body->addWidget(summary_);
    }
    // The note line under the body: `title`, then the note, or `notAvailable` without one.
    static void addNote(QVBoxLayout* body, const uikit::Tx& title, const std::optional<QString>& note,
                        const uikit::Tx& notAvailable, const QString& objectName, QWidget* host) {
        const QString text = note.value_or(QString());
        body->addWidget(
            voucherNoteLabel(uikit::tr2(title), text.isEmpty() ? uikit::tr2(notAvailable) : text, objectName, host));
    }
    // The attachment's preview (core's, made on `host`), left-aligned under the body, when
    // the voucher has one whose local file is known.
    static void addAttachmentPreview(QVBoxLayout* body, const std::optional<QString>& attachment,
                                     const std::function<QString(const QString&)>& localPath, QWidget* host) {
        if (!attachment || attachment->isEmpty() || !localPath) return;
        const QString path = localPath(*attachment);
        if (path.isEmpty()) return;
        auto* preview = core::attachmentPreviewAction(host, path);
        body->addWidget(preview, 0, Qt::AlignLeft);
    }

    uikit::FlexTable* lines_ = nullptr;
    QWidget* summary_ = nullptr;
};

}  // namespace vouchers
