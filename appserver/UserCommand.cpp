/*
 * Carries out the "user" subcommands on the server's database. run checks the word count for the
 * verb and the user name before opening the database, reads any password through readPassword,
 * applies the change and commits it. readLine reads one line from standard input, with echo
 * switched off on a terminal when asked. fail prints the prefixed message and yields exit status
 * 1.
 */
#include "UserCommand.h"

#include "app/Exception.h"
#include "ServerDatabase.h"

#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// Names become part of log lines and of the clients' sign-in records.
bool validName(const QString &name)
{
    // A name has at most 50 characters. Any control character or whitespace, including a space
    // inside the name, makes it invalid.
    if (name.isEmpty() || name.size() > 50)
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c.isSpace())
            return false;
    }
    return true;
}

QString readLine(bool hidden)
{
    termios saved{};
    // Echo is changed only on a real terminal whose settings could be read, so piped input is read
    // unchanged.
    const bool terminal = hidden && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QByteArray line;
    int c;
    // At most 4096 bytes are taken, and the rest of a longer line stays unread in stdin.
    while ((c = fgetc(stdin)) != EOF && c != '\n' && line.size() < 4096)
        line += char(c);
    if (terminal) {
        // The saved settings are restored before returning. The newline stands in for the Enter
        // key, which the terminal did not echo.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        fputc('\n', stderr);
    }
    // A trailing carriage return from CRLF input is dropped so that it does not become part of the
    // password.
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

int fail(const QString &message)
{
    fprintf(stderr, "tremlinsvr: %s\n", message.toLocal8Bit().constData());
    return 1;
}

} // namespace

QString UserCommand::usage()
{
    return tr("tremlinsvr [--data DIR] user add NAME [RIGHTS]\n"
              "tremlinsvr [--data DIR] user passwd NAME\n"
              "tremlinsvr [--data DIR] user remove NAME\n"
              "tremlinsvr [--data DIR] user list\n"
              "tremlinsvr [--data DIR] user rights NAME RIGHTS");
}

QString UserCommand::readPassword()
{
    // Without a terminal there is no prompt and no second reading: the first line of the input is
    // the password.
    if (!isatty(STDIN_FILENO))
        return readLine(false);
    fputs(qPrintable(tr("Password: ")), stderr);
    QString first = readLine(true);
    fputs(qPrintable(tr("Password again: ")), stderr);
    if (readLine(true) != first)
        throw Exception(tr("The two passwords differ; nothing was changed"));
    return first;
}

int UserCommand::run(const QStringList &arguments, const QString &databaseFile)
{
    const QString verb = arguments.value(0);
    const QString name = arguments.value(1);
    const int count = arguments.size();
    // These shapes are accepted: list alone; add NAME with an optional RIGHTS; passwd or remove
    // with NAME; rights with NAME and RIGHTS. For example, "rights bob" has a count of 2 and gets
    // the usage text.
    const bool shapeOk = (verb == QLatin1String("list") && count == 1)
                         || (verb == QLatin1String("add") && (count == 2 || count == 3))
                         || ((verb == QLatin1String("passwd") || verb == QLatin1String("remove")) && count == 2)
                         || (verb == QLatin1String("rights") && count == 3);
    if (!shapeOk)
        return fail(tr("Usage:\n%1").arg(usage()));
    if (verb != QLatin1String("list") && !validName(name))
        return fail(tr("\"%1\" is not a user name: 1 to 50 characters, no spaces or control characters").arg(name));

    ServerDatabase db(databaseFile);
    if (verb == QLatin1String("list")) {
        QTextStream out(stdout);
        for (const ServerDatabase::UserRow &row : db.users())
            out << row.name << '\t' << row.number << '\t' << row.rights << '\n';
        return 0;
    }
    if (verb == QLatin1String("add")) {
        const QString password = readPassword();
        if (password.isEmpty())
            return fail(tr("The password is empty; the user was not added"));
        // The name fills several fields of the record. RIGHTS is an empty string when omitted,
        // because value(2) then returns a default QString.
        db.addUser(name, password, db.nextUserNumber(), name, QString(), name, QString(), arguments.value(2));
        db.commit();
        printf("%s\n", qPrintable(tr("user %1 added").arg(name)));
        return 0;
    }
    bool found = false;
    if (verb == QLatin1String("passwd")) {
        const QString password = readPassword();
        if (password.isEmpty())
            return fail(tr("The password is empty; nothing was changed"));
        found = db.setPassword(name, password);
    } else if (verb == QLatin1String("remove")) {
        found = db.removeUser(name);
    } else {
        found = db.setRights(name, arguments.value(2));
    }
    // When the user is missing nothing was changed, so the commit is skipped.
    if (!found)
        return fail(tr("There is no user %1").arg(name));
    db.commit();
    printf("%s\n", qPrintable(tr("user %1 changed").arg(name)));
    return 0;
}
