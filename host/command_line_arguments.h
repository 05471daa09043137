// The process's command-line arguments for the application's entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// Every argument after the program path, in order, as UTF-8, split the way CommandLineToArgvW
// splits them. An argument that is not well-formed UTF-16 keeps its place as an empty string; a
// command line that cannot be split gives no arguments.
std::vector<std::string> CollectArguments();

// The same for a given command line: what CollectArguments does with the process's own.
std::vector<std::string> SplitArguments(const wchar_t* commandLine);

// Whether anything follows the program path: the path runs to its closing quote when it starts
// with one, else to the first space or tab, and blanks after it are no argument.
bool HasArgumentsPastProgramPath(std::wstring_view commandLine);

}  // namespace host
