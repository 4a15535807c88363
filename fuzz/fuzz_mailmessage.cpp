#include "mime/DecodeEmail.h"
#include "mime/MailMessage.h"
#include "mime/MessageBody.h"

// A message as a POP3 server sends it: every accessor a mailbox or the
// reader calls, and every part's lines and decoded content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char *>(data), int(size));
    MailMessage message;
    message.parse(raw);
    zaskar::DecodeHeaderText(message.subject());
    zaskar::DecodeHeaderDisplay(message.fromText());
    message.toText();
    message.ccText();
    message.date();
    message.organization();
    const int priority = message.priority();
    if (priority < 1 || priority > 5)
        __builtin_trap();
    message.receiptRecipient();
    // The body the reader shows, in both renditions.
    message.body().plainText();
    message.body().html();
    for (const MailPart &part : message.parts()) {
        part.fileName();
        part.contentType();
        part.lines();
        part.decodedContent();
    }
    // Parsing again replaces what was there.
    message.parse(raw.left(int(size / 2)));
    message.clear();
    if (!message.parts().isEmpty() || !message.body().isEmpty())
        __builtin_trap();
    return 0;
}
