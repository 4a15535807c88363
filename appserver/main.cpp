/*
 * Entry point of tremlinsvr. It parses and checks the command line, prepares the database engine,
 * creates the data and upload directories and takes a lock file. It creates the database when
 * asked or when the file is missing. Then it exits after --create-demo, runs a "user" command, or
 * starts the TremlinSoapServer and runs the event loop. Any std::exception from these steps ends
 * the program with its message on stderr and exit status 1.
 */
#include "DemoContent.h"
#include "DescriptorLimit.h"
#include "LimitOptions.h"
#include "UserCommand.h"
#include "app/ErrorText.h"
#include "app/Exception.h"
#include "db/FirebirdEnvironment.h"
#include "app/GuiStart.h"
#include "app/LibraryPath.h"
#include "ServerDatabase.h"
#include "app/TerminationSignals.h"
#include "app/Translations.h"
#include "TremlinSoapServer.h"
#include "UploadStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QLockFile>

#include <cstdio>
#include <unistd.h>

namespace {

// Prints the message with the program's name in front and returns exit status 1.
int fail(const QString &message)
{
    fprintf(stderr, "tremlinsvr: %s\n", message.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Reading is all the server does between requests: ending at once is safe.
    TerminationSignals::install([] { _exit(0); });
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tremlinsvr"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(GuiStart::version()));
    Translations::install();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("tremlinsvr", "Reference application server of the Tremlin desktop programs."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption listenOpt(QStringLiteral("listen"),
                                       QCoreApplication::translate("tremlinsvr", "Address to listen on (127.0.0.1)."),
                                       QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOpt(QStringLiteral("port"),
                                     QCoreApplication::translate("tremlinsvr", "Port (8181); 0 takes a free one."),
                                     QStringLiteral("port"), QStringLiteral("8181"));
    const QCommandLineOption dataOpt(
        QStringLiteral("data"),
        QCoreApplication::translate("tremlinsvr",
                                    "Directory of the server's database (<program dir>/tremlinsvr-data)."),
        QStringLiteral("dir"));
    const QCommandLineOption uploadsOpt(QStringLiteral("uploads"),
                                        QCoreApplication::translate("tremlinsvr",
                                                                    "Directory of UpFile's files (<data>/uploads)."),
                                        QStringLiteral("dir"));
    const QCommandLineOption demoOpt(
        QStringLiteral("create-demo"),
        QCoreApplication::translate("tremlinsvr",
                                    "Create the database with the demo content and the accounts demo and guest, "
                                    "then exit."));
    const QCommandLineOption generateOpt(
        QStringLiteral("generate-catalogue"),
        QCoreApplication::translate("tremlinsvr",
                                    "Create the database with a generated catalogue of n rows, then serve (with "
                                    "--create-demo: with the demo accounts, then exit)."),
        QStringLiteral("n"));
    const QCommandLineOption fsvrOpt(QStringLiteral("fsvr"),
                                     QCoreApplication::translate("tremlinsvr", "Path of the data-access service."),
                                     QStringLiteral("path"), TremlinSoapServer::Paths().dataAccess);
    const QCommandLineOption wsdlOpt(QStringLiteral("wsdl"),
                                     QCoreApplication::translate("tremlinsvr", "Path of the WSDL of ITremlinSvr."),
                                     QStringLiteral("path"), TremlinSoapServer::Paths().wsdl);
    const QCommandLineOption certOpt(
        QStringLiteral("tls-cert"),
        QCoreApplication::translate("tremlinsvr", "Serve HTTPS with this PEM certificate (with --tls-key)."),
        QStringLiteral("file"));
    const QCommandLineOption keyOpt(QStringLiteral("tls-key"),
                                    QCoreApplication::translate("tremlinsvr",
                                                                "Private key of --tls-cert, PEM, unencrypted."),
                                    QStringLiteral("file"));
    parser.addOptions(
        {listenOpt, portOpt, dataOpt, uploadsOpt, demoOpt, generateOpt, fsvrOpt, wsdlOpt, certOpt, keyOpt});
    // The limit options go into the same parser. They are read back only after the database steps,
    // together with the raised descriptor limit.
    const LimitOptions limitOptions;
    limitOptions.addTo(parser);
    parser.addPositionalArgument(QStringLiteral("user"), UserCommand::usage(), QStringLiteral("[user ...]"));
    // process() handles --help and --version itself, and it ends the program on an unknown option.
    parser.process(app);
    const QStringList command = parser.positionalArguments();
    // "user" is the only positional command accepted; its further words go to UserCommand.
    if (!command.isEmpty() && command.constFirst() != QLatin1String("user"))
        return fail(
            QCoreApplication::translate("tremlinsvr", "Unknown command \"%1\"; see --help").arg(command.constFirst()));

    bool portOk = false;
    const int port = parser.value(portOpt).toInt(&portOk);
    // toInt fails on text such as "80a". The value 0 is allowed and lets the system pick a port.
    if (!portOk || port < 0 || port > 65535)
        return fail(QCoreApplication::translate("tremlinsvr", "--port wants a number from 0 to 65535, not \"%1\"")
                        .arg(parser.value(portOpt)));
    // -1 means the option was not given. A given 0 is valid and still recreates the database.
    int generated = -1;
    if (parser.isSet(generateOpt)) {
        bool ok = false;
        generated = parser.value(generateOpt).toInt(&ok);
        if (!ok || generated < 0)
            return fail(QCoreApplication::translate("tremlinsvr", "--generate-catalogue wants a row count, not \"%1\"")
                            .arg(parser.value(generateOpt)));
    }
    // A single TLS file without the other is refused before anything is created.
    if (parser.isSet(certOpt) != parser.isSet(keyOpt))
        return fail(QCoreApplication::translate("tremlinsvr", "--tls-cert and --tls-key go together"));
    const QString dataDir = parser.isSet(dataOpt) ? parser.value(dataOpt)
                                                  : LibraryPath::programDir() + QStringLiteral("tremlinsvr-data");
    const QString uploadsDir = parser.isSet(uploadsOpt) ? parser.value(uploadsOpt)
                                                        : dataDir + QStringLiteral("/uploads");
    // The database file name is fixed by ServerDatabase and made absolute against the data
    // directory.
    const QString dbFile = QDir(dataDir).absoluteFilePath(QString::fromLatin1(ServerDatabase::FileName));

    try {
        // The engine's folder of the server's own user, even when the server
        // runs from an installation: its file is never shared with the desktop
        // programs, and its user need not be a member of their group.
        FirebirdEnvironment::prepare(FirebirdEnvironment::Scope::User);
        if (!QDir().mkpath(dataDir) || !QDir().mkpath(uploadsDir))
            throw Exception(
                QCoreApplication::translate(
                    "tremlinsvr",
                    "Cannot create the directories %1 and %2. Check that their parent folder may be written.")
                    .arg(dataDir, uploadsDir));
        // One process per database: the service's engine and an
        // administrator's "user" command would not see each other's locks
        // (the service has a /tmp of its own).
        QLockFile lock(QDir(dataDir).absoluteFilePath(QStringLiteral("tremlinsvr.lock")));
        lock.setStaleLockTime(0);
        // tryLock(0) tries once and returns at once. A second process therefore fails right away
        // and names the holder's process id instead of waiting.
        if (!lock.tryLock(0)) {
            qint64 pid = 0;
            QString host, application;
            lock.getLockInfo(&pid, &host, &application);
            throw Exception(QCoreApplication::translate("tremlinsvr",
                                                        "Another tremlinsvr (process %1) uses the database in %2. "
                                                        "Stop it first (sudo systemctl stop tremlinsvr).")
                                .arg(pid)
                                .arg(dataDir));
        }
        const bool demo = parser.isSet(demoOpt);
        // --create-demo or --generate-catalogue replaces an existing database. Otherwise a
        // database is created only when its file is missing, so a first "user" command or server
        // start finds one.
        if (demo || generated >= 0 || !QFileInfo::exists(dbFile)) {
            ServerDatabase::createFile(dbFile);
            ServerDatabase db(dbFile);
            const DemoContent::Users users = demo ? DemoContent::Users::Demo : DemoContent::Users::None;
            if (generated >= 0)
                DemoContent::generate(db, generated, users);
            else
                DemoContent::fill(db, users);
            fprintf(stderr, "tremlinsvr: %s\n",
                    qPrintable(QCoreApplication::translate("tremlinsvr", "created %1 with %2 catalogue rows")
                                   .arg(dbFile)
                                   .arg(db.catalogueRowCount())));
        }
        // --create-demo only creates the database. Combined with --generate-catalogue, the
        // generated rows get the demo accounts and the program still exits here.
        if (demo)
            return 0;
        // User commands run while the lock is held, so they cannot change the database under a
        // running server.
        if (!command.isEmpty())
            return UserCommand::run(command.mid(1), dbFile);

        // DescriptorLimit::raise() runs first, and its result goes into the limits read from the
        // options.
        const ServerLimits limits = limitOptions.read(parser, DescriptorLimit::raise());
        ServerDatabase db(dbFile);
        UploadStore uploads(uploadsDir);
        TremlinSoapServer::Paths paths;
        paths.dataAccess = parser.value(fsvrOpt);
        paths.wsdl = parser.value(wsdlOpt);
        // The server keeps pointers to db and uploads. Both are declared before it, so they are
        // destroyed after it.
        TremlinSoapServer server(&db, &uploads, paths, limits);
        if (parser.isSet(certOpt))
            server.useTls(parser.value(certOpt), parser.value(keyOpt));
        // No host name is resolved here: QHostAddress only parses a literal address, and a null
        // result means the text was not one.
        const QHostAddress address(parser.value(listenOpt));
        if (address.isNull())
            throw Exception(
                QCoreApplication::translate("tremlinsvr", "\"%1\" is not an IP address").arg(parser.value(listenOpt)));
        if (!server.listen(address, quint16(port)))
            throw Exception(ErrorText::withCause(
                QCoreApplication::translate("tremlinsvr", "Cannot listen on %1:%2. Choose another port with --port.")
                    .arg(address.toString())
                    .arg(port),
                server.errorString()));
        if (address != QHostAddress::Any && address != QHostAddress::AnyIPv4)
            server.setPublicHost(address.toString());
        // The bound port differs from the option when 0 was given. It is printed and flushed so
        // that a process reading stdout sees it at once.
        printf("listening %s:%d\n", address.toString().toLatin1().constData(), int(server.serverPort()));
        fflush(stdout);
        return app.exec();
    } catch (const std::exception &e) {
        return fail(Exception::messageOf(e));
    }
}
