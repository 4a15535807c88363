#pragma once

// Defaults of the "Server" keys of Config.ini, shared by Brastel and the
// login plug-in (which may change "url").
namespace ServerDefaults {
constexpr const char Url[] = "http://127.0.0.1:8181";
constexpr const char Fsvr[] = "/tremlinSvr.dll/soap/ISoapDM";
constexpr const char Wsdl[] = "/tremlinsvr.dll/wsdl/ITremlinSvr";
} // namespace ServerDefaults
