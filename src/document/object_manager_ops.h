// Free helpers of the object manager's model, artwork and style edits.
#pragma once

class DAGNode;
class Profile;
class ProfileI;
class Transform;

// Moves, turns and scales node to target on the flagged axes only: a
// flagged move axis takes target's translation (the wanted world pivot) and
// an unflagged one the node's present pivot; rotation and scale likewise,
// each set only when one of its axes is flagged.
void applyTransformComponents(DAGNode& node, const Transform& target, const bool move[3],
                              const bool rotate[3], const bool scale[3]);

// Copies the profile's layer name into out (size bytes, cut to fit) and
// returns the position after its terminating zero.
char* copyProfileLayerName(const ProfileI& profile, char* out, int size);
