#pragma once

#include "ServerLimits.h"

#include <QCommandLineOption>
#include <QCoreApplication>
#include <QList>

class QCommandLineParser;

// The command-line options of the server's limits.
class LimitOptions
{
    Q_DECLARE_TR_FUNCTIONS(LimitOptions)
public:
    LimitOptions();

    void addTo(QCommandLineParser &parser) const;
    // The limits given, the defaults for the others; the connection cap is
    // lowered to fit the descriptors this process may open. Throws
    // Exception for a value that is not a positive number.
    ServerLimits read(const QCommandLineParser &parser, qint64 descriptorLimit) const;

private:
    QList<QCommandLineOption> m_options;
};
