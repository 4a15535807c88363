/*
 * Parses a SOAP reply incrementally as byte chunks arrive, without keeping it whole. Chunks are
 * cut into pieces that end at a '>' and are fed to a QXmlStreamReader. Element depth tracks
 * Envelope (1), Body (2), the response or Fault (3) and their children (4). Once the first return
 * element of the response opens at the very end of a piece, the bytes up to the next '<' bypass
 * the XML reader and go straight to the decoder, whose output goes to the sink. Fault code and
 * text are kept within a bound, and any malformed or non-SOAP input sets m_notSoap, which stops
 * all further reading.
 */
#include "soap/SoapReplyReader.h"

#include <cstring>

namespace {
// Fault texts are for the user to read: no more of them is kept.
constexpr int MaxFaultText = 64 * 1024;
} // namespace

SoapReplyReader::SoapReplyReader(Sink sink)
    : m_sink(std::move(sink))
{
}

void SoapReplyReader::addData(const QByteArray &bytes)
{
    if (m_ended || !m_notSoap.isEmpty() || bytes.isEmpty())
        return;
    // Counted so that finish() can tell an empty reply from one that was cut off.
    m_bytes += bytes.size();
    const char *data = bytes.constData();
    const int size = bytes.size();
    int pos = 0;
    while (pos < size && !m_ended && m_notSoap.isEmpty()) {
        if (m_raw) {
            // Raw mode: everything before the next '<' is the result's text. For example, in the
            // chunk <return xsi:type="xsd:string">QUJD</return>, the tag goes to the XML reader,
            // QUJD goes to the decoder, and then </return> goes to the XML reader.
            const void *lt = memchr(data + pos, '<', size_t(size - pos));
            const int end = lt ? int(static_cast<const char *>(lt) - data) : size;
            m_decoded.clear();
            if (m_decoder.feed(data + pos, end - pos, &m_decoded) && !m_decoded.isEmpty())
                m_sink(m_decoded);
            pos = end;
            if (lt)
                m_raw = false; // the end tag and the rest go to the XML reader again
            continue;
        }
        // Pieces end just after a '>' where there is one, so when startElement() runs for the last
        // tag of a piece, the XML reader holds nothing beyond that tag.
        const void *gt = memchr(data + pos, '>', size_t(size - pos));
        const int end = gt ? int(static_cast<const char *>(gt) - data) + 1 : size;
        feedXml(data + pos, end - pos);
        pos = end;
    }
}

void SoapReplyReader::feedXml(const char *data, int size)
{
    m_pieceEndsTag = data[size - 1] == '>';
    // A self-closing <return/> has no text, so raw mode must not start after it.
    m_pieceSelfCloses = m_pieceEndsTag && size >= 2 && data[size - 2] == '/';
    m_xml.addData(QByteArray(data, size));
    readTokens();
}

void SoapReplyReader::finish()
{
    if (m_ended || !m_notSoap.isEmpty())
        return;
    m_empty = m_bytes == 0;
    if (m_empty)
        m_notSoap = tr("the reply is empty");
    else
        m_notSoap = tr("the reply ends before its SOAP envelope does (line %1, column %2)")
                        .arg(m_xml.lineNumber())
                        .arg(m_xml.columnNumber());
}

void SoapReplyReader::readTokens()
{
    while (!m_ended && m_notSoap.isEmpty()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::Invalid:
            // A premature end only means more bytes are due; reading resumes with the next
            // addData().
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                m_notSoap = tr("%1 (line %2, column %3)")
                                .arg(m_xml.errorString())
                                .arg(m_xml.lineNumber())
                                .arg(m_xml.columnNumber());
            return;
        case QXmlStreamReader::StartElement:
            startElement();
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            characters();
            break;
        case QXmlStreamReader::EndDocument:
            m_ended = true;
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            m_notSoap = tr("the reply holds a document type or an entity reference");
            return;
        default:
            break;
        }
    }
}

void SoapReplyReader::startElement()
{
    ++m_depth;
    m_text = Text::None;
    const QStringRef name = m_xml.name();
    if (m_depth == 1) {
        if (name != QLatin1String("Envelope"))
            m_notSoap = tr("the document element is <%1>, not a SOAP envelope").arg(name.left(40));
        return;
    }
    if (m_depth == 2 && name == QLatin1String("Body")) {
        m_bodyDepth = 2;
        return;
    }
    if (m_bodyDepth == 0)
        return; // a header, or something the envelope may carry
    if (m_depth == 3) {
        if (name == QLatin1String("Fault")) {
            m_fault = true;
            m_faultDepth = 3;
        } else if (!m_fault && m_responseDepth == 0) {
            m_responseDepth = 3;
        }
        return;
    }
    if (m_depth != 4)
        return;
    if (m_faultDepth) {
        if (name.compare(QLatin1String("faultcode"), Qt::CaseInsensitive) == 0)
            m_text = Text::FaultCode;
        else if (name.compare(QLatin1String("faultstring"), Qt::CaseInsensitive) == 0)
            m_text = Text::FaultString;
    } else if (m_responseDepth && name == QLatin1String("return") && !m_resultDone) {
        m_hasResult = true;
        m_text = Text::Result;
        // The reader has everything up to this tag's '>' and nothing after it.
        m_raw = m_pieceEndsTag && !m_pieceSelfCloses;
    }
}

void SoapReplyReader::endElement()
{
    if (m_text == Text::Result)
        m_resultDone = true;
    m_text = Text::None;
    if (m_depth == m_faultDepth)
        m_faultDepth = 0;
    if (m_depth == m_responseDepth)
        m_responseDepth = 0;
    if (m_depth == m_bodyDepth)
        m_bodyDepth = 0;
    --m_depth;
}

void SoapReplyReader::characters()
{
    switch (m_text) {
    case Text::None:
        return;
    case Text::Result: {
        const QStringRef text = m_xml.text();
        m_decoded.clear();
        if (m_decoder.feed(text.constData(), text.size(), &m_decoded) && !m_decoded.isEmpty())
            m_sink(m_decoded);
        return;
    }
    case Text::FaultCode:
        // Appends at most what keeps the text within MaxFaultText characters; once the text is
        // full, left(0) adds nothing.
        m_faultCode += m_xml.text().left(MaxFaultText - m_faultCode.size());
        return;
    case Text::FaultString:
        m_faultString += m_xml.text().left(MaxFaultText - m_faultString.size());
        return;
    }
}
