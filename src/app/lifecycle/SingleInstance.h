#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tessary {

// One running program per user and data folder. The first instance owns a name on the session bus;
// a later one hands the folders it was started with to that instance and ends. The name follows the
// data folder, as the instance lock does, so runs with separate data folders stay separate.
class SingleInstance : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.veldmark.Tessary.Instance")

public:
    enum class Role { primary, handedOver, standalone };

    explicit SingleInstance(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // "com.veldmark.Tessary.i" followed by a digest of the data folder.
    static QString busName(const QString &dataFolder);
    static QString objectPath(); // "/com/veldmark/Tessary"

    // The file URLs among the arguments of a start (`tessary %U`): file URLs and paths; anything else
    // (a web address, an option) is left out.
    static QList<QUrl> fileUrls(const QStringList &arguments, const QString &workingDirectory);

    // Becomes the first instance, or hands `urls` to the one that runs (`handedOver`: this process
    // should end with status 0). Without a session bus the program runs on its own (`standalone`).
    Role claim(const QString &dataFolder, const QList<QUrl> &urls);

public Q_SLOTS:
    // Called by a later instance over the bus: its folders as URL strings. Only this user's own
    // processes are listened to.
    void OpenFolders(const QStringList &urls);

Q_SIGNALS:
    // The running instance was asked to come forward with these file URLs (possibly none).
    void openRequested(const QList<QUrl> &urls);

private:
    QDBusConnection m_bus;
    QString m_name;
    bool m_registered = false;
};

} // namespace tessary
