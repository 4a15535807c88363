#pragma once

#include <QCoreApplication>

class OvidoProgram;

// A test hook without a person at the screen: with TREMLIN_OVIDO_CAPTION set,
// Ovido selects the company page, types that text into "应用名：" and presses
// its "应用" button, exactly as a user would, then ends. From construction on,
// the message boxes go to standard error instead of the screen. Exit code 0
// only when the page reported "成功！".
class UnattendedCaption
{
    Q_DECLARE_TR_FUNCTIONS(UnattendedCaption)
public:
    UnattendedCaption();
    ~UnattendedCaption();
    UnattendedCaption(const UnattendedCaption &) = delete;
    UnattendedCaption &operator=(const UnattendedCaption &) = delete;

    bool requested() const { return m_requested; }
    int run(OvidoProgram &program);

private:
    bool m_requested;
    bool m_succeeded = false;
};
