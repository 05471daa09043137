// The process's command-line arguments for the application's entry.
#pragma once

#include <string>
#include <vector>

namespace host {

// Every argument after the program path, in order, as UTF-8, split the way CommandLineToArgvW
// splits them. An argument that is not well-formed UTF-16 keeps its place as an empty string; a
// command line that cannot be split gives no arguments.
std::vector<std::string> CollectArguments();

}  // namespace host
