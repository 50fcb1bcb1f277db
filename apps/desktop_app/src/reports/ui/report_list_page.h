#pragma once
// "/reports": the reports the user may read, grouped under their menu groups as grids of tiles;
// a tile opens its report with {"entry": its key}.
#include "reports/state/report_list_cubit.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace reports {

// One report: its picture (the key's image, else a list icon) and its label.
class ReportMenuTile : public QWidget {
    Q_OBJECT
public:
    ReportMenuTile(core::ReportMenuItem item, std::function<void(const core::ReportMenuItem&)> onTap,
                   QWidget* parent = nullptr);
    const core::ReportMenuItem& item() const { return item_; }
    QString label() const;
    bool showsKeyImage() const { return keyImage_; }
    // The asset path of the picture of a key: "packages/uikit/assets/images/<key>.png".
    static QString imagePathOf(const QString& key);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showLabel();
    core::ReportMenuItem item_;
    std::function<void(const core::ReportMenuItem&)> onTap_;
    QLabel* text_;
    bool keyImage_ = false;
};

// Opens a report: the route and its extras.
using OpenReport = std::function<void(const QString& route, const QString& entryKey)>;

class ReportListPage : public QWidget {
    Q_OBJECT
public:
    ReportListPage(std::unique_ptr<ReportListCubit> cubit, OpenReport open, QWidget* parent = nullptr);
    ReportListCubit& cubit() const { return *cubit_; }
    QList<ReportMenuTile*> tiles() const;
    QStringList groupTitles() const;
    // Two columns from 840 logical pixels of window width, else one.
    int columns() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showState(const ReportListState& state);
    void rebuild();

    core::PageState<ReportListCubit> cubit_;
    OpenReport open_;
    QStackedWidget* stack_;
    QWidget* sections_;
    QVBoxLayout* sectionsColumn_;
    core::Subscription stateWatch_;
    int columns_ = 1;
};

}  // namespace reports
