#pragma once

class ServerDatabase;

// What a fresh server database holds: the demo catalogue, or a generated
// catalogue of a chosen size for tests and benchmarks; the demo accounts
// only when asked for (an installation has none until its administrator
// makes them).
class DemoContent
{
public:
    enum class Users { None, Demo };

    // Groups, the mailbox module with its toolbar controls, a few more
    // modules, icons; with Users::Demo the users "demo"/"demo" (everything)
    // and "guest"/"guest" (the mailbox only).
    static void fill(ServerDatabase &db, Users users);

    // rows catalogue rows in blocks of ten: a group, three modules under it
    // (the first one the mailbox), six control rights of that mailbox;
    // 24 x 24 icons, every 50th row 48 x 48, every 50th (offset 13) NULL.
    // With Users::Demo "demo" is granted every row, "guest" nothing.
    static void generate(ServerDatabase &db, int rows, Users users);
};
