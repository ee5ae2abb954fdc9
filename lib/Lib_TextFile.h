// Shared by the text readers: whole-file reads through the search paths and
// the split into lines.
#pragma once

#include <deque>
#include <string>

namespace Pelorin {
namespace textfile {

// The file's bytes; false (with a log line) when it is missing or unreadable.
bool read(const std::string& name, std::string& out);

// Lines at '\n', with every '\r' dropped; text after the last '\n' is a last
// line when not empty. Empty lines are kept only when asked.
std::deque<std::string> splitLines(const std::string& text, bool keepEmpty);

}  // namespace textfile
}  // namespace Pelorin
