/*
 * Finds the two keys around a time, then blends their weight lists entry by entry; the first key's
 * list sets the length of the result.
 */
#include "animation/MorphWeights.h"

namespace {

float weightAt(const MorphWeightKey& key, std::size_t i) { return i < key.weights.size() ? key.weights[i] : 0.0f; }

} // namespace

std::vector<float> sampleMorphWeights(const MorphWeightTrack& track, float time)
{
    if (track.keys.empty())
        return {};
    const std::size_t count = track.keys.front().weights.size();
    const MorphWeightKey* before = &track.keys.front();
    const MorphWeightKey* after = before;
    // With keys at 0, 10 and 20, time 15 picks 10 and 20 and f is 0.5. From 20 on both pointers
    // stay on the last key, so span is 0 and f is 0.
    if (time > track.keys.front().timeStamp) {
        after = &track.keys.back();
        before = after;
        for (std::size_t k = 1; k < track.keys.size(); ++k) {
            if (time < track.keys[k].timeStamp) {
                before = &track.keys[k - 1];
                after = &track.keys[k];
                break;
            }
        }
    }
    const float span = after->timeStamp - before->timeStamp;
    const float f = span > 0.0f ? (time - before->timeStamp) / span : 0.0f;
    std::vector<float> weights(count);
    for (std::size_t i = 0; i < count; ++i)
        weights[i] = (1.0f - f) * weightAt(*before, i) + f * weightAt(*after, i);
    return weights;
}
