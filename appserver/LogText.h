#pragma once

#include <QString>

// Text for the server's line-oriented log: control characters (a newline in
// a file name, an escape sequence for the terminal) become visible escapes,
// and a backslash is doubled so the escapes cannot be faked either.
class LogText
{
public:
    static QString escaped(const QString &text);
};
