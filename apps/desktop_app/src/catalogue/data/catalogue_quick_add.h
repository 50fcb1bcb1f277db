#pragma once
// The catalogue's quick-add dialogs that another screen opens over itself (the product entry's
// "+" beside its generic name, category, brand, unit and variation fields). Provided by the
// catalogue area when it registers.
#include "catalogue/data/attribute_models.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace catalogue {

struct CatalogueQuickAdd {
    // Who adds: the user, the business and whether the adding screen's menu may write.
    struct Author {
        QString userId;
        QString businessId;
        bool canWrite = false;
    };
    // Each over `over`, with the names already taken.
    std::function<void(QWidget*over, const Author&author, const QStringList&names)> addGenericName, addCategory,
        addBrand;
    std::function<void(QWidget* over, const Author& author)> addUnit;
    std::function<void(QWidget* over, const Author& author, std::function<void(const Attribute&)> onSaved)>
        addAttribute;
    std::function<void(QWidget* over, const QString& attributeId, const Author& author,
                       std::function<void(const AttributeValue&)> onSaved)>
        addAttributeValue;
};

}  // namespace catalogue
