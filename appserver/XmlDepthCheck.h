#pragma once

#include <QByteArray>

// Walks an XML document without building anything (the stream reader keeps
// no recursion, so no input can exhaust the stack) and tells whether it is
// well-formed and nested no deeper than a limit. Run before the SOAP library
// parses a request: its reader recurses once per element level.
class XmlDepthCheck
{
public:
    enum class Result { Ok, TooDeep, Malformed };

    static Result check(const QByteArray &xml, int maxDepth);
};
