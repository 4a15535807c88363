#pragma once

#include "app/Exception.h"

// Raised when the POP3 server refuses the credentials, whatever the sign-in
// method. The connection is already closed. A caller holding an OAuth access
// token may fetch a fresh one and try once more; anyone else shows the
// message, which names the setting to correct.
class Pop3AuthRefused : public Exception
{
public:
    using Exception::Exception;
};
