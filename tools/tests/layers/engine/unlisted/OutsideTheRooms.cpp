// A file in a sub-folder of the engine that is none of its rooms: the layer check must name it.
#include "engine/TPrintObject.h"
