#pragma once

namespace sg {

// A test seam, not a feature: it lets a test stop a program at a named point between two steps of
// a job and kill it there, without guessing at timing. When the environment variable
// SPOOLGATE_PAUSE_AT holds "<point>:<file>" and the program reaches that point, it waits for a
// shared lock on the file (which must exist), so that a test holding the file's exclusive lock
// keeps it there until the test lets go or ends it. Without the variable, or for another point,
// nothing happens. The points:
//   "job-created"    a printer job exists and is journaled, its document not yet sent
//   "document-sent"  the scheduler has taken the document, the journal does not say so yet
void PauseAt(const char* point);

}  // namespace sg
