/*
 * Defines both media switches, which stay false until the application sets them.
 */
#include "render/media_flags.h"

bool quickTimeAvailable = false;
bool movieMediaEnabled = false;
