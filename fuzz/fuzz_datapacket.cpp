#include "DataPacketReader.h"
#include "Exception.h"
#include "SoapReplyReader.h"

namespace {

// Every value of every row, through each reader.
void readAll(const TDataPacket &packet)
{
    for (int row = 0; row < packet.rowCount(); ++row) {
        for (int col = 0; col < packet.fields().size(); ++col) {
            packet.value(row, col);
            switch (packet.fields().at(col).type) {
            case TFieldType::Blob:
                packet.bytes(row, col);
                break;
            case TFieldType::String:
                packet.text(row, col);
                break;
            case TFieldType::Integer:
            case TFieldType::LargeInt:
            case TFieldType::Boolean:
                packet.integer(row, col);
                break;
            default:
                break;
            }
        }
    }
}

// -1 when the reader refuses the input, else the number of rows.
int rowsRead(const QByteArray &input, int cut)
{
    try {
        TDataPacketReader reader;
        reader.addData(input.left(cut));
        reader.addData(input.mid(cut));
        const TDataPacket packet = reader.finish();
        readAll(packet);
        return packet.rowCount();
    } catch (const Exception &) {
        return -1;
    }
}

} // namespace

// The input as a data packet, whole and in two pieces (which must agree), and
// as a SOAP reply whose result is read as a data packet.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const int whole = rowsRead(input, input.size());
    if (rowsRead(input, size ? int(data[0]) % int(size) : 0) != whole)
        __builtin_trap();

    TDataPacketReader packet;
    SoapReplyReader reply([&](const QByteArray &decoded) { packet.addData(decoded); });
    try {
        for (int at = 0; at < input.size(); at += 61)
            reply.addData(input.mid(at, 61));
        reply.finish();
        if (reply.hasResult() && reply.resultIsBase64())
            readAll(packet.finish());
    } catch (const Exception &) {
    }
    return 0;
}
