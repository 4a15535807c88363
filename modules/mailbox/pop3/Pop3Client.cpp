#include "pop3/Pop3Client.h"

#include "app/Exception.h"
#include "pop3/MailSettings.h"
#include "soap/TlsTrust.h"

namespace {

QString text(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

bool parseNumber(const QByteArray &field, qint64 *value)
{
    bool ok = false;
    *value = field.toLongLong(&ok);
    return ok && *value >= 0;
}

// The command's verb, for messages: never the password of a PASS.
QByteArray verbOf(const QByteArray &line)
{
    const int space = line.indexOf(' ');
    const QByteArray verb = space < 0 ? line : line.left(space);
    return verb == "PASS" || verb == "USER" ? verb : line;
}

// RFC 1939: a unique id is 1 to 70 characters from 0x21 to 0x7E.
bool validUniqueId(const QByteArray &id)
{
    if (id.isEmpty() || id.size() > 70)
        return false;
    for (char c : id) {
        if (c < 0x21 || c > 0x7E)
            return false;
    }
    return true;
}

QByteArray topCommand(int number)
{
    return "TOP " + QByteArray::number(number) + " 0";
}

QByteArray listCommand(int number)
{
    return "LIST " + QByteArray::number(number);
}

} // namespace

Pop3Client::Pop3Client() = default;

// The connection closes itself without QUIT: leaving never removes messages.
Pop3Client::~Pop3Client() = default;

QString Pop3Client::refusal(const QByteArray &status)
{
    const QByteArray rest = status.mid(4).trimmed();
    return rest.isEmpty() ? tr("The POP3 server refused the command (-ERR).") : text(rest);
}

void Pop3Client::useSettings(const MailSettings &settings)
{
    Security security = Security::None;
    Pop3Connection::parseSecurity(settings.pop3Security, &security);
    setHost(settings.pop3Server);
    setPort(settings.pop3Port);
    setUserName(settings.pop3User);
    setSecurity(security);
    setAuthMethod(settings.pop3Auth);
    setAllowClearText(settings.clearTextAgreed());
    setCaFile(settings.pop3CaFile);
    setReadTimeout(settings.pop3ReadTimeout);
    setSettingsFile(settings.fileName);
}

bool Pop3Client::connected() const
{
    return m_connection.isOpen();
}

void Pop3Client::fail(const QString &message)
{
    m_connection.close();
    throw Exception(message);
}

void Pop3Client::checkSettings() const
{
    if (m_host.trimmed().isEmpty())
        throw Exception(tr("No POP3 server is set. Give its address as ServerName, and ServerPort, ServerUser and "
                           "ServerPassword, in section [Pop3] of %1.")
                            .arg(m_connection.settingsFile()));
    if (m_port < 1 || m_port > 65535)
        throw Exception(tr("The POP3 port %1 is outside 1 to 65535; correct ServerPort in section [Pop3] of %2.")
                            .arg(m_port)
                            .arg(m_connection.settingsFile()));

    Pop3Authenticator::checkMethodName(m_authMethod, m_connection.settingsFile());
    if (m_security != Security::None && !m_caFile.isEmpty())
        TlsTrust::readCertificates(m_caFile);
}

void Pop3Client::connectToServer()
{
    m_connection.close();
    m_capabilities.clear();
    m_inFlight.clear();
    m_authMethodUsed.clear();
    m_apopTimestamp.clear();
    checkSettings();
    m_connection.open(m_host, m_port, m_security, m_caFile);
    try {
        bool ok = false;
        const QByteArray greeting = readStatus(&ok, QByteArray());
        if (!ok)
            throw Exception(refusal(greeting));
        m_apopTimestamp = Pop3Authenticator::apopTimestamp(greeting);
        readCapabilities();
        if (m_security == Security::StartTls) {
            // Never fall back to plain text: the password would go in clear.
            if (!hasCapability("STLS"))
                throw Exception(tr("The POP3 server %1 does not offer STLS, so the password cannot be sent "
                                   "securely. Set Security=ssl (usually port 995) in section [Pop3] of %2 if "
                                   "the server supports it.")
                                    .arg(m_connection.serverName(), m_connection.settingsFile()));
            command("STLS");
            // Anything sent before the handshake could be injected by a third party.
            if (m_connection.hasBufferedData())
                throw Exception(tr("The POP3 server %1 sent data before the secure connection was set up.")
                                    .arg(m_connection.serverName()));
            m_connection.startTls();
            // The capabilities seen in plain text are not to be trusted.
            readCapabilities();
        }
        login();
    } catch (...) {
        // A half-open session is of no use; close it without QUIT.
        m_connection.close();
        throw;
    }
}

void Pop3Client::readCapabilities()
{
    m_capabilities.clear();
    m_saslMechanisms.clear();
    QByteArray status;
    if (!tryCommand("CAPA", &status))
        return; // an RFC 1939 server without CAPA: no extensions are used
    const QByteArray listing = readMultiLine(MaxListingBytes, "CAPA");
    for (const QByteArray &line : listing.split('\n')) {
        const QByteArrayList words = line.simplified().toUpper().split(' ');
        if (words.first().isEmpty())
            continue;
        m_capabilities << words.first();
        if (words.first() == "SASL")
            m_saslMechanisms << words.mid(1);
    }
}

void Pop3Client::login()
{
    Pop3Authenticator::Offer offer;
    offer.sasl = m_saslMechanisms;
    offer.apopTimestamp = m_apopTimestamp;
    offer.encrypted = m_connection.isEncrypted();
    Pop3Authenticator::Account account;
    account.user = m_user;
    account.password = m_password;
    account.accessToken = m_accessToken;
    account.host = m_host;
    account.port = m_port;
    Pop3Authenticator authenticator(m_connection, account);
    m_authMethodUsed = authenticator.signIn(m_authMethod, offer, m_allowClearText);
}

void Pop3Client::disconnectFromServer()
{
    if (!connected()) {
        m_connection.close();
        return;
    }
    QByteArray status;
    bool ok = false;
    try {
        ok = tryCommand("QUIT", &status);
    } catch (...) {
        m_connection.close();
        throw;
    }
    m_connection.close();
    if (!ok)
        throw Exception(refusal(status));
}

int Pop3Client::messageCount()
{
    const QByteArray status = command("STAT");
    const QList<QByteArray> fields = status.simplified().split(' ');
    qint64 count = 0;
    if (fields.size() < 2 || !parseNumber(fields.at(1), &count) || count > INT_MAX)
        throw Exception(tr("Unexpected reply of the POP3 server to STAT: %1").arg(text(status)));
    return int(count);
}

qint64 Pop3Client::mailboxSize()
{
    QByteArray status;
    if (!tryCommand("LIST", &status))
        return -1;
    const QByteArray listing = readMultiLine(MaxListingBytes, "LIST");
    qint64 total = 0;
    bool readable = true;
    for (const QByteArray &line : listing.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 1 && fields.at(0).isEmpty())
            continue; // the empty piece after the last line break
        qint64 size = 0;
        if (fields.size() < 2 || !parseNumber(fields.at(1), &size))
            readable = false;
        else
            total += size;
    }
    return readable ? total : -1;
}

qint64 Pop3Client::messageSize(int number)
{
    QByteArray status;
    if (!tryCommand(listCommand(number), &status))
        return -1;
    const QList<QByteArray> fields = status.simplified().split(' ');
    qint64 size = 0;
    if (fields.size() < 3 || !parseNumber(fields.at(2), &size))
        return -1;
    return size;
}

QByteArray Pop3Client::headers(int number)
{
    const QByteArray line = topCommand(number);
    command(line);
    return readMultiLine(MaxHeaderBytes, line);
}

QByteArray Pop3Client::retrieve(int number, qint64 expectedSize)
{
    const QByteArray line = "RETR " + QByteArray::number(number);
    command(line);
    const qint64 bound = expectedSize >= 0 ? expectedSize + expectedSize / 8 + RetrieveMarginBytes
                                           : qint64(MaxUnsizedMessageBytes);
    // Room for the size LIST gave, so the buffer does not grow by doubling
    // to twice the message; what a server claims beyond the largest message
    // taken whole is not reserved.
    const qint64 reserve = expectedSize >= 0 ? qMin(expectedSize + 2, qint64(MaxReservedBytes)) : 0;
    return readMultiLine(bound, line, reserve);
}

void Pop3Client::deleteMessage(int number)
{
    command("DELE " + QByteArray::number(number));
}

QMap<int, QByteArray> Pop3Client::uniqueIds()
{
    command("UIDL");
    const QByteArray listing = readMultiLine(MaxListingBytes, "UIDL");
    QMap<int, QByteArray> ids;
    for (const QByteArray &line : listing.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QList<QByteArray> fields = trimmed.split(' ');
        qint64 number = 0;
        if (fields.size() != 2 || !parseNumber(fields.at(0), &number) || number < 1 || number > INT_MAX
            || !validUniqueId(fields.at(1)) || ids.contains(int(number)))
            throw Exception(tr("The POP3 server %1 sent an unreadable UIDL line: %2")
                                .arg(m_connection.serverName(), text(trimmed.left(200))));
        ids.insert(int(number), fields.at(1));
    }
    return ids;
}

QByteArray Pop3Client::command(const QByteArray &line)
{
    QByteArray status;
    if (!tryCommand(line, &status))
        throw Exception(refusal(status));
    return status;
}

void Pop3Client::sendHeaderRequests(int highest, int lowest)
{
    if (!connected())
        throw Exception(tr("Not connected to the POP3 server."));
    if (!pipelining() || highest < lowest)
        return;
    QByteArray batch;
    for (int n = highest; n >= lowest; --n) {
        const QByteArray top = topCommand(n);
        const QByteArray list = listCommand(n);
        batch += top + "\r\n" + list + "\r\n";
        m_inFlight << top << list;
    }
    m_connection.send(batch, "TOP");
}

// Reads the replies of commands sent ahead that nobody asked for, so that
// the next reply read is the next command's.
void Pop3Client::drainPipeline()
{
    while (!m_inFlight.isEmpty()) {
        const QByteArray line = m_inFlight.takeFirst();
        bool ok = false;
        readStatus(&ok, line);
        if (ok && line.startsWith("TOP "))
            readMultiLine(MaxHeaderBytes, line);
    }
}

bool Pop3Client::tryCommand(const QByteArray &line, QByteArray *status)
{
    if (!connected()) {
        m_inFlight.clear();
        throw Exception(tr("Not connected to the POP3 server."));
    }
    if (!m_inFlight.isEmpty() && m_inFlight.first() == line) {
        m_inFlight.removeFirst();
        bool ok = false;
        *status = readStatus(&ok, line);
        return ok;
    }
    drainPipeline();
    m_connection.send(line + "\r\n", verbOf(line));
    bool ok = false;
    *status = readStatus(&ok, verbOf(line));
    return ok;
}

QByteArray Pop3Client::readStatus(bool *ok, const QByteArray &command)
{
    m_connection.startReply();
    QByteArray line = m_connection.readLine(MaxLineLength, command);
    if (line.startsWith("+OK")) {
        *ok = true;
    } else if (line.startsWith("-ERR")) {
        *ok = false;
    } else {
        // After garbage nothing that follows can be trusted.
        fail(tr("Unexpected reply of the POP3 server %1: %2").arg(m_connection.serverName(), text(line.left(200))));
    }
    return line;
}

QByteArray Pop3Client::readMultiLine(qint64 maxBytes, const QByteArray &command, qint64 reserve)
{
    QByteArray body;
    if (reserve > 0)
        body.reserve(int(reserve));
    for (;;) {
        const QByteArray line = m_connection.readLine(MaxLineLength, command);
        if (line == ".")
            return body;
        // Dot-unstuffing: a line the server began with a dot got a second one.
        if (line.startsWith('.'))
            body.append(line.constData() + 1, line.size() - 1);
        else
            body.append(line);
        body.append("\r\n");
        if (body.size() > maxBytes)
            fail(tr("The POP3 server %1 sent more than %2 bytes in reply to %3; the connection was closed.")
                     .arg(m_connection.serverName())
                     .arg(maxBytes)
                     .arg(QString::fromLatin1(command)));
    }
}
