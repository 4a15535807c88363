#include "settings/IniFile.h"

#include "app/Exception.h"
#include "app/SafeFileWriter.h"
#include "settings/TextCodec.h"

#include <QFile>

TIniFile::TIniFile(const QString &fileName)
    : m_fileName(fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        parse(file.readAll());
}

TIniFile::TIniFile(const QString &fileName, const QString &fallbackFileName)
    : TIniFile(fileName)
{
    m_fallback = std::make_shared<const TIniFile>(fallbackFileName);
}

void TIniFile::parse(const QByteArray &data)
{
    if (data.contains("\r\n"))
        m_lineBreak = "\r\n";
    m_endsWithBreak = data.isEmpty() || data.endsWith('\n');

    QList<QByteArray> rawLines = data.split('\n');
    if (m_endsWithBreak && !rawLines.isEmpty())
        rawLines.removeLast();

    QString section;
    for (QByteArray raw : rawLines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        Line line;
        line.raw = raw;
        const QString text = TextCodec::toDisplay(raw).trimmed();
        if (text.startsWith(QLatin1Char('[')) && text.contains(QLatin1Char(']'))) {
            section = text.mid(1, text.indexOf(QLatin1Char(']')) - 1).trimmed();
            line.isSection = true;
            line.section = section;
        } else if (!text.startsWith(QLatin1Char(';')) && !text.startsWith(QLatin1Char('#'))) {
            const int eq = text.indexOf(QLatin1Char('='));
            if (eq > 0) {
                line.section = section;
                line.key = text.left(eq).trimmed();
                QString value = text.mid(eq + 1).trimmed();
                if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
                    && value.back() == value.front())
                    value = value.mid(1, value.size() - 2);
                line.value = value;
            }
        }
        m_lines.append(line);
    }
}

int TIniFile::findKey(const QString &section, const QString &key) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (!line.isSection && !line.key.isEmpty() && line.section.compare(section, Qt::CaseInsensitive) == 0
            && line.key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TIniFile::valueExists(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0 || (m_fallback && m_fallback->valueExists(section, key));
}

QString TIniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = findKey(section, key);
    if (i >= 0)
        return m_lines.at(i).value;
    return m_fallback ? m_fallback->readString(section, key, defaultValue) : defaultValue;
}

bool TIniFile::parseDecimal(const QString &text, int *value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        const bool sign = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

int TIniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    int v = defaultValue;
    return parseDecimal(readString(section, key, QString()), &v) ? v : defaultValue;
}

void TIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeStrings(section, {{key, value}});
}

void TIniFile::writeStrings(const QString &section, const QList<QPair<QString, QString>> &values)
{
    for (const auto &kv : values) {
        if (kv.second.contains(QLatin1Char('\n')) || kv.second.contains(QLatin1Char('\r')))
            throw Exception(tr("Cannot write %1 in section [%2] of %3: the value holds a line break.")
                                .arg(kv.first, section, m_fileName));
    }
    const QList<Line> before = m_lines;
    bool added = false;
    for (const auto &kv : values) {
        added = added || findKey(section, kv.first) < 0;
        setValue(section, kv.first, kv.second);
    }
    try {
        save(m_lines, added);
        m_endsWithBreak = m_endsWithBreak || added;
    } catch (...) {
        m_lines = before;
        throw;
    }
}

void TIniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const int existing = findKey(section, key);
    if (existing >= 0) {
        Line &line = m_lines[existing];
        const int eq = line.raw.indexOf('=');
        line.raw = line.raw.left(eq + 1) + value.toUtf8();
        line.value = value;
        return;
    }
    Line line;
    line.section = section;
    line.key = key;
    line.value = value;
    line.raw = key.toUtf8() + '=' + value.toUtf8();
    // After the last key of the first matching section, else a new section.
    int insertAt = -1;
    bool inSection = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines.at(i);
        if (l.isSection) {
            if (inSection)
                break;
            inSection = l.section.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                insertAt = i + 1;
        } else if (inSection && !l.raw.trimmed().isEmpty()) {
            insertAt = i + 1;
        }
    }
    if (insertAt < 0) {
        Line header;
        header.isSection = true;
        header.section = section;
        header.raw = '[' + section.toUtf8() + ']';
        m_lines.append(header);
        insertAt = m_lines.size();
    }
    m_lines.insert(insertAt, line);
}

// A file that did not end with a line break keeps it so, unless a line was
// added (which then needs one before it).
void TIniFile::save(const QList<Line> &lines, bool newLines)
{
    QByteArray out;
    for (int i = 0; i < lines.size(); ++i) {
        out += lines.at(i).raw;
        if (i + 1 < lines.size() || m_endsWithBreak || newLines)
            out += m_lineBreak;
    }
    QString error;
    if (!SafeFileWriter::writeFile(m_fileName, out, &error))
        throw Exception(tr("Cannot write settings file %1: %2").arg(m_fileName, error));
}

void TIniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}
