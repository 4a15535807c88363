// Brastel's main window at its start, in a process of its own: creates the
// data module on PROGRAMDIR and the main window for a signed-in user, then
// prints what the appearance row gave the window. Error boxes go to stderr.
// With "--grab DIR" it also shows the window and saves its top bar (when
// shown) and its host panel as DIR/pTop.png and DIR/pShowForm.png.
#include "app/ErrorBox.h"
#include "db/FirebirdEnvironment.h"
#include "SignInRecord.h"
#include "TDM.h"
#include "TmainForm.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool grab = argc == 4 && qstrcmp(argv[2], "--grab") == 0;
    if (argc != 2 && !grab) {
        std::fprintf(stderr, "usage: brastel_look PROGRAMDIR [--grab DIR]\n");
        return 2;
    }
    ErrorBox::setPresenter([](ErrorBox::Kind, const QString &, const QString &text) {
        std::fprintf(stderr, "box: %s\n", text.toUtf8().constData());
    });
    FirebirdEnvironment::prepare();
    TDM dm(QString::fromLocal8Bit(argv[1]));
    SignInRecord user;
    user.setSignedIn(true);
    TmainForm form(&dm, user);
    QCoreApplication::processEvents();
    std::printf("caption=%s\n", form.windowTitle().toUtf8().constData());
    std::printf("copyright=%s\n", form.statusText(3).toUtf8().constData());
    std::printf("maximized=%d\n", form.windowState().testFlag(Qt::WindowMaximized) ? 1 : 0);
    if (grab) {
        form.show();
        QCoreApplication::processEvents();
        const QString dir = QString::fromLocal8Bit(argv[3]) + QLatin1Char('/');
        auto *top = form.findChild<QWidget *>(QStringLiteral("pTop"));
        if (top && top->isVisible() && !top->grab().save(dir + QLatin1String("pTop.png")))
            return 1;
        auto *host = form.findChild<QWidget *>(QStringLiteral("pShowForm"));
        if (!host || !host->grab().save(dir + QLatin1String("pShowForm.png")))
            return 1;
    }
    return 0;
}
