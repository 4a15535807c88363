#include "mime/UuencodedFiles.h"

#include <KCodecs>
#include <QRegularExpression>

namespace {

QByteArray withoutCr(const QByteArray &line)
{
    return line.endsWith('\r') ? line.left(line.size() - 1) : line;
}

// A data line starts with its length character ("M" for a full one) and
// holds the characters of the uuencoding alphabet alone.
bool isDataLine(const QByteArray &line)
{
    if (line.isEmpty())
        return false;
    for (const char c : line) {
        if (c < ' ' || c > '`')
            return false;
    }
    return true;
}

} // namespace

UuencodedFiles UuencodedFiles::cut(const QByteArray &text)
{
    UuencodedFiles result;
    if (!text.contains("begin ")) {
        result.m_text = text;
        return result;
    }
    static const QRegularExpression beginLine(QStringLiteral("^begin [0-7]{3,4} (\\S.*)$"));
    const QList<QByteArray> lines = text.split('\n');
    QByteArray kept;
    int i = 0;
    while (i < lines.size()) {
        const QRegularExpressionMatch begin = beginLine.match(QString::fromLatin1(withoutCr(lines.at(i))));
        int end = i + 1;
        if (begin.hasMatch()) {
            while (end < lines.size() && withoutCr(lines.at(end)) != "end" && isDataLine(withoutCr(lines.at(end))))
                ++end;
        }
        if (!begin.hasMatch() || end >= lines.size() || withoutCr(lines.at(end)) != "end") {
            kept += lines.at(i);
            if (i + 1 < lines.size())
                kept += '\n';
            ++i;
            continue;
        }
        QByteArray block;
        for (int k = i; k <= end; ++k)
            block += withoutCr(lines.at(k)) + '\n';
        result.m_files.append({begin.captured(1).trimmed().toLatin1(), KCodecs::uudecode(block)});
        i = end + 1;
    }
    result.m_text = result.m_files.isEmpty() ? text : kept;
    return result;
}
