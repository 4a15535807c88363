#pragma once

#include <QByteArray>
#include <QList>

// The shape of a message: a multipart with its children, or a leaf that is
// one of the message's parts.
struct MimeNode
{
    QByteArray type; // lower case; of a multipart, "multipart/..."
    int part = -1;   // index among the message's parts; -1 for a multipart or nothing
    QList<MimeNode> children;
};
