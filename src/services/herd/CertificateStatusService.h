#pragma once

#include "models/CertificateStatus.h"
#include "models/ValetHost.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tessary {

class HerdServices;
class Project;

// Whether each local site's certificate, kept by its Valet-style host, is valid, expires soon, has
// expired or is missing. Certificate files are read off the GUI thread, one batch at a time; a domain
// is never checked twice at once and is checked again only six hours after its last check unless a
// caller forces it. Renewal re-secures the site through its host. Nothing is stored across launches.
// GUI thread.
class CertificateStatusService : public QObject
{
    Q_OBJECT

public:
    // 21 days and 6 hours.
    static constexpr qint64 expiryWarningWindow = 1814400;
    static constexpr qint64 recheckInterval = 21600;

    static CertificateStatusService &shared();

    explicit CertificateStatusService(HerdServices &hosts, QObject *parent = nullptr);

    // A site URL as the key of the maps: trimmed, every "https://" then "http://" removed, slashes
    // trimmed, lower-cased. A port or path stays; empty when the URL names no domain.
    static QString domainKey(const QString &siteUrl);

    // The stored status judged at the current time; nothing until a check or renewal of the domain
    // finished. Touches no file.
    std::optional<CertificateStatus> status(const QString &siteUrl) const;
    // The site URLs of the projects served by a Valet-style host, as stored; records each domain's
    // host, and a domain whose host changed is checked again at the next refreshIfStale.
    QStringList siteUrls(const QList<Project *> &projects);
    // Checks the domains never checked or last checked six hours ago or more.
    void refreshIfStale(const QStringList &siteUrls);
    // Checks every given domain. Both return with the domains they start in flight; the readings are
    // applied on a later turn of the event loop.
    void refresh(const QStringList &siteUrls);
    // Re-secures the site through its host (re-creating a secure proxy when the domain is one), reads
    // its certificate again and logs the outcome: true when the host succeeded and the new
    // certificate is valid. False without any effect while Herd Integration is off.
    QCoro::Task<bool> renew(QString siteUrl);

    const QHash<QString, CertificateStatus> &statuses() const { return m_statuses; }
    const QHash<QString, QDateTime> &lastChecked() const { return m_lastChecked; }
    const QSet<QString> &inFlight() const { return m_inFlight; }
    const QHash<QString, ValetHost> &hostByDomain() const { return m_hostByDomain; }

    // The not-after time of the PEM certificate in the file; nothing when it cannot be read.
    static std::optional<QDateTime> certificateExpiry(const QString &path);
    // The status of each key's certificate "<folder>/<key>.crt", read now; a key without a folder is
    // looked up in Laravel Herd's. Any thread.
    static QHash<QString, CertificateStatus> readStatuses(
        const QSet<QString> &keys, const QHash<QString, QString> &folders, qint64 warningWindow);
    static CertificateStatus readStatus(const QString &key, const QString &folder, qint64 warningWindow);

    // The clock of staleness and of status(); tests move it.
    void setClock(std::function<QDateTime()> clock);

Q_SIGNALS:
    void statusesChanged();
    void lastCheckedChanged();
    void inFlightChanged();
    void hostByDomainChanged();

private:
    const ValetHost &hostForDomain(const QString &key) const;
    QString certificateFolder(const QString &key) const;
    void check(const QSet<QString> &keys);
    QCoro::Task<void> readAndApply(QSet<QString> pending, QHash<QString, QString> folders);

    HerdServices &m_hosts;
    QHash<QString, CertificateStatus> m_statuses;
    QHash<QString, QDateTime> m_lastChecked;
    QSet<QString> m_inFlight;
    QHash<QString, ValetHost> m_hostByDomain;
    std::function<QDateTime()> m_clock;
};

} // namespace tessary
