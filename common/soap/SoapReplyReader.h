#pragma once

#include "datapacket/Base64Decoder.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <functional>

// Reads a SOAP 1.1 reply piece by piece as it arrives: a fault's code and
// text, or the Base64 text of the response's "return" element, which is
// decoded as it comes and handed on in pieces, never held whole.
//
// The XML reader would gather a text node whole before reporting it, so the
// text of "return" bypasses it: the reader is fed up to each '>' at a time,
// and once it reports the start tag of "return", the bytes up to the next
// '<' go to the Base64 decoder directly. Base64 holds neither '<' nor '&';
// an entity there makes the result invalid Base64.
class SoapReplyReader
{
    Q_DECLARE_TR_FUNCTIONS(SoapReplyReader)
public:
    // Receives the decoded bytes of "return"; may throw to stop the reading.
    using Sink = std::function<void(const QByteArray &decoded)>;

    explicit SoapReplyReader(Sink sink);

    void addData(const QByteArray &bytes);
    // After the last piece: whether the document ended well.
    void finish();

    // Not SOAP: not XML, truncated, or not an Envelope with a Body. The text
    // says why.
    bool isSoap() const { return m_notSoap.isEmpty(); }
    const QString &notSoapReason() const { return m_notSoap; }
    bool isEmptyReply() const { return m_empty; }
    bool isFault() const { return m_fault; }
    const QString &faultCode() const { return m_faultCode; }
    const QString &faultString() const { return m_faultString; }
    bool hasResult() const { return m_hasResult; }
    bool resultIsBase64() const { return m_decoder.valid(); }

private:
    void feedXml(const char *data, int size);
    void readTokens();
    void startElement();
    void endElement();
    void characters();

    enum class Text { None, Result, FaultCode, FaultString };

    Sink m_sink;
    QXmlStreamReader m_xml;
    Base64Decoder m_decoder;
    QByteArray m_decoded;
    int m_depth = 0;
    int m_bodyDepth = 0; // depth of soap:Body once inside it
    int m_faultDepth = 0;
    int m_responseDepth = 0;
    Text m_text = Text::None;
    bool m_ended = false;
    bool m_empty = false;
    qint64 m_bytes = 0;
    bool m_pieceEndsTag = false, m_pieceSelfCloses = false; // of the last piece the XML reader got
    bool m_raw = false;                                     // inside the text of "return", bypassing the XML reader
    bool m_fault = false, m_hasResult = false, m_resultDone = false;
    QString m_faultCode, m_faultString;
    QString m_notSoap;
};
