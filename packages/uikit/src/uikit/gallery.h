#pragma once
// A page that shows every widget of the kit, for looking at them side by side (the
// application offers it in debug builds).
#include <QScrollArea>
#include <memory>

namespace uikit {

class SerialEntryFormState;

class KitGalleryPage : public QScrollArea {
    Q_OBJECT
public:
    explicit KitGalleryPage(QWidget* parent = nullptr);
    ~KitGalleryPage() override;
    QWidget* body() const { return body_; }

private:
    QWidget* body_;
    std::unique_ptr<SerialEntryFormState> serialForm_;
};

}  // namespace uikit
