/*
 * Keeps one entry per caption and module path for the modules opened in this run, and emits
 * changed after each recorded open, release or failure. opened and failed both go through entry(),
 * which finds or appends the entry and makes it the current one. released acts only when its path
 * matches that current entry, so a release is credited to the module most recently opened or
 * failed. Opens and failures are also written to the log, and report() turns the entries into
 * tab-separated text whose columns follow columnTitles().
 */
#include "ModuleJournal.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcModules, "tremlin.modules")
}

ModuleJournal::ModuleJournal(QObject *parent)
    : QObject(parent)
{
}

// Linear search on both keys; the found or new entry becomes current. The returned reference
// points into m_entries and may not survive the next append.
ModuleJournal::Entry &ModuleJournal::entry(const QString &caption, const QString &modulePath)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].caption == caption && m_entries[i].modulePath == modulePath) {
            m_current = i;
            return m_entries[i];
        }
    }
    Entry e;
    e.caption = caption;
    e.modulePath = modulePath;
    m_entries.append(e);
    m_current = m_entries.size() - 1;
    return m_entries.last();
}

void ModuleJournal::opened(const QString &caption, const QString &modulePath, const QString &file,
                           const QString &version)
{
    Entry &e = entry(caption, modulePath);
    e.file = file;
    e.version = version;
    e.state = State::Open;
    qCInfo(lcModules).noquote() << QStringLiteral("opened \"%1\" (%2), interface %3")
                                       .arg(caption, file, version.isEmpty() ? QStringLiteral("-") : version);
    emit changed();
}

void ModuleJournal::released(const QString &modulePath)
{
    // Ignored unless the path matches the current entry; after a release nothing is current, so a
    // second release of the same path does nothing.
    if (m_current < 0 || m_entries[m_current].modulePath != modulePath)
        return;
    Entry &e = m_entries[m_current];
    m_current = -1;
    // A failed module keeps its state: its error is what support looks for.
    if (e.state != State::Open)
        return;
    e.state = State::Released;
    emit changed();
}

void ModuleJournal::failed(const QString &caption, const QString &modulePath, const QString &file,
                           const QString &version, const QString &reason)
{
    Entry &e = entry(caption, modulePath);
    e.file = file;
    e.version = version;
    e.state = State::Failed;
    e.lastError = reason;
    qCWarning(lcModules).noquote()
        << QStringLiteral("\"%1\" (%2) did not open: %3").arg(caption, file.isEmpty() ? modulePath : file, reason);
    emit changed();
}

QString ModuleJournal::stateText(State state)
{
    switch (state) {
    case State::Open:
        return tr("open");
    case State::Released:
        return tr("released");
    case State::Failed:
        // Failed falls through to the return after the switch, which also covers any value outside
        // the three cases.
        break;
    }
    return tr("failed");
}

QStringList ModuleJournal::columnTitles()
{
    return {tr("Caption"), tr("File"), tr("Interface"), tr("State"), tr("Last error")};
}

QString ModuleJournal::report() const
{
    QStringList lines{columnTitles().join(QLatin1Char('\t'))};
    for (const Entry &e : m_entries) {
        QString error = e.lastError;
        // A newline in an error would start a new report line, so each one becomes a space.
        error.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << QStringList{e.caption, e.file.isEmpty() ? e.modulePath : e.file, e.version, stateText(e.state), error}
                     .join(QLatin1Char('\t'));
    }
    // Ends with a newline, so a journal with no entries yields the header line and a newline.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
