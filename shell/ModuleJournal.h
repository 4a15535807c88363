#pragma once

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>

// What became of each module opened in this run: the host notes every open,
// release and failure here, and the failures with their reason also go to the
// program's log (standard error, category "tremlin.modules"). Support staff
// read it in the about-modules window; the user sees no message box for it.
class ModuleJournal : public QObject
{
    Q_OBJECT
public:
    enum class State { Open, Released, Failed };

    struct Entry
    {
        QString caption;    // the catalogue row's "cap"
        QString modulePath; // as the catalogue names it ("Modules\\X.dll")
        QString file;       // the file tried; empty before resolving
        QString version;    // "1.0"; empty when the module does not say
        State state = State::Failed;
        QString lastError;
    };

    explicit ModuleJournal(QObject *parent = nullptr);

    const QList<Entry> &entries() const { return m_entries; }

    // One entry per catalogue caption and module path; a new open of the
    // same module updates it (the last error stays until the next failure).
    void opened(const QString &caption, const QString &modulePath, const QString &file, const QString &version);
    void released(const QString &modulePath);
    void failed(const QString &caption, const QString &modulePath, const QString &file, const QString &version,
                const QString &reason);

    static QString stateText(State state);
    // Caption, file, interface, state, last error.
    static QStringList columnTitles();
    // The entries as tab-separated lines under a header, for the clipboard.
    QString report() const;

signals:
    void changed();

private:
    Entry &entry(const QString &caption, const QString &modulePath);

    QList<Entry> m_entries;
    int m_current = -1; // the entry of the module held now
};
