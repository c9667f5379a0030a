#pragma once

namespace sg {

// A test seam, not a feature: it lets a test stop a program at a named point between two steps of
// a job and kill it there, without guessing at timing. It exists only in builds configured with
// SPOOLGATE_TEST_SEAMS (the tests' builds); the programs a user runs have none, and there the
// environment variable below means nothing.
//
// When the environment variable SPOOLGATE_PAUSE_AT holds "<point>:<file>" and the program reaches
// that point, it waits for a shared lock on the file (a regular file of the program's own user),
// so that a test holding the file's exclusive lock keeps it there until the test lets go or ends
// it. Without the variable, or for another point, nothing happens. The points:
//   "job-created"    a printer job exists and is journaled, its document not yet sent
//   "document-sent"  the scheduler has taken the document, the journal does not say so yet
//   "pdf-renaming"   a PDF that replaces another has its temporary name, the rename not yet done
void PauseAt(const char* point);

// Whether this build has the pause points (SPOOLGATE_TEST_SEAMS).
bool PausePointsBuiltIn();

}  // namespace sg
