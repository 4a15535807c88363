#pragma once

#include <QCoreApplication>
#include <QStringList>

// "tremlinsvr user ...": the administrator's commands on the accounts of
// the server's database. Passwords are read from the terminal (twice, not
// shown) or, when standard input is not a terminal, as its first line;
// never from the command line, where other users could read them.
class UserCommand
{
    Q_DECLARE_TR_FUNCTIONS(UserCommand)
public:
    // arguments: the words after "user". Returns the exit status; messages
    // go to stdout and stderr. Throws Exception for database failures.
    static int run(const QStringList &arguments, const QString &databaseFile);

    static QString usage();

private:
    static QString readPassword();
};
