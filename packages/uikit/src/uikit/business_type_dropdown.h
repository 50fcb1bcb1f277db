#pragma once
// The business type drop-down of the create-business and business profile forms: every type with
// its icon ("packages/uikit/assets/icons/" + content key + ".svg") and the label of its content key.
#include <QComboBox>
#include <QList>
#include <QString>

namespace uikit {

struct BusinessTypeChoice {
    QString contentKey;
    QString name;
};

// The icon asset of a business type's content key.
QString businessTypeIconAsset(const QString& contentKey);

class BusinessTypeDropdown : public QComboBox {
    Q_OBJECT
public:
    explicit BusinessTypeDropdown(QWidget* parent = nullptr);
    // Replaces the items; nothing is chosen afterwards. A key without a label shows the type's
    // name while closed and the key itself in the open list.
    void setTypes(const QList<BusinessTypeChoice>& types);
    // The text of an item in the open list.
    QString listText(int index) const;

private:
    void relabel();
    QList<BusinessTypeChoice> types_;
};

}  // namespace uikit
