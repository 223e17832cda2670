#pragma once

#include <memory>
#include <vector>

class Animation;

// Whether playing the clip changes anything: some bone's keys of one kind differ from each
// other, or some morph track's weights change between keys. A clip of single keys holds one
// pose and counts as still.
bool clipMoves(const Animation& clip);

// The first clip that moves something, by its place in the list; 0 when none does (the first
// still shows its pose) and -1 for no clips. Many files begin with a rest or bind-pose clip and
// keep the motion in later ones.
int firstMovingClip(const std::vector<std::unique_ptr<Animation>>& clips);
