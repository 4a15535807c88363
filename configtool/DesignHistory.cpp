/*
 * Keeps undo and redo stacks of steps. undone and redone only move the top step across, so a
 * caller must check canUndo or canRedo first.
 */
#include "DesignHistory.h"

void DesignHistory::push(const Step &step)
{
    Step changed;
    for (const Change &c : step) {
        if (c.from != c.to)
            changed << c;
    }
    if (changed.isEmpty())
        return;
    m_undo << changed;
    m_redo.clear();
}

void DesignHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}

void DesignHistory::undone()
{
    m_redo << m_undo.takeLast();
}

void DesignHistory::redone()
{
    m_undo << m_redo.takeLast();
}
