#pragma once
// The small views the serial history page is built from: a titled card with an optional action,
// two columns side by side, a list of "label: value" lines and the card's action button.
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QLabel;

namespace stock {

class HistoryActionButton : public QToolButton {
    Q_OBJECT
public:
    HistoryActionButton(const QString& label, const QIcon& icon, std::function<void()> onPressed,
                        QWidget* parent = nullptr);
};

// A raised card: the title (weight 600) taking the free width and the action after it; the child below.
class HistorySectionCard : public QFrame {
    Q_OBJECT
public:
    HistorySectionCard(const QString& title, QWidget* child, HistoryActionButton* action = nullptr,
                       QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    HistoryActionButton* actionButton() const { return action_; }
    QWidget* child() const { return child_; }

private:
    QLabel* title_;
    HistoryActionButton* action_;
    QWidget* child_;
};

// Two views of half the width each, top-aligned, with a gap between them.
class HistoryColumns : public QWidget {
    Q_OBJECT
public:
    HistoryColumns(QWidget* left, QWidget* right, QWidget* parent = nullptr);
};

// One line per entry in the given order: "label: " in bold, then the value; selectable, at most
// two lines each.
class HistoryKeyValues : public QWidget {
    Q_OBJECT
public:
    explicit HistoryKeyValues(const QList<QPair<QString, QString>>& entries, QWidget* parent = nullptr);
    QList<QLabel*> lines() const { return lines_; }

private:
    QList<QLabel*> lines_;
};

}  // namespace stock
