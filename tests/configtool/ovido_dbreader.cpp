// A second process on the database, through the database layer as another
// program uses it.
//   ovido_dbreader FILE TABLE COLUMN: reads as another program does at its
//     start and prints one column of the first row of "Select * from
//     client_info", or of LOGIN_INFO row 1. Blobs print as their size.
//   ovido_dbreader --hold FILE TABLE INTEGER-COLUMN: updates that column of
//     row 1 without committing, prints "held", keeps the update open until
//     standard input closes, then rolls back.
#include "app/Exception.h"
#include "db/FirebirdEnvironment.h"
#include "db/TIBDatabase.h"
#include "db/TIBQuery.h"
#include "db/TIBSQL.h"
#include "db/TIBTransaction.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int read(TIBDatabase &db, TIBTransaction &tran, const QString &table, const QString &column)
{
    TIBQuery q(&db, &tran);
    const bool client = table.compare(QLatin1String("CLIENT_INFO"), Qt::CaseInsensitive) == 0;
    q.setSQL(client ? QStringLiteral("Select * from  client_info")
                    : QStringLiteral("SELECT * FROM LOGIN_INFO where id=1"));
    q.open();
    if (q.isEmpty()) {
        std::fprintf(stderr, "no row\n");
        return 1;
    }
    const QVariant v = q.value(column);
    if (q.isNull(column))
        std::printf("NULL\n");
    else if (v.type() == QVariant::ByteArray)
        std::printf("blob:%d\n", v.toByteArray().size());
    else
        std::printf("%s\n", v.toString().toUtf8().constData());
    return 0;
}

int hold(TIBDatabase &db, TIBTransaction &tran, const QString &table, const QString &column)
{
    TIBSQL update(&db, &tran);
    update.setSQL(QStringLiteral("UPDATE %1 SET %2 = 7 WHERE ID = 1").arg(table, column));
    update.execQuery();
    std::printf("held\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    tran.rollback();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool holding = !args.isEmpty() && args.first() == QLatin1String("--hold");
    if (holding)
        args.removeFirst();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: ovido_dbreader [--hold] FILE TABLE COLUMN\n");
        return 2;
    }
    try {
        FirebirdEnvironment::prepare();
        // The transaction outlives the database, which rolls it back when it goes.
        TIBTransaction tran;
        TIBDatabase db;
        db.setDefaultTransaction(&tran);
        tran.setDefaultDatabase(&db);
        db.setDatabaseName(args.at(0));
        db.params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=quillbark");
        return holding ? hold(db, tran, args.at(1), args.at(2)) : read(db, tran, args.at(1), args.at(2));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", Exception::messageOf(e).toUtf8().constData());
        return 1;
    }
}
