#pragma once

#include <string>
#include <string_view>

#include "support/Xml.h"

// The server's side of the protocol. It shares no code with the library.

namespace korvu::test {

inline constexpr std::string_view kUsualKey = "Wq7rTz5mKp2xNv8d";

std::string encipher(std::string_view text, std::string_view key = kUsualKey);
std::string decipher(std::string_view text, std::string_view key = kUsualKey);

/// `text` as the server sends it.
std::string serverFrame(std::string_view text, std::string_view key = kUsualKey);

/// `lines`, each with its line end, closed with a body of `elements` if there are any.
std::string message(std::string_view lines, std::string_view elements = {});

std::string okAnswer(int cseq, std::string_view elements = {});
std::string errorAnswer(int cseq);
/// Without a Data line for an empty `data`.
std::string setPush(std::string_view elements, std::string_view data = {});
std::string deletePush(std::string_view type, int id);

/// The number after `name` in `text`; -1 when it is not there.
int numberAfter(std::string_view name, std::string_view text);

}  // namespace korvu::test
