#include "mime/CharsetGuess.h"

#include "settings/TextCodec.h"

#include <QRegularExpression>
#include <QTextCodec>
#include <memory>
#include <uchardet/uchardet.h>

namespace CharsetGuess {

namespace {

// The detector learns nothing more from further text; this bounds its work.
constexpr int MaxSample = 64 * 1024;
constexpr int MetaWindow = 4096;

bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

QByteArray detect(const QByteArray &bytes)
{
    const std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
    if (!detector)
        return QByteArray();
    uchardet_handle_data(detector.get(), bytes.constData(), size_t(qMin(bytes.size(), MaxSample)));
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get())).toUpper();
}

bool isMultiByte(const QByteArray &name)
{
    static const QList<QByteArray> names{"GB18030", "GB2312", "GBK", "HZ-GB-2312", "BIG5",
                                         "EUC-TW",  "EUC-KR", "UHC", "SHIFT_JIS",  "EUC-JP"};
    return names.contains(name) || name.startsWith("ISO-2022-") || name.startsWith("UTF-");
}

// Every 8-bit byte is the lead or the trail of a two-byte GB character
// whose trail is 8-bit too, and most leads are those of punctuation and the
// common characters (0xA1-0xD7), as in Chinese text. Latin text has lone
// 8-bit bytes beside ASCII ("It\x92s"), which GB18030 would also accept;
// Cyrillic letters pair up but lead mostly with rare characters.
bool readsAsChinese(const QByteArray &bytes)
{
    const int size = qMin(bytes.size(), MaxSample);
    int pairs = 0;
    int common = 0;
    for (int i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(bytes.at(i));
        if (c < 0x80)
            continue;
        if (c == 0x80 || c == 0xFF || i + 1 >= size)
            return false;
        const auto trail = static_cast<unsigned char>(bytes.at(i + 1));
        if (trail < 0x80 || trail == 0xFF)
            return false;
        ++pairs;
        common += (c >= 0xA1 && c <= 0xD7) ? 1 : 0;
        ++i;
    }
    return pairs > 0 && common * 2 >= pairs;
}

// Single-byte answers of the two families mail is written in; any other
// (a Mac or DOS code page, KOI8) the detector gives for too little text.
bool isCommonSingleByte(const QByteArray &name)
{
    return name.startsWith("WINDOWS-125") || name.startsWith("ISO-8859-");
}

QTextCodec *codecForDetected(const QByteArray &name)
{
    // Qt knows the Korean superset by its Windows name only.
    if (name == "UHC")
        return QTextCodec::codecForName("windows-949");
    return name.isEmpty() ? nullptr : QTextCodec::codecForName(name);
}

} // namespace

QTextCodec *codecFor(const QByteArray &bytes)
{
    if (isAscii(bytes) || TextCodec::isValidUtf8(bytes))
        return QTextCodec::codecForMib(106);
    const QByteArray name = detect(bytes);
    QTextCodec *codec = codecForDetected(name);
    if (codec && isMultiByte(name))
        return codec;
    // Unsure: Chinese when it reads as Chinese, else the commonest 8-bit text.
    if (readsAsChinese(bytes))
        return QTextCodec::codecForName("GB18030");
    return codec && isCommonSingleByte(name) ? codec : QTextCodec::codecForName("windows-1252");
}

QTextCodec *codecFor(const QByteArray &bytes, const QByteArray &statedCharset)
{
    QTextCodec *codec = statedCharset.isEmpty() ? nullptr : QTextCodec::codecForName(statedCharset.trimmed());
    // "us-ascii" stated over 8-bit bytes is a sender's mistake, not a reason for question marks.
    if (!codec || (codec->mibEnum() == 3 && !isAscii(bytes)))
        codec = codecFor(bytes);
    return codec;
}

QString toText(const QByteArray &bytes, const QByteArray &statedCharset)
{
    return codecFor(bytes, statedCharset)->toUnicode(bytes);
}

QByteArray htmlMetaCharset(const QByteArray &html)
{
    // <meta charset="x"> and <meta http-equiv="Content-Type" content="text/html; charset=x">
    static const QRegularExpression pattern(QStringLiteral(
                                                "<meta[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:()+-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(html.left(MetaWindow)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

} // namespace CharsetGuess
