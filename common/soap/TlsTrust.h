#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

// What every TLS connection of the project trusts: the system's certificate
// store plus, optionally, the certificates of one PEM file (a company CA or a
// self-signed server certificate). Peer verification is always on; there is
// deliberately no way to turn it off.
class TlsTrust
{
    Q_DECLARE_TR_FUNCTIONS(TlsTrust)
public:
    // Settings for a client connection. An empty caFile means the system's
    // store alone. Throws Exception when caFile is set but cannot be read or
    // holds no PEM certificate.
    static QSslConfiguration clientConfiguration(const QString &caFile);

    // Certificates of a PEM file; throws Exception naming the file and the cause.
    static QList<QSslCertificate> readCertificates(const QString &pemFile);

    // The user-facing reason of a failed verification: each error in words,
    // then the peer certificate's subject, issuer, validity and SHA-256
    // fingerprint, so that an administrator can decide what to trust.
    static QString describeFailure(const QList<QSslError> &errors, const QSslCertificate &peer);

    // "AB:CD:..." of the certificate's DER encoding.
    static QString sha256Fingerprint(const QSslCertificate &certificate);

    // Subject, issuer, validity and fingerprint on separate lines.
    static QString describeCertificate(const QSslCertificate &certificate);
};
