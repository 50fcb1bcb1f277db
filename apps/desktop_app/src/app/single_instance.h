#pragma once
// One running copy of the application per profile (the per-user data folder that holds the
// local database). The first start holds a lock file there and listens on a local socket; a
// second start finds the lock taken, asks the running copy to come to the front and ends
// without opening the database.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace app {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `profileDirectory`: the folder whose database this copy would open.
    explicit SingleInstance(const QString& profileDirectory, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is the only one and may go on; false when another copy runs (it has
    // been asked to come to the front).
    bool claim();
    bool isPrimary() const { return primary_; }
    QString serverName() const { return serverName_; }

signals:
    // Another start of the same profile asked this copy to show itself.
    void activationRequested();

private:
    bool askRunningCopy() const;
    QString directory_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    bool primary_ = false;
};

// Brings a top-level window to the front (restored from minimised, raised and activated).
void bringToFront(QWidget* window);

}  // namespace app
