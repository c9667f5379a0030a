#pragma once

namespace sg {

// The process's scheduling priority by the settings' classes: 0 normal, 1 high, 2 the highest.
// "Highest" is the best nice value, never a real-time class: a real-time program that pumps
// events could starve the whole machine. Raising the priority needs the right to do so; without it
// the priority stays as it is. Other values change nothing. True when the priority was set.
bool SetProcessPriorityClass(int priorityClass);

}  // namespace sg
