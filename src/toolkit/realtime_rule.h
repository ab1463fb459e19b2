// The real-time rule of dragging controls: with the process-wide
// "RealtimeSliders" setting on (the default), each drag step notifies
// unless Shift is held; with it off, only steps taken while Shift is held
// notify. Shift is read at the moment of the call. A release always
// completes the notifications.
#pragma once

bool dragStepNotifies();
// The real-time setting is on and Shift is held: the drag steps were not
// told, so the release tells.
bool realtimeStepsHeldBack();
