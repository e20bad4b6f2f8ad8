// Compiled with the engine's include view by the layer tests: the engine's
// own header is found, a header of the shell above it is not.
#ifdef VERTIL_PROBE_own
#include "engine/obj.h"
#endif
#ifdef VERTIL_PROBE_upward
#include "shell/loop.h"
#endif
