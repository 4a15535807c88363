/*
 * Loads the login plug-in library, finds its create-form entry point and runs it to fill a sign-in
 * record. Each failure becomes an Exception with a message meant for the user.
 */
#include "LoginPlugin.h"

#include "EntryPoints.h"
#include "app/ErrorText.h"
#include "app/Exception.h"
#include "app/LibraryPath.h"
#include "SignInRecord.h"

#include <QLibrary>

void LoginPlugin::RunLoginPlugin(const QString &fileName, const QString &programDir, TSoapConnection *connection,
                                 SignInRecord &user)
{
    // Value-initialised so the plug-in starts from zeroed fields; user is overwritten only after
    // create returns normally.
    TUserInfo record{};
    const QString path = LibraryPath::resolve(programDir, fileName);
    // Deliberately leaked: the plug-in stays loaded for the program's life.
    auto *library = new QLibrary(path);
    if (!library->load())
        throw Exception(ErrorText::withCause(
            tr("Cannot load the login plug-in %1, so nobody can sign in. Put the plug-in beside the program or "
               "reinstall the program.")
                .arg(path),
            library->errorString()));
    auto create = reinterpret_cast<LoginCreateFormFn>(library->resolve(EntryPoints::CreateForm));
    if (!create)
        throw Exception(tr("The login plug-in %1 has no entry point %2: it is no login plug-in of this program. "
                           "Put the right plug-in beside the program.")
                            .arg(path, QLatin1String(EntryPoints::CreateForm)));
    // Exceptions thrown by the plug-in are rethrown as Exception. A std::exception keeps its
    // message; any other kind is reported with the plug-in's path.
    try {
        create(connection, &record);
    } catch (const std::exception &e) {
        throw Exception(Exception::messageOf(e));
    } catch (...) {
        throw Exception(tr("The login plug-in %1 failed with an unknown error. Start the program again.").arg(path));
    }
    user.assign(record);
}
