#pragma once

#include <functional>

namespace sg {

// Work that may wait long (a call to a server that has gone silent) done aside, so that the
// windows keep painting and the program keeps answering its messages meanwhile.

// Runs work on a thread of its own while the application's events run on this one, and returns
// once work has returned. mayGoOn is asked on this thread, a few times a second; what it answers
// (and false once the application quits) is what AsideWorkMayGoOn tells work. Called on another
// thread than the application's (or before the application exists), it just runs work. work must
// not throw and must not touch windows. False when the application quit while work ran.
bool RunAsideWhileEventsRun(const std::function<void()>& work, const std::function<bool()>& mayGoOn = {});

// For work run aside, on its thread: whether it should go on waiting (false: the program quits or
// gave the work up). True on any other thread.
bool AsideWorkMayGoOn();

// Whether this is the application's own thread (the one with its windows).
bool OnApplicationThread();

}  // namespace sg
