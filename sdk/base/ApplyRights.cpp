/*
 * Makes named controls of a form visible and can give them new captions, following the rights
 * entries. Each name is looked up among all of the form's descendants, with case folded for ASCII
 * letters only.
 */
#include "base/ApplyRights.h"

#include <QAbstractButton>
#include <QMetaProperty>
#include <QStringList>
#include <QWidget>

namespace tremlin {

namespace {

bool sameIgnoringAsciiCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // Only A–Z are folded, so "BTNSAVE" matches "BtnSave", while non-ASCII letters must match
        // exactly.
        ushort x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y)
            return false;
    }
    return true;
}

QObject *findComponent(QWidget *form, const QString &name)
{
    // findChildren is recursive; when several objects share a name, the first one in its order
    // wins.
    const QList<QObject *> all = form->findChildren<QObject *>();
    for (QObject *o : all) {
        if (sameIgnoringAsciiCase(o->objectName(), name))
            return o;
    }
    return nullptr;
}

// The caption of a control is whichever text it shows: buttons and labels
// have "text", group boxes "title"; anything else keeps it as its title.
void setCaption(QWidget *control, const QString &caption)
{
    const QMetaObject *mo = control->metaObject();
    for (const char *prop : {"text", "title"}) {
        const int i = mo->indexOfProperty(prop);
        if (i >= 0 && mo->property(i).isWritable()) {
            control->setProperty(prop, caption);
            return;
        }
    }
    control->setWindowTitle(caption);
}

} // namespace

void ApplyRights(const QStringList *rights, QWidget *form)
{
    if (!rights || !form)
        return;
    for (const QString &entry : *rights) {
        // With no '=', indexOf gives -1 and mid(0) keeps the whole entry. For "3=BtnSave,Save
        // record", value is "BtnSave,Save record", giving the name "BtnSave" and the caption "Save
        // record". Only the first comma splits, so a caption may contain commas.
        const QString value = entry.mid(entry.indexOf(QLatin1Char('=')) + 1);
        const int comma = value.indexOf(QLatin1Char(','));
        // An entry with no comma, or with an empty name before the comma, is skipped.
        if (comma <= 0)
            continue;
        const QString name = value.left(comma);
        const QString caption = value.mid(comma + 1);
        auto control = qobject_cast<QWidget *>(findComponent(form, name));
        if (!control)
            continue;
        if (!caption.isEmpty())
            setCaption(control, caption);
        control->setVisible(true);
    }
}

} // namespace tremlin
