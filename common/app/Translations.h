#pragma once

#include <QString>

// The programs speak Simplified Chinese unless the environment asks for
// English. Texts are written in English in the code (tr()) and translated by
// one catalogue for all programs and the libraries they load; Qt's own
// dialogs take Qt's catalogue of the same language.
namespace Translations {

// "en" when LANGUAGE (its first Chinese or English entry), else LC_ALL,
// LC_MESSAGES or LANG, asks for English; "zh_CN" otherwise.
QString language();

// Installs the translators of language() on the running application,
// replacing those of an earlier call. The catalogue is looked for in
// catalogueDir, by default "translations" beside the program. Returns the
// language. Needs a QCoreApplication.
QString install(const QString &catalogueDir = QString());

} // namespace Translations
