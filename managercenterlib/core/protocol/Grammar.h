#pragma once

#include <cstddef>
#include <string_view>

/// The fixed pieces of the message text, shared by its writer and its readers.
namespace korvu::grammar {

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kHeaderEnd = "\r\n\r\n";

inline constexpr std::string_view kLoginLine = "LOGIN MZR/1.0\r\n";
inline constexpr std::string_view kOnlineLine = "ONLINE MZR/1.0\r\n";
inline constexpr std::string_view kSetLine = "SET MZR/1.0\r\n";
inline constexpr std::string_view kAddLine = "ADD MZR/1.0\r\n";
inline constexpr std::string_view kGetLine = "GET MZR/1.0\r\n";
inline constexpr std::string_view kRunLine = "RUN MZR/1.0\r\n";
inline constexpr std::string_view kEndLine = "END MZR/1.0\r\n";
inline constexpr std::string_view kKeepLine = "KEEP MZR/1.0\r\n";
inline constexpr std::string_view kDeleteLine = "DELETE MZR/1.0\r\n";
inline constexpr std::string_view kOkLine = "MZR/1.0 200 OK\r\n";
inline constexpr std::string_view kErrorLine = "MZR/1.0 400 Error\r\n";

inline constexpr std::string_view kCSeq = "CSeq: ";
inline constexpr std::string_view kData = "Data: ";
inline constexpr std::string_view kMission = "Mission: ";
inline constexpr std::string_view kContextLength = "ContextLength: ";
inline constexpr std::string_view kType = "Type: ";
inline constexpr std::string_view kId = "Id: ";
inline constexpr std::string_view kName = "Name: ";
inline constexpr std::string_view kPower = "Power: ";
inline constexpr std::string_view kVolume = "Volume: ";
inline constexpr std::string_view kUser = "User: ";
inline constexpr std::string_view kPasswd = "Passwd: ";
inline constexpr std::string_view kOption = "Option: ";

/// Bodies are recognised by exactly this text.
inline constexpr std::string_view kXmlDeclaration =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)";

/// The most that a received frame, header block or body may hold.
inline constexpr std::size_t kMaxReceivedBytes = 64 * 1024 * 1024;

}  // namespace korvu::grammar
