#pragma once
// The app bar's keyboard shortcuts button: toggles a panel listing the keys of the sale screen.
#include <QPointer>
#include <QToolButton>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace core {

class ShortcutsButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 250;
    explicit ShortcutsButton(QWidget* parent = nullptr);
    ~ShortcutsButton() override;

    bool isPanelShown() const;
    QWidget* overlay() const { return overlay_; }
    void togglePanel();

private:
    void buildOverlay();
    QPointer<QWidget> overlay_;
    QWidget* card_ = nullptr;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QPropertyAnimation* fade_ = nullptr;
    bool shown_ = false;
};

}  // namespace core
