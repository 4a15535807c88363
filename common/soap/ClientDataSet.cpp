#include "soap/ClientDataSet.h"

#include "app/Exception.h"
#include "soap/SoapConnection.h"

TClientDataSet::TClientDataSet(QObject *parent)
    : QObject(parent)
{
}

TClientDataSet::~TClientDataSet()
{
    if (m_prefetched.valid())
        m_prefetched.wait(); // bounded by the connection's deadline
}

void TClientDataSet::prefetch(std::function<void(const TDataPacket &)> prepare)
{
    if (!m_remoteServer || m_providerName.isEmpty() || m_prefetched.valid())
        return;
    TSoapConnection *connection = m_remoteServer;
    try {
        connection->open();
    } catch (const Exception &) {
        return; // open() raises it where it can be shown
    }
    // The fetching thread works on its own copy of the settings, so the
    // connection may go while it runs.
    const TSoapConnection::Settings settings = connection->settings();
    const QString provider = m_providerName;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_prefetchCancel = cancel;
    m_prefetched = std::async(std::launch::async, [=, prepare = std::move(prepare)] {
        TSoapConnection own;
        own.setSettings(settings);
        own.setCancelFlag(cancel.get());
        TDataPacket packet = own.fetchPacket(provider);
        if (prepare) {
            try {
                prepare(packet);
            } catch (...) {
                // Preparation is a head start only; the caller does the work itself.
            }
        }
        return packet;
    });
}

bool TClientDataSet::prefetchPending() const
{
    return m_prefetched.valid() && m_prefetched.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void TClientDataSet::cancelPrefetch()
{
    if (m_prefetchCancel)
        *m_prefetchCancel = true;
}

void TClientDataSet::open()
{
    if (m_active)
        return;
    if (m_prefetched.valid()) {
        std::future<TDataPacket> prefetched = std::move(m_prefetched);
        m_packet = prefetched.get();
    } else if (m_remoteServer && !m_providerName.isEmpty()) {
        m_packet = m_remoteServer->fetchPacket(m_providerName);
    } else if (m_hasLoadedPacket) {
        m_packet = m_loadedPacket;
    } else {
        throw Exception(tr("%1: missing data provider or data packet")
                            .arg(objectName().isEmpty() ? tr("Client dataset") : objectName()));
    }
    m_row = 0;
    m_active = true;
}

void TClientDataSet::close()
{
    m_active = false;
    m_packet = TDataPacket();
    m_row = 0;
}

void TClientDataSet::loadFromDataPacket(const QByteArray &xmlPacket)
{
    close();
    m_packet = TDataPacket::parse(xmlPacket);
    m_loadedPacket = m_packet;
    m_hasLoadedPacket = true;
    m_row = 0;
    m_active = true;
}

int TClientDataSet::recordCount() const
{
    return m_active ? m_packet.rowCount() : 0;
}

void TClientDataSet::first()
{
    m_row = 0;
}

void TClientDataSet::next()
{
    if (m_row < recordCount())
        ++m_row;
}

bool TClientDataSet::eof() const
{
    return m_row >= recordCount();
}

bool TClientDataSet::fieldExists(const QString &name) const
{
    return m_packet.fieldIndex(name) >= 0;
}

int TClientDataSet::column(const QString &name, const TDataField **field) const
{
    const QString who = objectName().isEmpty() ? tr("the dataset") : objectName();
    if (!m_active)
        throw Exception(tr("Cannot read field \"%1\": %2 is closed").arg(name, who));
    const int col = m_packet.fieldIndex(name);
    if (col < 0)
        throw Exception(tr("Field \"%1\" not found in %2").arg(name, who));
    if (m_row >= m_packet.rowCount())
        throw Exception(tr("Cannot read field \"%1\": %2 is at its end").arg(name, who));
    if (field)
        *field = &m_packet.fields().at(col);
    return col;
}

QVariant TClientDataSet::value(const QString &name) const
{
    return m_packet.value(m_row, column(name));
}

bool TClientDataSet::isNull(const QString &name) const
{
    return m_packet.isNull(m_row, column(name));
}

qint64 TClientDataSet::asLargeInt(const QString &name) const
{
    const TDataField *field = nullptr;
    const int col = column(name, &field);
    if (m_packet.isNull(m_row, col))
        return 0;
    switch (field->type) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Boolean:
        return m_packet.integer(m_row, col);
    case TFieldType::String: {
        bool ok = false;
        const qint64 n = m_packet.text(m_row, col).trimmed().toLongLong(&ok);
        if (ok)
            return n;
        break;
    }
    default:
        break;
    }
    throw Exception(tr("Field \"%1\": \"%2\" is not a valid integer value")
                        .arg(field->name, m_packet.value(m_row, col).toString().left(40)));
}

int TClientDataSet::asInteger(const QString &name) const
{
    const qint64 n = asLargeInt(name);
    if (n < INT32_MIN || n > INT32_MAX)
        throw Exception(tr("Field \"%1\": %2 is out of the integer range").arg(name).arg(n));
    return int(n);
}

QString TClientDataSet::asString(const QString &name) const
{
    const TDataField *field = nullptr;
    const int col = column(name, &field);
    if (m_packet.isNull(m_row, col))
        return QString();
    switch (field->type) {
    case TFieldType::String:
        return m_packet.text(m_row, col);
    case TFieldType::Blob:
        return QString::fromUtf8(m_packet.bytes(m_row, col));
    case TFieldType::Boolean:
        return m_packet.integer(m_row, col) ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return m_packet.value(m_row, col).toString();
    }
}

QByteArray TClientDataSet::asBytes(const QString &name) const
{
    const TDataField *field = nullptr;
    const int col = column(name, &field);
    if (m_packet.isNull(m_row, col))
        return QByteArray();
    if (field->type == TFieldType::Blob)
        return m_packet.bytes(m_row, col);
    return asString(name).toUtf8();
}
