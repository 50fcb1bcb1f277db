#pragma once
// A page that shows every widget of the kit, for looking at them side by side (the
// application offers it in debug builds).
#include <QScrollArea>

namespace uikit {

class KitGalleryPage : public QScrollArea {
    Q_OBJECT
public:
    explicit KitGalleryPage(QWidget* parent = nullptr);
    QWidget* body() const { return body_; }

private:
    QWidget* body_;
};

}  // namespace uikit
