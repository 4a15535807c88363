#include "HttpRequestScreen.h"

// The input is split at a point taken from its first byte, so requests
// arriving in pieces (a head split inside "\r\n\r\n", a chunk size split
// across reads) are tried too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    ServerLimits limits;
    limits.maxBodyBytes = 2048;
    limits.maxHeaderBytes = 512;
    limits.maxXmlDepth = 16;
    HttpRequestScreen screen(limits);
    const int split = input.isEmpty() ? 0 : data[0] % (input.size() + 1);
    HttpRequestScreen::State state = screen.feed(input.left(split));
    if (state == HttpRequestScreen::State::Reading)
        state = screen.feed(input.mid(split));
    for (int requests = 0; state == HttpRequestScreen::State::Complete && requests < 8; ++requests) {
        if (screen.body().size() > limits.maxBodyBytes)
            __builtin_trap();
        const QByteArray forwarded = screen.forwarded({QByteArrayLiteral("authorization")});
        // What goes on to the library is itself a request the screen accepts
        // whole; its head may be longer (a space after each colon, the length).
        ServerLimits relaxed = limits;
        relaxed.maxHeaderBytes = 2 * limits.maxHeaderBytes + 64;
        HttpRequestScreen again(relaxed);
        if (again.feed(forwarded) != HttpRequestScreen::State::Complete || again.body() != screen.body())
            __builtin_trap();
        state = screen.next();
    }
    if (state == HttpRequestScreen::State::Refused && screen.status() < 400)
        __builtin_trap();
    return 0;
}
