/*
 * Fills a combo box whose closed field and open list can show different texts for one item.
 * setTypes stores the choices and adds an icon for each, then relabel writes the texts: the item
 * text serves the closed field, and a second text under kListTextRole, set just for a key without
 * a label, serves the open list. The delegate and listText both prefer that second text and fall
 * back to the item text. A language change runs relabel again and leaves the chosen item as it is.
 */
#include "uikit/business_type_dropdown.h"

#include "uikit/labels.h"
#include "uikit/l10n.h"
#include "uikit/small_views.h"
#include "uikit/theme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace uikit {

namespace {

constexpr int kIconSide = 24;
constexpr int kListTextRole = Qt::UserRole + 1;

// A row of the open list: the icon, 12 px, the list text (the key of a type without a label) in
// 14 px regular, 12 px above and below, and a thin line under every row but the last.
class ListTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The view hands one painter to row after row, so the font and pen set here must not carry
        // over to the next.
        painter->save();
        if (opt.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            painter->fillRect(opt.rect, colors::splash);
        const QRect row = opt.rect.adjusted(kSidePadding, kVerticalPadding, -kSidePadding, -kVerticalPadding);
        const QRect icon(row.left(), row.top() + (row.height() - kIconSide) / 2, kIconSide, kIconSide);
        opt.icon.paint(painter, icon);
        painter->setFont(appFont(kTextSize, 400));
        painter->setPen(colors::onSurface);
        painter->drawText(row.adjusted(kIconSide + kIconGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, opt.text);
        if (index.row() < index.model()->rowCount(index.parent()) - 1) {
            painter->setPen(QPen(colors::pickerDivider, 1));
            painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QFontMetrics metrics(appFont(kTextSize, 400));
        // With a font no taller than the icon a row is 12 * 2 + 24 = 48 px high; the width is 8 *
        // 2 + 24 + 12 = 52 px plus the text.
        return {kSidePadding * 2 + kIconSide + kIconGap + metrics.horizontalAdvance(opt.text),
                kVerticalPadding * 2 + std::max(kIconSide, metrics.height())};
    }

    static constexpr int kIconGap = 12;
    static constexpr int kVerticalPadding = 12;
    static constexpr int kSidePadding = 8;
    static constexpr int kTextSize = 14;

protected:
    // Both paint and sizeHint come through here, so the width is measured on the same text that is
    // drawn.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant listText = index.data(kListTextRole);
        if (listText.isValid()) option->text = listText.toString();
    }
};

}  // namespace

QString businessTypeIconAsset(const QString& contentKey) {
    return QStringLiteral("packages/uikit/assets/icons/") + contentKey + QStringLiteral(".svg");
}

BusinessTypeDropdown::BusinessTypeDropdown(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(kIconSide, kIconSide));
    setItemDelegate(new ListTextDelegate(this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(appFont(14, 400));
    // An outlined field: grey while idle, the primary colour while it has the focus.
    setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 8px; padding: 8px 12px; }"
                                 "QComboBox:focus, QComboBox:on { border: 1px solid %2; }")
                      .arg(css(colors::fieldBorder), css(colors::primary)));
    onLanguageChanged(this, [this] { relabel(); });
}

void BusinessTypeDropdown::setTypes(const QList<BusinessTypeChoice>& types) {
    types_ = types;
    clear();
    for (const BusinessTypeChoice& type : types_) {
        const QPixmap icon = tintedSvgPixmap(businessTypeIconAsset(type.contentKey), colors::primary,
                                             QSize(kIconSide, kIconSide), devicePixelRatioF());
        // A null pixmap becomes an empty icon; the delegate still leaves the 24 px slot, so the
        // texts stay in line.
        addItem(icon.isNull() ? QIcon() : QIcon(icon), QString());
    }
    relabel();
    // A combo box makes the first item added to an empty list current, so the choice is cleared
    // after the items are in.
    setCurrentIndex(-1);
}

void BusinessTypeDropdown::relabel() {
    // Item i stands for types_[i]. Stopping at the shorter of the two keeps the look-up in range
    // if items were added from outside.
    for (int i = 0; i < types_.size() && i < count(); ++i) {
        const BusinessTypeChoice& type = types_[i];
        const bool labelled = contentKeyTx(type.contentKey).has_value();
        // The look-up of a key without a label logs it and answers the key, which the list shows.
        const QString label = contentKeyLabel(type.contentKey);
        setItemText(i, labelled ? label : type.name);
        // The invalid QVariant for a labelled key also wipes a list text left by an earlier run.
        setItemData(i, labelled ? QVariant() : QVariant(label), kListTextRole);
    }
}

QString BusinessTypeDropdown::listText(int index) const {
    const QVariant listText = itemData(index, kListTextRole);
    return listText.isValid() ? listText.toString() : itemText(index);
}

}  // namespace uikit
