#include "datapacket/DataPacketReader.h"
#include "app/Exception.h"
#include "soap/SoapReplyReader.h"

#include <cstring>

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

bool sameValues(const TDataPacket &a, const TDataPacket &b)
{
    if (a.rowCount() != b.rowCount() || a.fields().size() != b.fields().size())
        return false;
    for (int row = 0; row < a.rowCount(); ++row) {
        for (int col = 0; col < a.fields().size(); ++col) {
            const QVariant x = a.value(row, col), y = b.value(row, col);
            if (x.type() == QVariant::Double && y.type() == QVariant::Double) {
                const double dx = x.toDouble(), dy = y.toDouble();
                if (std::memcmp(&dx, &dy, sizeof dx) != 0)
                    return false; // NaN is not equal to itself
            } else if (x != y || x.isNull() != y.isNull()) {
                return false;
            }
        }
    }
    return true;
}

// Whether the reader accepts the input, given in two pieces; the packet in *out.
bool accepts(const QByteArray &input, int cut, bool scanRows, TDataPacket *out)
{
    try {
        TDataPacketReader reader(scanRows);
        reader.addData(input.left(cut));
        reader.addData(input.mid(cut));
        *out = reader.finish();
        readAll(*out);
        return true;
    } catch (const Exception &) {
        return false;
    }
}

} // namespace

// The input as a data packet, whole and in two pieces (which must agree), and
// as a SOAP reply whose result is read as a data packet.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    // Rows read by the scanner, whole and split anywhere, must be what the
    // strict reader makes of them.
    TDataPacket strict, whole, split;
    const bool accepted = accepts(input, input.size(), false, &strict);
    if (accepts(input, input.size(), true, &whole) != accepted
        || accepts(input, size ? int(data[0]) % int(size) : 0, true, &split) != accepted)
        __builtin_trap();
    if (accepted && !(sameValues(strict, whole) && sameValues(strict, split)))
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
