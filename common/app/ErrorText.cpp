#include "app/ErrorText.h"

#include <QCoreApplication>

namespace ErrorText {

QString cleanCause(const QString &cause, int maxLength)
{
    QString text = cause.trimmed();
    for (QChar &c : text) {
        const bool allowedControl = c == QLatin1Char('\n') || c == QLatin1Char('\t');
        if ((c.category() == QChar::Other_Control && !allowedControl) || c.isNonCharacter())
            c = QChar::ReplacementCharacter;
    }
    // Lone surrogates would break painting and conversion.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    if (maxLength > 0 && text.size() > maxLength) {
        int cut = maxLength;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text = text.left(cut) + QChar(0x2026);
    }
    return text;
}

QString withCause(const QString &what, const QString &cause)
{
    const QString cleaned = cleanCause(cause);
    if (cleaned.isEmpty())
        return what;
    // Translations end without a full stop (the error box adds one at the
    // very end); before the cause the sentence needs its own, in its language.
    static const QString sentenceEnds = QStringLiteral(".!?:;\u3002\uff01\uff1f\uff1a\uff1b\u2026");
    QString sentence = what;
    if (!sentence.isEmpty() && !sentenceEnds.contains(sentence.at(sentence.size() - 1)))
        sentence = QCoreApplication::translate("ErrorText", "%1.", "a sentence followed by its cause").arg(sentence);
    return sentence + QLatin1Char('\n') + cleaned;
}

} // namespace ErrorText
