// A line in the installer's log, for the custom actions.
#pragma once

#include "msi_handle.h"

#include <msiquery.h>

namespace installer_actions {

// Writes one informational line into the log (and nowhere else: it shows no dialog).
void logLine(MSIHANDLE install, const wchar_t* text);
// Shows an error in a dialog when the installation has a user interface (a silent one shows none).
void showError(MSIHANDLE install, const wchar_t* text);

}  // namespace installer_actions
