#pragma once

#include <string>

namespace sg {

// Where the programs keep their files. Every folder text ends in "/"; the environment (HOME,
// XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR, TMPDIR) decides, so tests and users can move
// them.

// The program folder (folder of the running executable); the main settings file SPOOLGATE.INI
// lies there.
std::string GetAppDataPath();

// The per-user data folder: the XDG data folder + "Halden Software/Spoolgate/" (not created here;
// CheckAppDataStorage does that). The update state SPOOLGATE.UPD lies there.
std::string GetAppDataFolder();

// The per-user settings file: the XDG data folder + "Halden Software/Spoolgate/Config.ini". Its
// folder is created (mode 0700) when missing, so that the first save finds it.
std::string GetAppDataConfigFile();

// The product's temporary folder, private to the user: "Spoolgate/" in $XDG_RUNTIME_DIR, else
// "Spoolgate-<user id>/" in $TMPDIR or /tmp, where another user (or a link) has not taken that
// name first; else "Spoolgate-<user id>/" in the user's state folder, or without one a numbered
// "Spoolgate-<user id>.<n>/" in the temporary folder (PrivateSessionFolder).
// Created with mode 0700 when missing. The engine's temporary PDFs and
// signing copies lie there, and the monitor empties it of "*.PDF" at exit.
std::string GetSpoolgateTempDir();
// Its name, without making it (for a message about it).
std::string SpoolgateTempDirName();

// The default target of saved PDFs: the user's documents folder + "PDF/", created when missing.
// When it cannot be created the name still comes back; saving there then reports the failure.
std::string GetSpoolgatePDFDir();

// Called by every program at start: makes sure the per-user data folder exists. False when it
// could not be created.
bool CheckAppDataStorage();

}  // namespace sg
