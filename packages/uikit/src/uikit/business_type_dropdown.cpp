#include "uikit/business_type_dropdown.h"

#include "uikit/labels.h"
#include "uikit/l10n.h"
#include "uikit/small_views.h"
#include "uikit/theme.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace uikit {

namespace {

constexpr int kIconSide = 24;
constexpr int kListTextRole = Qt::UserRole + 1;

// The open list shows the list text of an item (the key of a type without a label).
class ListTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant listText = index.data(kListTextRole);
        if (listText.isValid()) option->text = listText.toString();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), kIconSide + 12));
        return size;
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
    onLanguageChanged(this, [this] { relabel(); });
}

void BusinessTypeDropdown::setTypes(const QList<BusinessTypeChoice>& types) {
    types_ = types;
    clear();
    for (const BusinessTypeChoice& type : types_) {
        const QPixmap icon = tintedSvgPixmap(businessTypeIconAsset(type.contentKey), colors::primary,
                                             QSize(kIconSide, kIconSide), devicePixelRatioF());
        addItem(icon.isNull() ? QIcon() : QIcon(icon), QString());
    }
    relabel();
    setCurrentIndex(-1);
}

void BusinessTypeDropdown::relabel() {
    for (int i = 0; i < types_.size() && i < count(); ++i) {
        const BusinessTypeChoice& type = types_[i];
        const bool labelled = contentKeyTx(type.contentKey).has_value();
        setItemText(i, labelled ? contentKeyLabel(type.contentKey) : type.name);
        setItemData(i, labelled ? QVariant() : QVariant(type.contentKey), kListTextRole);
    }
}

QString BusinessTypeDropdown::listText(int index) const {
    const QVariant listText = itemData(index, kListTextRole);
    return listText.isValid() ? listText.toString() : itemText(index);
}

}  // namespace uikit
