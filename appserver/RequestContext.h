#pragma once

#include <QHostAddress>
#include <QString>

// What the connection gate knows of a request that the SOAP library does
// not pass on: the client's address and the credentials of its HTTP
// "Authorization: Basic" header.
struct RequestContext
{
    QHostAddress peer;
    bool hasCredentials = false;
    QString user;
    QString password;
};
