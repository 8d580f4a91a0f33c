#pragma once

#include "models/CertificateStatus.h"

#include <QWidget>

#include <optional>

namespace tessary {

class CertificateStatusService;

// A lock beside a site's address: valid, expiring, expired or not secured, with a hover text. Without
// a recorded status it keeps its width but shows nothing, so the row does not shift when one arrives.
class CertificateBadge : public QWidget
{
    Q_OBJECT

public:
    CertificateBadge(const QString &domain, const CertificateStatusService *certificates, QWidget *parent = nullptr);

    std::optional<CertificateStatus> status() const;
    static QString symbolName(const CertificateStatus &status);
    static QString helpText(const CertificateStatus &status, const QDateTime &now = QDateTime::currentDateTime());
    QSize sizeHint() const override { return { 10, 12 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QString m_domain;
    const CertificateStatusService *m_certificates;
};

} // namespace tessary
