/*
 * Makes self-signed certificates for tests in two ways: in memory through OpenSSL's API, where the
 * expiry can be any moment, or on disk through the openssl tool, where it is a number of days from
 * now. The first returns bytes for the caller to write, the second writes the file itself.
 */
#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace tessary::test {

// A self-signed certificate in PEM whose not-after time is `notAfter`, made with OpenSSL's API (the
// tool cannot date a certificate in the past).
inline QByteArray certificatePem(const QDateTime &notAfter)
{
    EVP_PKEY *key = EVP_EC_gen("prime256v1");
    X509 *certificate = X509_new();
    // The version field counts from zero, so 2 means X.509 version 3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // The start lies 400 days before the end, so it precedes the end even for an expired
    // certificate. One with 10 days left began 390 days ago.
    ASN1_TIME_set(X509_getm_notBefore(certificate), time_t(notAfter.toSecsSinceEpoch() - 400 * 86400));
    ASN1_TIME_set(X509_getm_notAfter(certificate), time_t(notAfter.toSecsSinceEpoch()));
    X509_NAME *name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("site.test"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs. The names, dates
    // and key must be in place before signing, because the signature covers them.
    X509_set_issuer_name(certificate, name);
    X509_set_pubkey(certificate, key);
    X509_sign(certificate, key, EVP_sha256());
    BIO *out = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(out, certificate);
    char *data = nullptr;
    const long length = BIO_get_mem_data(out, &data);
    // The pointer leads into the BIO's own buffer, so the bytes are copied before the BIO is
    // freed.
    const QByteArray pem(data, qsizetype(length));
    BIO_free(out);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return pem;
}

// A certificate made by the openssl tool, valid for `days` days from now.
inline void writeCertificateWithTool(const QString &path, int days)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-keyout"), QStringLiteral("/dev/null"), QStringLiteral("-out"), path,
            QStringLiteral("-days"), QString::number(days), QStringLiteral("-subj"), QStringLiteral("/CN=site.test") });
    // A failed assertion leaves only this helper; the calling test continues with its next
    // statement.
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
}

} // namespace tessary::test
