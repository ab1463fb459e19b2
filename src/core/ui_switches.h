// Process-wide switches that the preferences set and the controls read:
// sliders and other dragged controls that update the scene while they move,
// tool tips, and the gradient editor's position. Safe to read from any
// thread.
#pragma once

void setRealtimeSliders(bool on);
bool realtimeSlidersOn();
// Whether windows take tool tips: tips set while it is off are not made;
// tips that exist stay when it changes.
void setToolTipsShown(bool on);
bool toolTipsShown();
void setGradientEditorPosition(int position);
int gradientEditorPosition();
