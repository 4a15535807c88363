#include "pop3/SaslSession.h"

#include <gsasl.h>

namespace {

QString reason(int rc)
{
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(gsasl_strerror(rc)),
                                         QString::fromLatin1(gsasl_strerror_name(rc)));
}

} // namespace

bool SaslSession::supports(const QByteArray &mechanism)
{
    Gsasl *context = nullptr;
    if (gsasl_init(&context) != GSASL_OK)
        return false;
    const bool supported = gsasl_client_support_p(context, mechanism.constData()) != 0;
    gsasl_done(context);
    return supported;
}

SaslSession::SaslSession(const QByteArray &mechanism, const QString &user, const QString &password, const QString &host)
{
    int rc = gsasl_init(&m_context);
    if (rc != GSASL_OK) {
        m_context = nullptr;
        m_error = reason(rc);
        return;
    }
    rc = gsasl_client_start(m_context, mechanism.constData(), &m_session);
    if (rc != GSASL_OK) {
        m_session = nullptr;
        m_error = reason(rc);
        return;
    }
    // Everything the mechanisms ask for is known up front, so no callback:
    // a property left unset (authorization id, channel binding) stays unused.
    const QByteArray utf8User = user.toUtf8();
    const QByteArray utf8Password = password.toUtf8();
    gsasl_property_set(m_session, GSASL_AUTHID, utf8User.constData());
    gsasl_property_set(m_session, GSASL_PASSWORD, utf8Password.constData());
    gsasl_property_set(m_session, GSASL_SERVICE, "pop");
    gsasl_property_set(m_session, GSASL_HOSTNAME, host.toUtf8().constData());
}

SaslSession::~SaslSession()
{
    if (m_session)
        gsasl_finish(m_session);
    if (m_context)
        gsasl_done(m_context);
}

SaslSession::Result SaslSession::step(const QByteArray &challenge, QByteArray *response)
{
    response->clear();
    if (!m_session)
        return Result::Failed;
    char *output = nullptr;
    size_t outputLength = 0;
    const int rc = gsasl_step(m_session, challenge.constData(), size_t(challenge.size()), &output, &outputLength);
    if (rc == GSASL_OK || rc == GSASL_NEEDS_MORE) {
        *response = QByteArray(output, int(outputLength));
        gsasl_free(output);
        return rc == GSASL_OK ? Result::Done : Result::NeedsMore;
    }
    gsasl_free(output);
    m_error = reason(rc);
    return Result::Failed;
}
