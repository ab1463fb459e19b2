// The current time of the scene in seconds (current frame / frames per
// second), one value for the whole process. The track manager's frame
// setters write it; animated media and the renderers read it, the renderers'
// threads included.
#pragma once

double sceneTimeSeconds();
void setSceneTimeSeconds(double seconds);
