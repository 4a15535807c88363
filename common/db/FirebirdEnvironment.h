#pragma once

#include <QCoreApplication>
#include <QString>

// Runs the embedded database engine of this process in its shared-file mode
// (Classic), so that several programs can open one database file at once.
// The engine reads its configuration once, at the first connection attempt:
// prepare() must run before that, in every process that touches a database
// file (programs, tools and tests alike). Throws Exception when the
// configuration folder cannot be set up.
//
// Where the engine's processes meet: a program started from an installation
// (its program directory holds firebird/firebird.conf, made by the package)
// uses that folder, shared by every member of its group; anything else (a
// build, a test, a tool) a folder of the current user in /tmp.
class FirebirdEnvironment
{
    Q_DECLARE_TR_FUNCTIONS(FirebirdEnvironment)
public:
    enum class Scope {
        Installation, // the installation's shared folder when there is one
        User          // always the user's own folder (a process that never shares its files)
    };
    static void prepare(Scope scope = Scope::Installation);

    // The folder the FIREBIRD variable points to, and the lock folder the
    // engine's processes share: the installation's when the program runs
    // from one, else the user's.
    static QString rootDir();
    static QString lockDir();

    // The installation's shared folder beside the executables in programDir
    // (with its trailing separator), or empty when programDir is not an
    // installation.
    static QString installationRoot(const QString &programDir);
    // Refuses a lock folder this user cannot write, naming its group.
    static void checkSharedLockDir(const QString &lockDir);

    // How long a connection to a database server may take (ConnectionTimeout).
    static constexpr int ConnectionTimeoutSeconds = 5;

    // The content of firebird.conf that every process must agree on.
    static QByteArray configText();

private:
    static QString chooseRoot(Scope scope);
    static void ensurePrivateDir(const QString &path);
    static void writeConfig(const QString &path);
    static void linkEngineFiles(const QString &root);
};
