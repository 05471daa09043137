// Where the engine's own diagnostics go: standard error, one line each, through the C runtime's
// stream (shared with the application library, which uses the same system C runtime), so that
// rebinding that stream after a console appears redirects both.
#pragma once

#include <string_view>

namespace engine::embedder {

void writeDiagnosticLine(std::string_view line);

// Rebinds the C runtime's descriptors 1 and 2 (and so stdout and stderr) to the process's
// standard handles as they are now.
void resyncOutputStreams();

}  // namespace engine::embedder
