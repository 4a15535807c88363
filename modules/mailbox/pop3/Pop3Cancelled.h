#pragma once

#include "app/Exception.h"

// Raised when the user (or the program's close) ends a wait for the POP3
// server. The connection is already dropped without QUIT; callers show the
// message in the status bar instead of an error box.
class Pop3Cancelled : public Exception
{
public:
    using Exception::Exception;
};
