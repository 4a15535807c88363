/*
 * Produces the WSDL of ITremlinSvr with its operations UpFile and DeleteFile, RPC style and
 * SOAP-encoded. The fixed text carries two placeholders. %OPERATIONS% receives one binding
 * operation per name, with the SOAP action and namespace taken from THTTPRIO. %ENDPOINT% receives
 * the address that clients call.
 */
#include "WsdlDocument.h"

#include "soap/HTTPRIO.h"

QByteArray WsdlDocument::itremlinSvr(const QString &endpoint)
{
    const QString ns = QString::fromLatin1(THTTPRIO::Namespace);
    QString wsdl = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<definitions xmlns="http://schemas.xmlsoap.org/wsdl/" xmlns:xs="http://www.w3.org/2001/XMLSchema"
  name="ITremlinSvrservice" targetNamespace="http://tempuri.org/" xmlns:tns="http://tempuri.org/"
  xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:soapenc="http://schemas.xmlsoap.org/soap/encoding/">
  <message name="UpFile0Request">
    <part name="AFileBase64" type="xs:string"/>
    <part name="SaveDir" type="xs:string"/>
    <part name="AfileName" type="xs:string"/>
  </message>
  <message name="UpFile0Response">
    <part name="AfileName" type="xs:string"/>
    <part name="return" type="xs:boolean"/>
  </message>
  <message name="DeleteFile1Request">
    <part name="AFileName" type="xs:string"/>
  </message>
  <message name="DeleteFile1Response">
    <part name="return" type="xs:boolean"/>
  </message>
  <portType name="ITremlinSvr">
    <operation name="UpFile">
      <input message="tns:UpFile0Request"/>
      <output message="tns:UpFile0Response"/>
    </operation>
    <operation name="DeleteFile">
      <input message="tns:DeleteFile1Request"/>
      <output message="tns:DeleteFile1Response"/>
    </operation>
  </portType>
  <binding name="ITremlinSvrbinding" type="tns:ITremlinSvr">
    <soap:binding style="rpc" transport="http://schemas.xmlsoap.org/soap/http"/>
%OPERATIONS%
  </binding>
  <service name="ITremlinSvrservice">
    <port name="ITremlinSvrPort" binding="tns:ITremlinSvrbinding">
      <soap:address location="%ENDPOINT%"/>
    </port>
  </service>
</definitions>
)");
    QString operations;
    // Each operation gets one block. The multi-argument arg fills %1, %2 and %3 in one pass, and
    // both %3 markers receive the namespace.
    for (const QString &op : {QStringLiteral("UpFile"), QStringLiteral("DeleteFile")}) {
        operations += QStringLiteral(R"(    <operation name="%1">
      <soap:operation soapAction="%2" style="rpc"/>
      <input><soap:body use="encoded" encodingStyle="http://schemas.xmlsoap.org/soap/encoding/" namespace="%3"/></input>
      <output><soap:body use="encoded" encodingStyle="http://schemas.xmlsoap.org/soap/encoding/" namespace="%3"/></output>
    </operation>
)")
                          .arg(op, THTTPRIO::soapAction(op), ns);
    }
    // replace inserts text literally, so a percent sign in the operations or the endpoint is not
    // read as an arg marker.
    wsdl.replace(QLatin1String("%OPERATIONS%"), operations);
    // The endpoint sits inside an XML attribute, so it is HTML-escaped: "&" becomes "&amp;" and a
    // double quote becomes "&quot;".
    wsdl.replace(QLatin1String("%ENDPOINT%"), endpoint.toHtmlEscaped());
    return wsdl.toUtf8();
}
