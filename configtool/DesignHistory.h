#pragma once

#include <QRect>
#include <QVector>

// Undo and redo of the login designer: every step is one gesture (a drag,
// a key move, a resize, an align or distribute) over one or more controls.
class DesignHistory
{
public:
    struct Change
    {
        int number; // the designer's control number
        QRect from;
        QRect to;
    };
    using Step = QVector<Change>;

    // A new step drops what could have been redone; a step without a change is no step.
    void push(const Step &step);
    void clear();
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    const Step &nextUndo() const { return m_undo.last(); }
    const Step &nextRedo() const { return m_redo.last(); }
    // Moves the step over once it was replayed.
    void undone();
    void redone();

private:
    QVector<Step> m_undo;
    QVector<Step> m_redo;
};
