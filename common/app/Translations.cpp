#include "app/Translations.h"

#include "app/LibraryPath.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace Translations {

namespace {

const QString English = QStringLiteral("en");
const QString Chinese = QStringLiteral("zh_CN");

// "en_US.UTF-8" -> English, "zh_CN.GB18030" -> Chinese, anything else
// (including "C" and "POSIX") -> no answer.
QString languageOf(const QString &value)
{
    if (value == QLatin1String("en") || value.startsWith(QLatin1String("en_"))
        || value.startsWith(QLatin1String("en.")))
        return English;
    if (value == QLatin1String("zh") || value.startsWith(QLatin1String("zh_"))
        || value.startsWith(QLatin1String("zh.")))
        return Chinese;
    return QString();
}

QList<QPointer<QTranslator>> &installed()
{
    static QList<QPointer<QTranslator>> list;
    return list;
}

void load(const QString &name, const QString &dir)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(name, dir) && QCoreApplication::installTranslator(translator)) {
        installed().append(translator);
        return;
    }
    // A missing catalogue leaves the English texts: still readable.
    delete translator;
}

} // namespace

QString language()
{
    // LANGUAGE is a priority list ("zh_CN:en"); the first entry we have wins.
    const QStringList wanted = QString::fromLocal8Bit(qgetenv("LANGUAGE")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &entry : wanted) {
        QString lang = languageOf(entry);
        if (!lang.isEmpty())
            return lang;
    }
    // The locale proper, in the order the C library reads it.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = QString::fromLocal8Bit(qgetenv(name));
        if (!value.isEmpty())
            return languageOf(value) == English ? English : Chinese;
    }
    return Chinese;
}

QString install(const QString &catalogueDir)
{
    for (const QPointer<QTranslator> &t : qAsConst(installed())) {
        if (t) {
            QCoreApplication::removeTranslator(t);
            delete t.data();
        }
    }
    installed().clear();

    QString lang = language();
    if (lang == English)
        return lang; // the texts in the code are English
    const QString dir = catalogueDir.isEmpty() ? LibraryPath::programDir() + QStringLiteral("translations")
                                               : catalogueDir;
    load(QStringLiteral("qtbase_") + lang, QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    load(QStringLiteral("tremlin_") + lang, dir);
    return lang;
}

} // namespace Translations
