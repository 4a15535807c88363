#pragma once

#include <QString>

// Error messages as users read them: what failed and what to do, in the
// user's language, then the underlying cause (server, database or file text)
// as it came. A cause from outside may hold anything, so it is cleaned.
namespace ErrorText {

// Control characters (but line feeds and tabs) and invalid bytes become
// U+FFFD; a cause longer than maxLength characters is cut and marked with "…".
QString cleanCause(const QString &cause, int maxLength = 2000);

// "what" alone when the cause is empty, else "what" and the cleaned cause on
// the next line; a "what" without a closing punctuation mark gets the full
// stop of the user's language first.
QString withCause(const QString &what, const QString &cause);

} // namespace ErrorText
