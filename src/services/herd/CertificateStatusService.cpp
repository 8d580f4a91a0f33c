/*
 * Keeps a table of certificate states by domain key and fills it from PEM files read on pool
 * threads. siteUrls records which host serves a domain; refresh and refreshIfStale turn addresses
 * into keys for check, which marks them in flight, and readAndApply stores the results and clears
 * the marks. The recorded host decides the folder a key is read from, so siteUrls has to see a
 * domain first unless Herd serves it. renew asks the host to act, then updates the same maps.
 * Signals follow the map changes they announce.
 */
#include "services/herd/CertificateStatusService.h"

#include "core/FireAndForget.h"
#include "core/Log.h"
#include "core/SharedInstance.h"
#include "core/TextScan.h"
#include "models/HerdProxy.h"
#include "models/Project.h"
#include "services/herd/HerdProxies.h"
#include "services/herd/HerdServices.h"
#include "services/shell/PermissionsService.h"

#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <openssl/asn1.h>
#include <openssl/x509.h>

#include <ctime>

namespace tessary {

namespace {

const QString category = QString::fromLatin1(HerdService::logCategory);

QDateTime currentTime()
{
    return QDateTime::currentDateTimeUtc();
}

} // namespace

CertificateStatusService &CertificateStatusService::shared()
{
    return SharedInstance<CertificateStatusService>::get();
}

CertificateStatusService::CertificateStatusService(HerdServices &hosts, QObject *parent)
    : QObject(parent)
    , m_hosts(hosts)
    , m_clock(currentTime)
{ }

void CertificateStatusService::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

QString CertificateStatusService::domainKey(const QString &siteUrl)
{
    QString key = siteUrl.trimmed();
    key.remove(QStringLiteral("https://"));
    key.remove(QStringLiteral("http://"));
    qsizetype start = 0;
    qsizetype end = key.size();
    while (start < end && key[start] == u'/')
        ++start;
    while (end > start && key[end - 1] == u'/')
        --end;
    return key.sliced(start, end - start).toLower();
}

std::optional<CertificateStatus> CertificateStatusService::status(const QString &siteUrl) const
{
    const auto found = m_statuses.constFind(domainKey(siteUrl));
    if (found == m_statuses.cend())
        return std::nullopt;
    // Time passes between checks, so the stored state is judged again here instead of being
    // returned as it was when the file was read.
    return found->reclassified(m_clock(), expiryWarningWindow);
}

QStringList CertificateStatusService::siteUrls(const QList<Project *> &projects)
{
    QStringList urls;
    bool hostsChanged = false;
    bool checksChanged = false;
    for (const Project *project : projects) {
        const std::optional<ValetHost> host = ValetHost::hostForRuntimeId(project->runtimeId());
        if (!host)
            continue;
        const std::optional<QString> url = project->herdUrl();
        if (!url)
            continue;
        const QString key = domainKey(*url);
        if (key.isEmpty())
            continue;
        const auto recorded = m_hostByDomain.constFind(key);
        // A domain without a record counts as changed too: it may already have been checked in
        // Herd's folder, which hostForDomain falls back to.
        if (recorded == m_hostByDomain.cend() || *recorded != *host) {
            m_hostByDomain.insert(key, *host);
            hostsChanged = true;
            // Its files are now looked for in another folder.
            checksChanged |= m_lastChecked.remove(key) > 0;
        }
        urls.append(*url);
    }
    // Held back until the loop is over, so a slot finds the map complete and each signal is sent
    // at most once a call.
    if (hostsChanged)
        Q_EMIT hostByDomainChanged();
    if (checksChanged)
        Q_EMIT lastCheckedChanged();
    return urls;
}

void CertificateStatusService::refreshIfStale(const QStringList &siteUrls)
{
    const QDateTime now = m_clock();
    QSet<QString> stale;
    for (const QString &url : siteUrls) {
        const QString key = domainKey(url);
        if (key.isEmpty())
            continue;
        const auto checked = m_lastChecked.constFind(key);
        // The limit itself counts as stale: a domain checked at 12:00:00 is due at 18:00:00, but
        // not at 17:59:59.
        if (checked == m_lastChecked.cend() || checked->secsTo(now) >= recheckInterval)
            stale.insert(key);
    }
    check(stale);
}

void CertificateStatusService::refresh(const QStringList &siteUrls)
{
    QSet<QString> keys;
    for (const QString &url : siteUrls)
        if (const QString key = domainKey(url); !key.isEmpty())
            keys.insert(key);
    check(keys);
}

const ValetHost &CertificateStatusService::hostForDomain(const QString &key) const
{
    // The result can refer into m_hostByDomain, so a caller that keeps it across a wait has to
    // copy it, as renew does.
    const auto found = m_hostByDomain.constFind(key);
    return found == m_hostByDomain.cend() ? ValetHost::herd() : *found;
}

QString CertificateStatusService::certificateFolder(const QString &key) const
{
    return hostForDomain(key).certificatesFolder();
}

void CertificateStatusService::check(const QSet<QString> &keys)
{
    // The certificates live in the hosts' Valet folders, which are not read while the switch is off.
    if (!PermissionsService::isHerdIntegrationEnabled())
        return;
    QSet<QString> pending;
    // A domain already being read is left to that reading, even on a forced refresh: with a in
    // flight, a request for a and b starts only b.
    for (const QString &key : keys)
        if (!m_inFlight.contains(key))
            pending.insert(key);
    if (pending.isEmpty())
        return;
    // Marked before the read is scheduled, so a second call in the same turn of the event loop
    // does not start these domains again.
    m_inFlight.unite(pending);
    Q_EMIT inFlightChanged();
    QHash<QString, QString> folders;
    // The folders are looked up here because m_hostByDomain belongs to the GUI thread; the worker
    // gets a finished copy.
    for (const QString &key : std::as_const(pending))
        folders.insert(key, certificateFolder(key));
    // Started on a later turn of the event loop: a read that is done at once would otherwise be applied,
    // and its signals sent, inside this call, and the caller would not find its domains in flight.
    QTimer::singleShot(0, this, [this, pending, folders] { fireAndForget(readAndApply(pending, folders)); });
}

QCoro::Task<void> CertificateStatusService::readAndApply(QSet<QString> pending, QHash<QString, QString> folders)
{
    // The service can be destroyed while the read is running. No member may be touched after the
    // wait until this guard has been tested.
    QPointer<CertificateStatusService> guard(this);
    // The lambda holds copies and calls a static function, so the worker never uses this object.
    QFuture<QHash<QString, CertificateStatus>> reading
        = QtConcurrent::run([pending, folders] { return readStatuses(pending, folders, expiryWarningWindow); });
    const QHash<QString, CertificateStatus> results = co_await reading;
    if (!guard)
        co_return;
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        m_statuses.insert(it.key(), it.value());
    const QDateTime now = m_clock();
    // Goes through the requested keys, so each one is released. A domain whose file could not be
    // read is stamped as well, and refreshIfStale then leaves it alone for six hours.
    for (const QString &key : std::as_const(pending)) {
        m_lastChecked.insert(key, now);
        m_inFlight.remove(key);
    }
    Q_EMIT statusesChanged();
    Q_EMIT lastCheckedChanged();
    Q_EMIT inFlightChanged();
}

QCoro::Task<bool> CertificateStatusService::renew(QString siteUrl)
{
    const QString key = domainKey(siteUrl);
    // A copy, because the map entry behind the returned reference may change during the waits
    // below.
    const ValetHost host = hostForDomain(key);
    const QString valetFolder = host.valetFolder();
    const QString site = HerdProxies::siteName(key, valetTLD(valetFolder));
    // Tested before anything is marked or signalled. An empty key and a key that is only the
    // ending, such as ".test", both give an empty site name.
    if (site.isEmpty() || !PermissionsService::isHerdIntegrationEnabled())
        co_return false;

    QPointer<CertificateStatusService> guard(this);
    // While the key is marked, check starts no reading of this domain, so a periodic refresh does
    // not overlap the host's work.
    m_inFlight.insert(key);
    Q_EMIT inFlightChanged();
    QFuture<QList<HerdProxy>> listing = QtConcurrent::run([valetFolder] { return HerdProxies::loadAll(valetFolder); });
    const QList<HerdProxy> proxies = co_await listing;
    if (!guard)
        co_return false;

    HerdService &service = m_hosts.forHost(host);
    std::optional<QUrl> proxyTarget;
    for (const HerdProxy &proxy : proxies) {
        if (proxy.domain == key) {
            proxyTarget = proxy.target;
            break;
        }
    }
    bool hostSucceeded = false;
    if (proxyTarget)
        // A proxied domain is secured by creating its proxy again as a secure one.
        hostSucceeded = co_await service.proxySite(key, *proxyTarget, true);
    else
        hostSucceeded = co_await service.secure(site);

    // This object may be gone after the host's answer. Only locals and static functions are used
    // from here to the next test of the guard.
    const QString folder = host.certificatesFolder();
    QFuture<CertificateStatus> reading
        = QtConcurrent::run([key, folder] { return readStatus(key, folder, expiryWarningWindow); });
    // Read even when the host reported failure, so that the table shows what is on disk now.
    const CertificateStatus renewed = co_await reading;
    if (!guard)
        co_return false;
    m_statuses.insert(key, renewed);
    m_lastChecked.insert(key, m_clock());
    m_inFlight.remove(key);
    Q_EMIT statusesChanged();
    Q_EMIT lastCheckedChanged();
    Q_EMIT inFlightChanged();

    // A certificate that is missing or about to run out is no renewal, whatever the host answered.
    const bool succeeded = hostSucceeded && renewed.kind == CertificateStatus::Kind::valid;
    if (succeeded)
        Log::success(category, QStringLiteral("Renewed TLS certificate for ") + key);
    else
        Log::error(category, QStringLiteral("Failed to renew TLS certificate for ") + key);
    co_return succeeded;
}

std::optional<QDateTime> CertificateStatusService::certificateExpiry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QString> text = strictUtf8(file.readAll());
    if (!text)
        return std::nullopt;
    // The body between the marker lines, whatever the line ends.
    QString body;
    body.reserve(text->size());
    qsizetype start = 0;
    const qsizetype size = text->size();
    // start may equal size: after a final line break one empty line is looked at and skipped, then
    // start passes size and the loop ends. Text of 3 characters ending in a break gives start 0, 3
    // and 4.
    while (start <= size) {
        qsizetype end = start;
        while (end < size && !isLineBreak(text->at(end)))
            ++end;
        const QStringView line = QStringView(*text).sliced(start, end - start);
        if (!line.isEmpty() && !line.startsWith(QLatin1String("-----")))
            body += line;
        // Steps over both characters of a "\r\n" pair, so they end one line rather than two.
        if (end < size && text->at(end) == u'\r' && end + 1 < size && text->at(end + 1) == u'\n')
            ++end;
        start = end + 1;
    }
    // By default Qt skips characters that are not Base64 and decodes the rest; with this option a
    // damaged body is rejected instead.
    const auto decoded = QByteArray::fromBase64Encoding(
        body.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    // d2i_X509 moves the pointer it is given, so it gets this separate one. The bytes stay owned
    // by decoded, which has to outlive the call.
    const unsigned char *der = reinterpret_cast<const unsigned char *>(decoded.decoded.constData());
    X509 *certificate = d2i_X509(nullptr, &der, long(decoded.decoded.size()));
    if (!certificate)
        return std::nullopt;
    std::optional<QDateTime> expires;
    // notAfter belongs to the certificate and must be read before X509_free below, which both
    // outcomes reach.
    if (const ASN1_TIME *notAfter = X509_get0_notAfter(certificate)) {
        struct tm moment = {};
        // The broken-down time is in UTC, hence timegm; mktime would take it as local time and
        // shift the expiry by the zone's offset.
        if (ASN1_TIME_to_tm(notAfter, &moment) == 1)
            expires = QDateTime::fromSecsSinceEpoch(qint64(timegm(&moment)), Qt::UTC);
    }
    X509_free(certificate);
    return expires;
}

CertificateStatus CertificateStatusService::readStatus(const QString &key, const QString &folder, qint64 warningWindow)
{
    const std::optional<QDateTime> expires
        = certificateExpiry(folder + QLatin1Char('/') + key + QStringLiteral(".crt"));
    // Uses the system clock, not m_clock, since this static function may run on any thread.
    // status() judges the result again by m_clock.
    return CertificateStatus::classify(expires, currentTime(), warningWindow);
}

QHash<QString, CertificateStatus> CertificateStatusService::readStatuses(
    const QSet<QString> &keys, const QHash<QString, QString> &folders, qint64 warningWindow)
{
    QHash<QString, CertificateStatus> statuses;
    statuses.reserve(keys.size());
    const QString herdFolder = ValetHost::herd().certificatesFolder();
    for (const QString &key : keys)
        statuses.insert(key, readStatus(key, folders.value(key, herdFolder), warningWindow));
    return statuses;
}

} // namespace tessary
