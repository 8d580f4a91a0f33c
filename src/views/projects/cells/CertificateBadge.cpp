/*
 * Draws a small certificate symbol for one domain and keeps its hover text in step with the
 * certificate service. The status is never stored here: status() asks the service afresh for each
 * refresh and each paint. The service's statusesChanged signal leads to refresh(), which renews
 * the texts and schedules a repaint. The service pointer may be null, which reads as no status,
 * but a non-null one must outlive the badge because painting dereferences it.
 */
#include "views/projects/cells/CertificateBadge.h"

#include "core/TimeFormatting.h"
#include "services/herd/CertificateStatusService.h"
#include "ui/components/ComponentStyle.h"
#include "ui/icons/SymbolImage.h"
#include "ui/tokens/StatusTones.h"

#include <QLocale>
#include <QPainter>

namespace tessary {

CertificateBadge::CertificateBadge(const QString &domain, const CertificateStatusService *certificates, QWidget *parent)
    : QWidget(parent)
    , m_domain(domain)
    , m_certificates(certificates)
{
    setFixedSize(sizeHint());
    if (m_certificates)
        connect(m_certificates, &CertificateStatusService::statusesChanged, this, &CertificateBadge::refresh);
    refresh();
}

std::optional<CertificateStatus> CertificateBadge::status() const
{
    return m_certificates ? m_certificates->status(m_domain) : std::nullopt;
}

QString CertificateBadge::symbolName(const CertificateStatus &status)
{
    switch (status.kind) {
    case CertificateStatus::Kind::valid:
        return QStringLiteral("lock.fill");
    case CertificateStatus::Kind::expiringSoon:
    case CertificateStatus::Kind::expired:
        return QStringLiteral("exclamationmark.triangle.fill");
    case CertificateStatus::Kind::notSecured:
        return QStringLiteral("lock.open.fill");
    }
    return {};
}

QString CertificateBadge::helpText(const CertificateStatus &status, const QDateTime &now)
{
    // A status without an expiry date is worded as if it expired at `now`, so the texts below have
    // a date to format.
    const QDateTime expires = status.expires.value_or(now);
    switch (status.kind) {
    case CertificateStatus::Kind::valid:
        return tr("HTTPS · certificate valid until %1").arg(QLocale().toString(expires.date(), QLocale::ShortFormat));
    case CertificateStatus::Kind::expiringSoon:
        return tr("Certificate expires %1").arg(relativeTimeUntil(expires, now));
    case CertificateStatus::Kind::expired:
        return tr("Certificate expired %1 — reissue it from the row menu").arg(relativeTimeAgo(expires, true, now));
    case CertificateStatus::Kind::notSecured:
        return tr("HTTP · no certificate");
    }
    return {};
}

void CertificateBadge::refresh()
{
    // The relative wording is worked out here against the current time and then stays as it is
    // until the next statusesChanged.
    const auto current = status();
    setToolTip(current ? helpText(*current) : QString());
    setAccessibleName(current ? helpText(*current) : QString());
    update();
}

void CertificateBadge::paintEvent(QPaintEvent *)
{
    const auto current = status();
    if (!current)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Valid keeps this secondary colour; the branches below override it for the other kinds.
    QColor color = ComponentStyle::secondary();
    if (current->kind == CertificateStatus::Kind::expiringSoon)
        color = Theme::warningColor().resolved();
    else if (current->kind == CertificateStatus::Kind::expired)
        color = Theme::dangerColor().resolved();
    else if (current->kind == CertificateStatus::Kind::notSecured)
        color = ComponentStyle::withAlpha(color, 0.6);
    // The symbol is 10 high in a widget of 12, so the offset of 1 centres it vertically.
    SymbolImage::paint(painter, QRectF(0, 1, 10, 10), symbolName(*current), color);
}

} // namespace tessary
