#include "ProgramStart.h"

#include "CatalogueIcons.h"
#include "soap/ClientDataSet.h"
#include "soap/HTTPRIO.h"
#include "soap/SoapConnection.h"
#include "app/ErrorGuard.h"
#include "LoginPlugin.h"
#include "StartupTrace.h"
#include "TDM.h"
#include "TmainForm.h"

constexpr const char ProgramStart::LoginPluginName[];

ProgramStart::ProgramStart(TDM *dm)
    : m_dm(dm)
{
}

TmainForm *ProgramStart::signIn()
{
    // The database is first used after the sign-in; the engine starts meanwhile.
    m_dm->warmUpDatabase();
    m_failed = !ErrorGuard::run([this] {
        LoginPlugin::RunLoginPlugin(QString::fromLatin1(LoginPluginName), m_dm->programDir(), m_dm->SoapConn, m_user);
    });
    StartupTrace::mark("signin");
    if (m_failed || !m_user.signedIn())
        return nullptr;
    m_dm->followSignInAddress();
    m_dm->mainHTTPRIO->setCredentials(m_dm->SoapConn->signedInUser(), m_dm->SoapConn->signedInPassword());
    // The catalogue request goes on the wire now, to the address the
    // sign-in settled on, and is read while the main window is made and the
    // appearance row applied; the tree build takes its packet (or its
    // error) in its usual place. The icons are decoded on the same thread.
    auto icons = std::make_shared<CatalogueIcons>();
    m_dm->catalogueIcons = icons;
    m_dm->cdsMdChientSel->prefetch([icons](const TDataPacket &packet) {
        StartupTrace::mark("packet");
        icons->prepareAll(packet);
        StartupTrace::mark("icons");
    });
    return new TmainForm(m_dm, m_user);
}
