// Play input (to be written).
#include "rules/play.h"

#include "gfx/display.h"

void handleGameEvents(Screen&) {}
