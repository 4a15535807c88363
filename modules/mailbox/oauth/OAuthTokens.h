#pragma once

#include <QDateTime>
#include <QString>

// What a token endpoint gave: the access token the mail server takes, the
// refresh token that gets the next one (empty when none came), and when the
// access token stops working (invalid when the endpoint did not say).
struct OAuthTokens
{
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;
};
