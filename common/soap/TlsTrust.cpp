/*
 * Builds the client SSL configuration shared by every connection and turns a failed verification
 * into text for people. `clientConfiguration()` starts from Qt's default configuration, forces
 * peer verification and adds the certificates of an optional PEM file, read by
 * `readCertificates()`. `describeFailure()` maps each `QSslError` to a short reason and appends
 * `describeCertificate()`, which builds subject and issuer names and a SHA-256 fingerprint.
 */
#include "soap/TlsTrust.h"

#include "app/Exception.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QStringList>

namespace {

// Joins every value of every attribute, so an attribute with two values yields two parts, for
// example "CN=host, O=Org, OU=A, OU=B".
QString distinguishedName(const QSslCertificate &certificate, bool issuer)
{
    const auto attributes = issuer ? certificate.issuerInfoAttributes() : certificate.subjectInfoAttributes();
    QStringList parts;
    for (const QByteArray &attribute : attributes) {
        const QStringList values = issuer ? certificate.issuerInfo(attribute) : certificate.subjectInfo(attribute);
        for (const QString &value : values)
            parts << QString::fromLatin1(attribute) + QLatin1Char('=') + value;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

QList<QSslCertificate> TlsTrust::readCertificates(const QString &pemFile)
{
    QFile file(pemFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(tr("The certificate file %1 cannot be read: %2").arg(pemFile, file.errorString()));
    // A PEM bundle may be large but never huge; refuse anything absurd.
    if (file.size() > qint64(16) * 1024 * 1024)
        throw Exception(tr("The certificate file %1 is too large.").arg(pemFile));
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    // A file that parses to no certificate at all, for example one holding only a key, is refused
    // here.
    if (certificates.isEmpty())
        throw Exception(tr("The certificate file %1 holds no PEM certificate.").arg(pemFile));
    return certificates;
}

QSslConfiguration TlsTrust::clientConfiguration(const QString &caFile)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    configuration.setProtocol(QSsl::SecureProtocols);
    if (!caFile.isEmpty()) {
        // The file's certificates are appended to the default ones, so the system store stays
        // trusted as well.
        QList<QSslCertificate> authorities = configuration.caCertificates();
        authorities += readCertificates(caFile);
        configuration.setCaCertificates(authorities);
    }
    return configuration;
}

QString TlsTrust::sha256Fingerprint(const QSslCertificate &certificate)
{
    const QByteArray digest = QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256);
    // Hex pairs in upper case, joined by colons: bytes 0xab, 0xcd give "AB:CD". A SHA-256 digest
    // gives 32 pairs.
    return QString::fromLatin1(digest.toHex(':').toUpper());
}

QString TlsTrust::describeCertificate(const QSslCertificate &certificate)
{
    if (certificate.isNull())
        return tr("The server sent no certificate.");
    // Validity is shown in UTC, so the text reads the same whatever the local zone.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm 'UTC'");
    return tr("Subject: %1\nIssuer: %2\nValid from %3 to %4\nSHA-256 fingerprint: %5")
        .arg(distinguishedName(certificate, false), distinguishedName(certificate, true),
             certificate.effectiveDate().toUTC().toString(format), certificate.expiryDate().toUTC().toString(format),
             sha256Fingerprint(certificate));
}

QString TlsTrust::describeFailure(const QList<QSslError> &errors, const QSslCertificate &peer)
{
    QStringList reasons;
    QSslCertificate certificate = peer;
    for (const QSslError &error : errors) {
        QString reason;
        switch (error.error()) {
        // All of these come down to an issuer that is not in the trusted set, which the "CAFile"
        // setting can fix.
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
            reason = tr("the certificate's issuer is not trusted");
            break;
        case QSslError::CertificateExpired:
            reason = tr("the certificate has expired");
            break;
        case QSslError::CertificateNotYetValid:
            reason = tr("the certificate is not valid yet");
            break;
        case QSslError::HostNameMismatch:
            reason = tr("the certificate was issued for another host name");
            break;
        case QSslError::CertificateRevoked:
            reason = tr("the certificate has been revoked");
            break;
        default:
            reason = error.errorString();
            break;
        }
        // Several errors can map to the same wording, for example a self-signed certificate that
        // is also untrusted. Each wording appears once.
        if (!reasons.contains(reason))
            reasons << reason;
        // The first error that carries a certificate supplies it when no peer was given.
        if (certificate.isNull())
            certificate = error.certificate();
    }
    // With an empty error list the text still gives a reason before the certificate lines.
    if (reasons.isEmpty())
        reasons << tr("the secure connection could not be established");
    return tr("The server's certificate was not accepted: %1.").arg(reasons.join(QStringLiteral("; ")))
           + QLatin1Char('\n') + describeCertificate(certificate);
}
